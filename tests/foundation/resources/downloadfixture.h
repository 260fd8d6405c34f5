#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/resources/resourcemanager.h"
#include "support/logsince.h"
#include "support/tempdir.h"

// A resource manager with a work directory, a separate user write directory and a download store
// filled by the test, as the HTTP client would fill it.
class DownloadFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.init(nullptr);
        std::filesystem::create_directories(root.path() / "work");
        std::filesystem::create_directories(root.path() / "user");
        resources.setWorkDir(workDir());
        ASSERT_TRUE(resources.setWriteDir(userDir()));
        resources.setDownloadLookup([this](std::string_view name) -> const std::string* {
            const auto it = store.find(std::string(name));
            return it == store.end() ? nullptr : &it->second;
        });
        m_log.mark();
    }
    void TearDown() override { resources.terminate(); }

    std::string workDir() const { return (root.path() / "work").string() + "/"; }
    std::string userDir() const { return (root.path() / "user").string(); }

    // Every file below the temporary root, relative to it.
    std::vector<std::string> allFiles() const
    {
        std::vector<std::string> files;
        for(const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
            if(entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), root.path()).generic_string());
        std::sort(files.begin(), files.end());
        return files;
    }

    int logged(std::string_view text) const { return m_log.count(text); }

    TempDir root;
    ResourceManager resources;
    std::map<std::string, std::string> store; // keyed with the leading "/"

private:
    LogSince m_log;
};
