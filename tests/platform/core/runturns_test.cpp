// A window command that ran inside a download's wait leaves the download
// its turn: the next command waits until the download has had as much time
// as that command took. Outside a download, and for a command inside
// another one, nothing waits.
#include "platform/runturns.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace tarsel;

namespace {

void longCommand() {
    const runturns::Command c;
    // A command far longer than anything between its end and the question.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST(RunTurns, ACommandInsideARunLeavesTheRunItsTurn) {
    longCommand();
    EXPECT_TRUE(runturns::commandMayRun()) << "no run: commands never wait";
    {
        const runturns::Run download;
        EXPECT_TRUE(runturns::commandMayRun());
        longCommand();
        EXPECT_FALSE(runturns::commandMayRun()) << "the run has not had its turn yet";
        {
            // A command inside a command (a box's wait) is part of it.
            const runturns::Command outer;
            EXPECT_TRUE(runturns::commandMayRun());
        }
    }
    EXPECT_TRUE(runturns::commandMayRun()) << "the run ended";
}

}  // namespace
