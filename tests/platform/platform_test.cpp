/*
 * Covers the smaller platform services: device and system names, directories, system information,
 * random numbers, checksums and demangled names. Most tests make their own Platform or call a free
 * function, so they share no fixture and need no order. Values that depend on the machine are
 * checked against the operating system or against loose bounds, the others against fixed results.
 */
#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

#include "platform/checksum.h"
#include "platform/demangle.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace korvotest {
// Declared outside the unnamed namespace so that its mangled name is the fixed one spelled out in
// the demangling test.
struct Widget {};
} // namespace korvotest

namespace {

// A value without a short name gives an empty string, and a text that matches no name gives the
// unknown value. Lookups are case-sensitive: "desktop" is the short name, but "Desktop" is not
// found.
TEST(PlatformDevice, ShortNamesAndLookups)
{
    Platform platform;
    EXPECT_EQ(platform.getDevice(), Platform::Device(Platform::Desktop, Platform::Linux));
    EXPECT_EQ(platform.getDeviceShortName(), "desktop");
    EXPECT_EQ(platform.getDeviceShortName(Platform::Browser), "");
    EXPECT_EQ(platform.getDeviceShortName(Platform::Console), "console");
    EXPECT_EQ(platform.getOsShortName(), "linux");
    EXPECT_EQ(platform.getOsShortName(Platform::iOS), "ios");
    EXPECT_EQ(platform.getOsShortName(static_cast<Platform::OperatingSystem>(9)), "");

    EXPECT_EQ(Platform::lookupDeviceType("mobile"), Platform::Mobile);
    EXPECT_EQ(Platform::lookupDeviceType("Desktop"), Platform::DeviceUnknown);
    EXPECT_EQ(Platform::lookupDeviceType("browser"), Platform::DeviceUnknown);
    EXPECT_EQ(Platform::lookupOsType("ios"), Platform::iOS);
    EXPECT_EQ(Platform::lookupOsType(""), Platform::OsUnknown);

    platform.setDevice({Platform::Mobile, Platform::Android});
    EXPECT_TRUE(platform.isMobile());
    EXPECT_FALSE(platform.isDesktop());
    EXPECT_EQ(platform.getDeviceShortName(), "mobile");
    EXPECT_EQ(platform.getOsShortName(), "android");
}

// Both the device and the argument list start out wrong, so the test passes only if init
// overwrites them.
TEST(PlatformDevice, InitReadsOwnArgumentsAndSelectsDesktop)
{
    Platform platform;
    platform.setDevice({Platform::Mobile, Platform::Android});
    std::vector<std::string> args{"stale"};
    platform.init(args);
    ASSERT_FALSE(args.empty());
    // readlink does not terminate its result. The zeroed buffer and the byte held back from it
    // keep the path a valid C string.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    EXPECT_EQ(std::filesystem::path(args[0]).filename(), std::filesystem::path(self).filename());
    EXPECT_EQ(platform.getDevice(), Platform::Device(Platform::Desktop, Platform::Linux));
}

TEST(PlatformDirectories, EndWithSlash)
{
    Platform platform;
    const std::string current = platform.getCurrentDir();
    EXPECT_EQ(current, std::filesystem::current_path().string() + "/");
    const std::string temp = platform.getTempPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(temp));
}

TEST(PlatformSystem, InformationIsSensible)
{
    Platform platform;
    EXPECT_EQ(platform.getProcessId(), getpid());
    // The lower bound is 64 MiB in bytes, 67108864.
    EXPECT_GT(platform.getTotalSystemMemory(), 64ull << 20);
    const uint64_t used = platform.getMemoryUsage();
    EXPECT_GT(used, 0u);
    EXPECT_LT(used, platform.getTotalSystemMemory());
    const std::string os = platform.getOSName();
    EXPECT_NE(os.find("(build "), std::string::npos) << os;
#if defined(__x86_64__)
    EXPECT_TRUE(os.ends_with(", 64-bit")) << os;
    EXPECT_FALSE(platform.getCPUName().empty());
#endif
}

// Bounds may come in either order. The integer range includes both ends, while the float range
// leaves out the upper one.
TEST(RandomRange, StaysWithinBoundsInEitherOrder)
{
    std::set<int32_t> seen;
    for(int i = 0; i < 2000; ++i) {
        const int32_t value = randomRange(5, 1);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 5);
        seen.insert(value);
    }
    // With 2000 even draws from five values, the chance of missing one is negligible, so this also
    // catches an end that is never drawn.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(randomRange(7, 7), 7);
    // The whole 32-bit range: any value is fine, nothing may trap or loop.
    (void)randomRange(INT32_MIN, INT32_MAX);

    for(int i = 0; i < 2000; ++i) {
        const float value = randomRange(2.0f, -1.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LT(value, 2.0f);
    }
}

TEST(RandomRange, EachThreadHasItsOwnGenerator)
{
    std::mt19937* other = nullptr;
    // Joined before the comparison, so the pointer has been written by then. Only the address is
    // used afterwards, because the thread that owned the generator has ended.
    std::thread([&] { other = &randomGenerator(); }).join();
    EXPECT_NE(other, &randomGenerator());
}

// Empty input gives 1, the starting value of the low sum. For "Wikipedia" the bytes add up to 919,
// so the low half is 920, or 0x0398.
TEST(Adler32, MatchesKnownValues)
{
    EXPECT_EQ(computeAdler32(nullptr, 0), 1u);
    const std::string text = "Wikipedia";
    EXPECT_EQ(computeAdler32(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0x11E60398u);
}

// A class type gets the prefix "class", even when declared as a struct, while a function symbol
// gets none. Text that is not a mangled name, such as "main", comes back unchanged.
TEST(Demangle, TypesAndSymbols)
{
    EXPECT_EQ(demangleName(typeid(korvotest::Widget).name()), "class korvotest::Widget");
    EXPECT_EQ(demangleName(typeid(int).name()), "int");
    EXPECT_EQ(demangleName("_ZN9korvotest6WidgetC2Ev"), "korvotest::Widget::Widget()");
    EXPECT_EQ(demangleName("main"), "main");
    EXPECT_EQ(demangleName(""), "");
    EXPECT_EQ(formatCppTrace("Module::load"), "\nat:\n\t[C++]: Module::load");
}

} // namespace
