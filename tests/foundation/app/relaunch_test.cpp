#include <gtest/gtest.h>

#include <chrono>

#include "foundation/app/relaunch.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

class RelaunchTest : public ::testing::Test
{
protected:
    fs::path makeExecutable(const std::string& name, int secondsFromNow, fs::perms perms = fs::perms(0755))
    {
        const auto file = dir.write(name, "#!/bin/sh\n");
        fs::permissions(file, perms);
        fs::last_write_time(file, base + std::chrono::seconds(secondsFromNow));
        return file;
    }

    TempDir dir;
    fs::file_time_type base = fs::file_time_type::clock::now();
};

TEST(RelaunchFamily, FamilyNames)
{
    EXPECT_EQ(Relaunch::familyName("/x/korvo-2.exe"), "korvo");
    EXPECT_EQ(Relaunch::familyName("/x/Korvo.exe"), "korvo");
    EXPECT_EQ(Relaunch::familyName("/x/korvo"), "korvo");
    EXPECT_EQ(Relaunch::familyName("/x/-korvo"), "");
}

TEST_F(RelaunchTest, OnlyStrictTrustedCopiesCount)
{
    const auto program = makeExecutable("korvo", 0);
    struct Case { std::string name; fs::perms perms; bool copy; };
    const Case cases[] = {
        {"korvo-2", fs::perms(0755), true},
        {"KORVO-17", fs::perms(0700), true},
        {"korvo-launcher", fs::perms(0755), false},
        {"korvo-", fs::perms(0755), false},
        {"korvo-2.sh", fs::perms(0755), false},
        {"korvo-3", fs::perms(0644), false},   // not executable
        {"korvo-4", fs::perms(0775), false},   // writable by the group
        {"korvo-5", fs::perms(0757), false},   // writable by others
        {"korvoX-6", fs::perms(0755), false},
    };
    for(const auto& c : cases)
        EXPECT_EQ(Relaunch::isCopyOf(makeExecutable(c.name, 10, c.perms), program), c.copy) << c.name;

    fs::create_directory(dir / "korvo-9");
    EXPECT_FALSE(Relaunch::isCopyOf(dir / "korvo-9", program));
}

TEST_F(RelaunchTest, NewestLaterCopyWins)
{
    const auto program = makeExecutable("korvo", 0);
    makeExecutable("korvo-2", 5);
    const auto newest = makeExecutable("korvo-3", 9);
    makeExecutable("korvo-launcher", 20);
    EXPECT_EQ(Relaunch::newestCopy(program), newest);
}

TEST_F(RelaunchTest, EqualOrOlderCopiesNeverReplaceTheProgram)
{
    const auto program = makeExecutable("korvo", 0);
    makeExecutable("korvo-2", 0);
    makeExecutable("korvo-1", -30);
    EXPECT_EQ(Relaunch::newestCopy(program), std::nullopt);
}

TEST_F(RelaunchTest, RemovingCopiesLeavesOtherFilesAlone)
{
    const auto program = makeExecutable("korvo", 0);
    const auto keep = makeExecutable("korvo-3", 9);
    makeExecutable("korvo-2", 5);
    makeExecutable("korvo-launcher", 1);
    dir.write("korvo.log", "x");

    Relaunch::removeOtherCopies(program, keep);

    EXPECT_FALSE(fs::exists(program));
    EXPECT_FALSE(fs::exists(dir / "korvo-2"));
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_TRUE(fs::exists(dir / "korvo-launcher"));
    EXPECT_TRUE(fs::exists(dir / "korvo.log"));
}

} // namespace
