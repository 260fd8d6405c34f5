#include "downloadfixture.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <physfs.h>

#include "foundation/crypt/crypt.h"
#include "foundation/text/exception.h"

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

namespace {

enum class Route { File, FileToWorkDir, Archive, ArchiveToWorkDir, UpdateFiles };
enum class Expected { Matching, Wrong, None };

struct Target
{
    std::string path;
    bool code;
};

class DownloadSafetyTest : public DownloadFixture
{
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // The program lives in a directory of its own, so a copy of it is just a name here.
        resources.setExecutablePath(root.path() / "bin" / "korvo");
    }

    // Runs one route with the download's expected checksum; true when it reported success.
    bool run(Route route, const std::string& target, const std::string& checksum)
    {
        switch(route) {
        case Route::File: return resources.writeDownloadedFile("/payload", target, false, checksum);
        case Route::FileToWorkDir: return resources.writeDownloadedFileToWorkDir("payload", target, false, checksum);
        case Route::Archive: return resources.extractDownloadedArchive("/downloads/pack.zip", "", "", false, checksum);
        case Route::ArchiveToWorkDir: return resources.extractDownloadedArchiveToWorkDir("pack.zip", "", "", false, checksum);
        case Route::UpdateFiles: resources.updateFiles({{"/" + target, checksum}}); return true;
        }
        return false;
    }

    void clearDirectories()
    {
        for(const char* dir : {"work", "user"})
            for(const auto& entry : fs::directory_iterator(root.path() / dir))
                fs::remove_all(entry.path());
    }

    LogSince m_mark;
};

} // namespace

// Every route from the download store into the work and the user directory, for code and plain
// data, with a matching, a wrong and no expected checksum: code lands only verified, plain data
// lands unless a given checksum is wrong, and every refusal is logged.
TEST_F(DownloadSafetyTest, OnlyVerifiedCodeLands)
{
    const Target targets[] = {
        {"init.lua", true},        {"mods/evil/evil.zrmod", true}, {"styles/main.zrui", true},
        {"Scripts/X.LUA", true},   {"korvo-9999999999", true},     {"data/things.dat", false},
        {"korvo-launcher.txt", false},
    };
    const std::pair<Route, std::string> routes[] = {
        {Route::File, "user"},       {Route::FileToWorkDir, "work"}, {Route::Archive, "user"},
        {Route::ArchiveToWorkDir, "work"}, {Route::UpdateFiles, "work"},
    };
    const std::string bytes = "downloaded bytes";
    for(const auto& [route, directory] : routes) {
        for(const Target& target : targets) {
            for(const Expected expected : {Expected::Matching, Expected::Wrong, Expected::None}) {
                const bool archive = route == Route::Archive || route == Route::ArchiveToWorkDir;
                store.clear();
                store[route == Route::UpdateFiles ? "/" + target.path : "/payload"] = bytes;
                store["/pack.zip"] = ResourceManager::createArchive({{target.path, bytes}});
                const std::string& checked = archive ? store["/pack.zip"] : bytes;
                const std::string checksum = expected == Expected::Matching ? Crypt::sha256(checked)
                                             : expected == Expected::Wrong  ? Crypt::crc32("other bytes", false)
                                                                            : std::string();
                const bool verifiedRoute = route == Route::UpdateFiles;
                const bool lands = expected == Expected::Matching || (expected == Expected::None && !target.code && !verifiedRoute);
                const std::string label = directory + "/" + target.path + " route " + std::to_string(static_cast<int>(route)) +
                                          " checksum " + std::to_string(static_cast<int>(expected));
                clearDirectories();
                m_mark.mark();

                const bool reported = run(route, target.path, checksum);
                if(route != Route::UpdateFiles) {
                    EXPECT_EQ(reported, lands) << label;
                }
                EXPECT_EQ(allFiles(), lands ? Files{directory + "/" + target.path} : Files{}) << label;
                if(lands) {
                    EXPECT_EQ(root.read(directory + "/" + target.path), bytes) << label;
                } else {
                    EXPECT_EQ(m_mark.count("Refusing to write") + m_mark.count("does not match its expected checksum") +
                                  m_mark.count("checksum mismatch"),
                              1)
                        << label;
                }
                EXPECT_EQ(resources.getWriteDir(), userDir()) << label;
            }
        }
    }
}

