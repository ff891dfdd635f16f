// Files the player names on a command line (a pack, a script, a recording),
// opened by one rule in every program: a regular file, else one line and
// status 2 at once, never a wait on a pipe. A script alone may be a pipe:
// it is a stream of commands, as standard input is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "platform/platform.h"
#include "read_text.h"

namespace {

namespace fs = std::filesystem;

struct Named {
    std::string what, command;  // @ stands for the file named
    bool stream;                // a pipe is what it reads, as from standard input
};

// The hang a pipe gave is bounded here by `timeout`, whose status is 124.
TEST(NamedFiles, WhatIsNoRegularFileIsOneLineAndStatusTwoAtOnce)
{
    std::string scratch = testing::TempDir() + "named_" + std::to_string(getpid());
    fs::remove_all(scratch);
    fs::create_directories(scratch + "/folder");
    std::string fifo = scratch + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string build = QUENZAR_BUILD_DIR;
    const Named programs[] = {
        {"the game's pack", "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + build + "/quenzar --levels @", false},
        {"the game's recording", "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + build + "/quenzar --playback @", false},
        {"the runner's pack", std::string(QUENZAR_HEADLESS_PATH) + " --levels @", false},
        {"the runner's script", std::string(QUENZAR_HEADLESS_PATH) + " --script @", true},
        {"the bot's pack", std::string(QUENZAR_SOLVE_PATH) + " --levels @ 1", false},
        {"a pack checked", std::string(QUENZAR_LEVELS_PATH) + " check @", false},
        {"a pack shown", std::string(QUENZAR_LEVELS_PATH) + " show @ 1", false},
    };
    const struct {
        std::string path, why;
    } files[] = {
        {fifo, "not a regular file"},
        {scratch + "/folder", "Is a directory"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Named& p : programs)
        for (const auto& f : files) {
            if (p.stream && f.path == fifo)
                continue;
            std::string command = p.command;
            command.replace(command.find('@'), 1, f.path);
            std::string err = scratch + "/err";
            int status = system(("timeout 20 " + command + " </dev/null >/dev/null 2>" + err).c_str());
            int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::string said = readText(err);
            EXPECT_EQ(code, 2) << p.what << " " << f.path << ": " << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << p.what << " " << f.path << ": " << said;
            EXPECT_NE(said.find(f.path), std::string::npos) << p.what << ": " << said;
            EXPECT_NE(said.find(f.why), std::string::npos) << p.what << " " << f.path << ": " << said;
        }
    fs::remove_all(scratch);
}

TEST(NamedFiles, ARegularFileIsOpenedAndReadWhole)
{
    std::string path = testing::TempDir() + "named_regular_" + std::to_string(getpid());
    std::ofstream(path) << "code: X\n";
    const char* why = nullptr;
    FILE* f = platformOpenNamed(path.c_str(), &why);
    ASSERT_NE(f, nullptr) << why;
    char line[16] = {};
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "code: X\n");
    fclose(f);
    fs::remove(path);
    EXPECT_EQ(platformOpenNamed(path.c_str(), &why), nullptr);
    EXPECT_STREQ(why, "No such file or directory");
}

}  // namespace
