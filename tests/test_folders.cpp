// The game's files by name, looked for in the folders a backend gives: the
// user's folder first, then the data folders in order; written to the
// user's folder, made when first needed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include "platform/folders.h"
#include "platform/platform.h"

namespace {

struct Folders : ::testing::Test {
    std::string root = testing::TempDir() + "folders_" + std::to_string(getpid());

    void SetUp() override
    {
        ASSERT_EQ(system(("rm -rf '" + root + "' && mkdir -p '" + root + "/a' '" + root + "/b'").c_str()), 0);
        filesUseFolders(root + "/user/quenzar", {root + "/a", root + "/b"});
    }
    void TearDown() override
    {
        filesUseFolders("", {});
        (void)!system(("rm -rf '" + root + "'").c_str());
    }
    void write(const std::string& path, const char* text)
    {
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr) << path;
        fputs(text, f);
        fclose(f);
    }
    std::string readByName(const char* name)
    {
        FILE* f = platformOpenRead(name);
        if (!f)
            return "(none)";
        char buf[64] = {};
        size_t n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        return std::string(buf, n);
    }
};

TEST_F(Folders, ReadFromTheFirstFolderThatHoldsTheFile)
{
    write(root + "/b/data.dat", "from b");
    EXPECT_EQ(readByName("data.dat"), "from b");
    write(root + "/a/data.dat", "from a");
    EXPECT_EQ(readByName("data.dat"), "from a") << "the first data folder before the second";
    EXPECT_EQ(readByName("music.wav"), "(none)");
    mkdir((root + "/a/kill.wav").c_str(), 0755);
    write(root + "/b/kill.wav", "the file");
    EXPECT_EQ(readByName("kill.wav"), "the file") << "a folder by the name is passed over";
}

TEST_F(Folders, TheTableIsWrittenToTheUsersFolderAndReadFromThereFirst)
{
    write(root + "/a/hiscores.dat", "old table beside the program");
    EXPECT_EQ(readByName("hiscores.dat"), "old table beside the program");
    FILE* f = platformBeginReplace("hiscores.dat");
    ASSERT_NE(f, nullptr) << "the user's folder is made when first needed";
    fputs("new table", f);
    ASSERT_TRUE(platformFinishReplace(f, "hiscores.dat", true));
    EXPECT_EQ(readByName("hiscores.dat"), "new table");
    FILE* check = fopen((root + "/user/quenzar/hiscores.dat").c_str(), "r");
    EXPECT_NE(check, nullptr);
    if (check)
        fclose(check);
    FILE* old = fopen((root + "/a/hiscores.dat").c_str(), "r");
    ASSERT_NE(old, nullptr);
    char buf[64] = {};
    EXPECT_EQ(std::string(buf, fread(buf, 1, sizeof buf - 1, old)), "old table beside the program")
        << "the data folder is never written";
    fclose(old);
}

}  // namespace
