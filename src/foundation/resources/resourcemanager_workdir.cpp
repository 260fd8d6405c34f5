#include "foundation/resources/resourcemanager.h"

#include <fstream>

#include "foundation/text/exception.h"
#include "foundation/log/logger.h"

namespace fs = std::filesystem;

fs::path ResourceManager::sanitizeWorkDirPath(std::string_view path)
{
    const fs::path normal = fs::path(normalizePath(path)).lexically_normal();
    const std::string text = normal.generic_string();
    const std::string first = text.substr(0, text.find('/'));
    const bool driveLike = first.size() == 2 && first[1] == ':'; // "D:/x" names another drive elsewhere
    if(text.empty() || normal.is_absolute() || normal.has_root_name() || text == "." || text == ".." ||
       text.starts_with("../") || driveLike)
        return {};
    return normal;
}

bool ResourceManager::fileExistsInWorkDir(const std::string& path)
{
    const fs::path relative = sanitizeWorkDirPath(path);
    if(relative.empty())
        return false;
    std::error_code error;
    return fs::symlink_status(fs::path(m_workDir) / relative, error).type() == fs::file_type::regular;
}

std::string ResourceManager::readFileContentsFromWorkDir(const std::string& path)
{
    const fs::path relative = sanitizeWorkDirPath(path);
    if(relative.empty())
        throw stdext::exception("invalid workdir file path '{}'", path);
    const std::string joined = (fs::path(m_workDir) / relative).generic_string();
    // A directory opens as a stream on this platform; it is no file to read.
    std::error_code error;
    std::ifstream in;
    if(!fs::is_directory(joined, error))
        in.open(joined, std::ios::binary);
    if(!in.is_open())
        throw stdext::exception("unable to open workdir file '{}'", joined);
    std::string contents;
    try {
        contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch(const std::exception&) {
        in.setstate(std::ios::badbit);
    }
    if(in.bad())
        throw stdext::exception("unable to read workdir file '{}'", joined);
    return contents;
}

bool ResourceManager::withWorkDirAsWriteDir(const std::function<bool()>& writes)
{
    const std::string previous = m_writeDir;
    if(m_workDir.empty() || !setWriteDir(m_workDir))
        return false;
    // However the writes end, an exception included.
    struct Restore
    {
        ResourceManager& resources;
        const std::string& previous;
        ~Restore()
        {
            resources.restoreWriteDir(previous);
            resources.addSearchPath(resources.m_workDir, true);
        }
    } restore{*this, previous};
    return writes();
}

bool ResourceManager::writeFileContentsToWorkDir(const std::string& path, const std::string& data)
{
    const fs::path relative = sanitizeWorkDirPath(path);
    if(relative.empty()) {
        g_logger.errorFormatted("invalid workdir file path '{}'", path);
        return false;
    }
    return withWorkDirAsWriteDir([&] { return writeDownload(relative.generic_string(), data); });
}
