#pragma once

// The graphical application started for one test and shut down after it. A process gets one
// application life: termination ends the worker pool for good, so later tests skip.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/resources/resourcemanager.h"
#include "graphics/app/graphicalapplication.h"
#include "support/tempdir.h"
#include "support/x11testdisplay.h"

class ApplicationFixture : public ::testing::Test
{
protected:
    // Callers return from SetUp when this skipped or failed.
    void startApplication(std::shared_ptr<ApplicationDrawEvents> drawEvents)
    {
        if(g_app.isTerminated())
            GTEST_SKIP() << "the application already ran in this process";
        if(!display.use())
            GTEST_SKIP() << "no Xvfb";
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.setWriteDir(writeDir.path().string()));
        std::vector<std::string> args{"graphics_tests"};
        g_app.init(args, new GraphicalApplicationContext(std::move(drawEvents)));
    }

    bool started() const { return !IsSkipped() && !HasFatalFailure(); }

    void TearDown() override
    {
        if(IsSkipped())
            return;
        g_app.deinit();
        g_app.terminate();
        g_resources.terminate();
    }

    X11TestDisplay display;
    TempDir writeDir;
};
