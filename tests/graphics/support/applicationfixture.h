#pragma once

// The graphical application started for one test and shut down after it. A process gets one
// application life (termination ends the worker pool and the dispatchers for good), so a test
// that shares its process with others runs in a process of its own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/resources/resourcemanager.h"
#include "graphics/app/graphicalapplication.h"
#include "support/ownprocess.h"
#include "support/tempdir.h"
#include "support/x11testdisplay.h"

class ApplicationFixture : public ::testing::Test
{
protected:
    // Callers return from SetUp when this skipped or failed.
    void startApplication(std::shared_ptr<ApplicationDrawEvents> drawEvents)
    {
        if(g_app.isTerminated() || !runsAlone()) {
            runInOwnProcess();
            return;
        }
        m_here = true;
        display.emplace();
        if(!display->use())
            GTEST_SKIP() << "no Xvfb";
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.setWriteDir(writeDir.path().string()));
        std::vector<std::string> args{"graphics_tests"};
        g_app.init(args, new GraphicalApplicationContext(std::move(drawEvents)));
    }

    // Whether the application runs in this process for this test. Test bodies return at once
    // when it does not: the test then ran in a process of its own, or it skipped or failed.
    bool started() const { return m_here && !IsSkipped() && !HasFatalFailure(); }

    void TearDown() override
    {
        if(!m_here || IsSkipped())
            return;
        g_app.deinit();
        g_app.terminate();
        g_resources.terminate();
    }

    std::optional<X11TestDisplay> display;
    TempDir writeDir;

private:
    bool m_here{false};
};
