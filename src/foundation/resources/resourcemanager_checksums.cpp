#include "foundation/resources/resourcemanager.h"

#include <fstream>

#include "foundation/crypt/crypt.h"
#include "foundation/text/exception.h"
#include "foundation/log/logger.h"

std::string ResourceManager::fileChecksum(const std::string& path)
{
    if(const auto cached = m_checksumCache.find(path); cached != m_checksumCache.end())
        return cached->second;
    std::string contents;
    try {
        contents = readFileSystemFile(path);
    } catch(const stdext::exception&) {
        return {};
    }
    std::string checksum = Crypt::crc32(contents, false);
    m_checksumCache.emplace(path, checksum);
    return checksum;
}

std::string ResourceManager::fileSha256(const std::string& path)
{
    try {
        return Crypt::sha256(readFileContents(path));
    } catch(const std::exception& e) {
        g_logger.debugFormatted("Unable to read '{}' for SHA-256: {}", path, e.what());
        return {};
    }
}

std::string ResourceManager::fileSha256InWorkDir(const std::string& path)
{
    try {
        return Crypt::sha256(readFileContentsFromWorkDir(path));
    } catch(const std::exception& e) {
        g_logger.debugFormatted("Unable to read workdir file '{}' for SHA-256: {}", path, e.what());
        return {};
    }
}

std::map<std::string, std::string> ResourceManager::filesChecksums()
{
    std::map<std::string, std::string> checksums;
    for(const std::string& path : listDirectoryFiles("/", true, false, true)) {
        try {
            checksums.emplace(path, Crypt::crc32(readFileSystemFile(path), false));
        } catch(const stdext::exception&) {
            // Unreadable files are left out.
        }
    }
    return checksums;
}

std::string ResourceManager::selfChecksum()
{
    if(!m_selfChecksum.empty())
        return m_selfChecksum;
    std::ifstream in(m_executablePath, std::ios::binary);
    if(!in)
        return {};
    const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if(in.bad())
        return {};
    m_selfChecksum = Crypt::crc32(contents, false);
    return m_selfChecksum;
}
