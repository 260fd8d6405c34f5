#include <gtest/gtest.h>

#include <barrier>
#include <string>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/dispatch/threadnumber.h"
#include "foundation/dispatch/threadpool.h"
#include "platform/platform.h"

namespace {

// An ordinary static object of another unit: every singleton must be built before it.
struct StartUpView
{
    // Read before the logger was built, its level would be the zero of the storage (trace).
    Fw::LogLevel logLevel = g_logger.getLevel();
    std::size_t poolThreads = g_threadPool ? g_threadPool->getThreadCount() : 0;
    uint16_t threadNumber = currentThreadNumber();
    std::string device = g_platform.getDeviceShortName();
    std::string os = g_platform.getOsShortName();
};
const StartUpView startUp;

} // namespace

TEST(Singletons, AreBuiltBeforeOtherStaticObjects)
{
    EXPECT_EQ(startUp.poolThreads, ThreadPool::defaultThreadCount());
    EXPECT_EQ(startUp.threadNumber, 0);
    EXPECT_EQ(g_mainThreadId, 0);
    EXPECT_EQ(startUp.device, "desktop");
    EXPECT_EQ(startUp.os, "linux");
    EXPECT_EQ(startUp.logLevel, Fw::LogDebug);
}

TEST(Singletons, DispatcherTakesEventsFromEveryPoolThread)
{
    const std::size_t threads = g_threadPool->getThreadCount();
    g_dispatcher.init();

    // Each task holds its thread at the barrier, so every worker queues exactly one event.
    std::barrier allWorkers(static_cast<std::ptrdiff_t>(threads));
    std::size_t ran = 0;
    for(std::size_t i = 0; i < threads; ++i)
        g_threadPool->detach([&] {
            allWorkers.arrive_and_wait();
            g_dispatcher.addEvent([&ran] { ++ran; });
        });
    g_threadPool->wait();
    g_dispatcher.poll();

    EXPECT_EQ(ran, threads);
    g_dispatcher.shutdown();
}

TEST(Singletons, PlatformTablesAnswerExactly)
{
    EXPECT_EQ(g_platform.getDeviceShortName(static_cast<Platform::DeviceType>(3)), "");
    EXPECT_EQ(g_platform.getDeviceShortName(Platform::DeviceUnknown), g_platform.getDeviceShortName(g_platform.getDevice().type));
    EXPECT_EQ(g_platform.getOsShortName(Platform::OsUnknown), g_platform.getOsShortName(g_platform.getDevice().os));

    struct Lookup
    {
        std::string_view name;
        int32_t device;
        int32_t os;
    };
    const Lookup lookups[] = {
        {"desktop", Platform::Desktop, 0}, {"Desktop", 0, 0},  {"mobile", Platform::Mobile, 0},
        {"console", Platform::Console, 0}, {"browser", 0, 0},  {"windows", 0, Platform::Windows},
        {"linux", 0, Platform::Linux},     {"macos", 0, Platform::macOS}, {"android", 0, Platform::Android},
        {"ios", 0, Platform::iOS},         {"iOS", 0, 0},      {"", 0, 0},
    };
    for(const auto& lookup : lookups) {
        EXPECT_EQ(Platform::lookupDeviceType(lookup.name), lookup.device) << lookup.name;
        EXPECT_EQ(Platform::lookupOsType(lookup.name), lookup.os) << lookup.name;
    }
}
