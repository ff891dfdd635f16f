// A fresh game over the headless backend, as a new process would start it.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "app/game.h"
#include "key_lines.h"
#include "platform/headless/headless.h"
#include "runner.h"

inline void startFresh(const char* fail = "")
{
    runnerStart(fail);
}

inline void run(const std::string& line)
{
    std::string error;
    ASSERT_TRUE(runnerCommand(line, &error)) << error;
}

inline void runFrames(int n)
{
    run("frames " + std::to_string(n));
}