// An archive mixing code and data, extracted with no checksum: the data lands, each code entry is
// skipped with its own error.
TEST_F(DownloadSafetyTest, UnverifiedArchivesSkipOnlyTheirCode)
{
    store["/mixed.zip"] = ResourceManager::createArchive(
        {{"init.lua", "x"}, {"modules/m/m.zrmod", "Module"}, {"data/map.bin", "map"}, {"readme.txt", "hi"}});
    EXPECT_TRUE(resources.extractDownloadedArchiveToWorkDir("mixed.zip", "", "", false));
    EXPECT_EQ(allFiles(), (Files{"work/data/map.bin", "work/readme.txt"}));
    EXPECT_EQ(logged("Refusing to write 'init.lua' from download 'mixed.zip:init.lua'"), 1);
    EXPECT_EQ(logged("Refusing to write 'modules/m/m.zrmod'"), 1);

    store["/code.zip"] = ResourceManager::createArchive({{"a.lua", "x"}});
    EXPECT_FALSE(resources.extractDownloadedArchive("code.zip", "", "", false)) << "nothing was written";
}

// With the work directory as the write directory, a work-directory write must still leave the work
// directory searched first, as the search-path list says, so the updated file is the one read.
TEST_F(DownloadSafetyTest, UpdatedFilesAreReadFirstAndTheListTellsTheRealOrder)
{
    root.write("other/data.txt", "other");
    ASSERT_TRUE(resources.addSearchPath((root.path() / "other").string(), true));
    ASSERT_TRUE(resources.setWriteDir(workDir()));
    store["/data.txt"] = "new";
    resources.updateFiles({{"/data.txt", Crypt::crc32("new", false)}});
    ASSERT_TRUE(resources.writeFileContentsToWorkDir("more.txt", "more"));

    EXPECT_EQ(resources.readFileContents("/data.txt"), "new");
    std::vector<std::string> mounted;
    char** paths = PHYSFS_getSearchPath();
    for(char** path = paths; *path; ++path)
        mounted.emplace_back(*path);
    PHYSFS_freeList(paths);
    EXPECT_EQ(resources.getSearchPaths(), mounted);
    EXPECT_EQ(mounted.front(), workDir());
    EXPECT_EQ(resources.getWriteDir(), workDir());
}

TEST_F(DownloadSafetyTest, AnExceptionInsideAWorkDirectoryWriteRestoresTheWriteDirectory)
{
    EXPECT_THROW(resources.withWorkDirAsWriteDir([]() -> bool { throw std::runtime_error("failed"); }), std::runtime_error);
    EXPECT_EQ(resources.getWriteDir(), userDir());
    EXPECT_EQ(resources.getSearchPaths().front(), workDir());
}

namespace {

// The sealing key as the program places it for a user directory, under a configuration home of
// the test's own.
class SealingKeyPlaceTest : public DownloadFixture
{
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_oldConfig = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", (root.path() / "config").c_str(), 1);
    }
    void TearDown() override
    {
        g_crypt.setKeyFile({});
        if(m_oldConfig)
            ::setenv("XDG_CONFIG_HOME", m_oldConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        DownloadFixture::TearDown();
    }
    fs::path keyFile() const { return root.path() / "config" / "korvo" / "sealing.key"; }

private:
    std::optional<std::string> m_oldConfig;
};

} // namespace

TEST_F(SealingKeyPlaceTest, ScriptsCannotReadListOrOverwriteTheKey)
{
    resources.setUserDirOverride((root.path() / "profile").string());
    ASSERT_TRUE(resources.setupUserWriteDir("", "org", "korvo"));
    const std::string sealed = g_crypt.encrypt("password", true);
    ASSERT_TRUE(fs::is_regular_file(keyFile()));
    const std::string key = root.read("config/korvo/sealing.key");

    EXPECT_THROW(resources.readFileContents("/sealing.key"), stdext::exception);
    for(const auto& [path, checksum] : resources.filesChecksums())
        EXPECT_EQ(path.find("sealing"), std::string::npos) << path;
    store["/keys.zip"] = ResourceManager::createArchive({{"sealing.key", "planted"}});
    EXPECT_TRUE(resources.extractDownloadedArchive("keys.zip", "", "", false));
    EXPECT_TRUE(resources.writeFileContents("sealing.key", "planted"));

    EXPECT_EQ(root.read("config/korvo/sealing.key"), key);
    EXPECT_EQ(g_crypt.decrypt(sealed, true), "password");
}

TEST_F(SealingKeyPlaceTest, AKeyThatWouldLieInsideTheUserDirectoryIsRefused)
{
    resources.setUserDirOverride((root.path() / "config" / "korvo").string());
    ASSERT_TRUE(resources.setupUserWriteDir("", "org", "korvo"));
    EXPECT_EQ(logged("Sealing is unavailable: its key file '" + keyFile().string() + "' lies inside"), 1);
    EXPECT_EQ(g_crypt.encrypt("password", true), "");
    EXPECT_FALSE(fs::exists(keyFile()));
}
