#include "lua/bindings/updatebindings.h"

#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"

void registerUpdateLuaFunctions()
{
    const auto bind = [](std::string_view name, auto function) {
        g_lua.bindSingletonFunction("g_resources", name, function, &g_resources);
    };
    bind("fileChecksum", &ResourceManager::fileChecksum);
    bind("fileSha256", &ResourceManager::fileSha256);
    bind("fileSha256InWorkDir", &ResourceManager::fileSha256InWorkDir);
    bind("writeDownloadedFile", &ResourceManager::writeDownloadedFile);
    bind("writeDownloadedFileToWorkDir", &ResourceManager::writeDownloadedFileToWorkDir);
    bind("extractDownloadedArchive", &ResourceManager::extractDownloadedArchive);
    bind("extractDownloadedArchiveToWorkDir", &ResourceManager::extractDownloadedArchiveToWorkDir);
    bind("extractDownloadedZip", &ResourceManager::extractDownloadedArchive);
    bind("filesChecksums", &ResourceManager::filesChecksums);
    bind("selfChecksum", &ResourceManager::selfChecksum);
    bind("updateFiles", &ResourceManager::updateFiles);
    bind("updateExecutable", &ResourceManager::updateExecutable);
    g_lua.bindSingletonFunction("g_resources", "createArchive", &ResourceManager::createArchive);
    g_lua.bindSingletonFunction("g_resources", "decompressArchive", &ResourceManager::decompressArchive);
}
