// The game's files by name, looked for in the folders a backend gives: the
// user's folder first, then the data folders in order; written to the
// user's folder, made when first needed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "child.h"
#include "platform/folders.h"
#include "platform/platform.h"

namespace {

// Each test starts with two empty data folders, a searched before b, and a user's folder that is
// named but not yet made, so a test that writes also shows the folder being created.
struct Folders : ::testing::Test {
    // The process id keeps test runs going on at the same time out of each other's trees.
    std::string root = testing::TempDir() + "folders_" + std::to_string(getpid());

    void SetUp() override
    {
        // Tests in one process share the same root, so whatever an earlier one left goes first.
        // The folder user is left out on purpose.
        ASSERT_EQ(system(("rm -rf '" + root + "' && mkdir -p '" + root + "/a' '" + root + "/b'").c_str()), 0);
        filesUseFolders(root + "/user/quenzar", {root + "/a", root + "/b"});
    }
    void TearDown() override
    {
        // The folders set in SetUp outlast the fixture object, so they are replaced before the
        // tree they point into is deleted.
        filesUseFolders("", {});
        (void)!system(("rm -rf '" + root + "'").c_str());
    }
    // The folder must already exist. A failed ASSERT here leaves only this helper, and the calling
    // test runs on.
    void write(const std::string& path, const char* text)
    {
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr) << path;
        fputs(text, f);
        fclose(f);
    }
    // Gives "(none)" when no folder holds the name, which differs from the "" of an empty file. At
    // most 63 bytes are read, so test texts must stay shorter.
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
    // On Linux fopen can open a directory for reading, so a search that only tried to open the
    // name would stop at a and never reach b.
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
    // Opened by its full path, because reading by name shows the new text but not which folder it
    // came from.
    FILE* check = fopen((root + "/user/quenzar/hiscores.dat").c_str(), "r");
    EXPECT_NE(check, nullptr);
    if (check)
        fclose(check);
    // By name the user's copy would now hide this one, so it too is opened by path.
    FILE* old = fopen((root + "/a/hiscores.dat").c_str(), "r");
    ASSERT_NE(old, nullptr);
    char buf[64] = {};
    EXPECT_EQ(std::string(buf, fread(buf, 1, sizeof buf - 1, old)), "old table beside the program")
        << "the data folder is never written";
    fclose(old);
}


struct EnvCase {
    const char* what;
    const char* xdgData;  // null: unset
    const char* xdgConfig;
    const char* home;
    const char* data;  // the folders then, "" for none; "PW" stands for the password database's home
    const char* config;
};

TEST_F(Folders, TheUsersFoldersFollowTheBaseDirectories)
{
    // setenv and unsetenv may invalidate what getenv returned, so the texts are copied into keep.
    // Afterwards saved only tells a variable that was unset from one that was empty.
    const char* saved[3] = {getenv("XDG_DATA_HOME"), getenv("XDG_CONFIG_HOME"), getenv("HOME")};
    std::string keep[3];
    for (int i = 0; i < 3; i++)
        keep[i] = saved[i] ? saved[i] : "";
    struct passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    // Copied because later password lookups may overwrite the static record.
    std::string pwHome = pw->pw_dir;
    // XDG paths count only when absolute: "rel" falls back to HOME, whose trailing slash must not
    // be doubled. A relative HOME gives no folder at all, while an unset one falls back to the
    // password database.
    const EnvCase cases[] = {
        {"both set", "/x/data", "/x/config", "/home/u", "/x/data/quenzar", "/x/config/quenzar"},
        {"from HOME", nullptr, nullptr, "/home/u", "/home/u/.local/share/quenzar", "/home/u/.config/quenzar"},
        {"relative XDG is ignored", "rel", "rel", "/home/u/", "/home/u/.local/share/quenzar", "/home/u/.config/quenzar"},
        {"no HOME: the password database", nullptr, nullptr, nullptr, "PW/.local/share/quenzar", "PW/.config/quenzar"},
        {"a relative HOME is no home", nullptr, nullptr, "here", "", ""},
    };
    auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    // Puts the real home in place of "PW". A home of "/" becomes "", so "PW/.config/quenzar" gives
    // "/.config/quenzar" and not two slashes.
    auto expand = [&](const char* want) {
        std::string w = want;
        if (w.rfind("PW", 0) == 0)
            w = (pwHome == "/" ? "" : pwHome) + w.substr(2);
        return w;
    };
    for (const EnvCase& c : cases) {
        put("XDG_DATA_HOME", c.xdgData);
        put("XDG_CONFIG_HOME", c.xdgConfig);
        put("HOME", c.home);
        EXPECT_EQ(userDataFolder(), expand(c.data)) << c.what;
        EXPECT_EQ(userConfigFolder(), expand(c.config)) << c.what;
    }
    // A user the password database does not know, with no HOME, has no
    // home: nothing is kept, and a stray table in the current folder is
    // neither read nor written.
    std::string said = inChild(54321, [] {
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        // The lambda names no return type, so each return must be a std::string, hence the wrapped
        // literals below.
        if (!userDataFolder().empty())
            return "a folder: " + userDataFolder();
        filesUseNoUserFolder({});
        FILE* f = platformOpenRead("hiscores.dat");
        if (f)
            return std::string("read the stray table");
        if (platformBeginReplace("hiscores.dat"))
            return std::string("began a replace");
        return std::string(platformFileError());
    });
    if (said != "(skipped)") {
        EXPECT_EQ(said, "there is no home folder to keep it in");
    }
    // A variable that was unset is unset again, not left empty.
    for (int i = 0; i < 3; i++)
        put(i == 0 ? "XDG_DATA_HOME" : i == 1 ? "XDG_CONFIG_HOME" : "HOME", saved[i] ? keep[i].c_str() : nullptr);
}

// A folder that cannot be made says why: the read-only folder above it,
// not the missing file that follows.
TEST_F(Folders, AFolderThatCannotBeMadeSaysWhy)
{
    // Being static, it can be used in the lambda below without a capture.
    static std::string readOnly;
    readOnly = root + "/ro";
    ASSERT_EQ(mkdir(readOnly.c_str(), 0555), 0);
    // Whatever the umask, the other user can now pass through root, so the refusal comes from ro
    // itself.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    std::string said = inChild(65534, [] {
        filesUseFolders(readOnly + "/quenzar", {});
        if (platformBeginReplace("hiscores.dat"))
            return std::string("began a replace");
        return std::string(platformFileError());
    });
    if (said == "(skipped)")
        GTEST_SKIP() << "cannot run as another user";
    EXPECT_EQ(said, "cannot make the folder " + readOnly + "/quenzar: Permission denied");
    // Naming the folder makes nothing yet, so a plain file can still be put in its parent's place.
    // mkdir beneath a file then fails with "Not a directory".
    filesUseFolders(root + "/file/quenzar", {});
    write(root + "/file", "a file where a folder would be");
    EXPECT_EQ(platformBeginReplace("hiscores.dat"), nullptr);
    EXPECT_EQ(std::string(platformFileError()), "cannot make the folder " + root + "/file/quenzar: Not a directory");
}

}  // namespace
