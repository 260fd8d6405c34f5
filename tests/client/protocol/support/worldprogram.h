#pragma once

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "support/process.h"
#include "support/scriptedprogram.h"
#include "support/testworld/testworld.h"

// The real program, run on a script that logs into the test world, once it has connected and sent
// its login message. `failure` says why it did not get so far; `noDisplay` is set when there was
// no virtual display to run it on.
struct WorldProgram
{
    std::future<std::optional<ProcessResult>> run;
    std::string failure;
    bool noDisplay{false};
};

inline WorldProgram startWorldProgram(testworld::TestWorld& world, const std::string& script, int limitSeconds)
{
    WorldProgram started;
    started.run = std::async(std::launch::async, [script, limitSeconds] { return runScriptedProgram(script, limitSeconds); });
    if(!world.accept(std::chrono::seconds(30))) {
        const auto run = started.run.get();
        if(!run)
            started.noDisplay = true;
        else
            started.failure = "the program did not connect\n" + run->out + run->err;
    } else if(!world.receive(std::chrono::seconds(10)))
        started.failure = "the program sent no login message";
    return started;
}
