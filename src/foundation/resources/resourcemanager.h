#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "foundation/resources/filestream.h"

// The single gateway to files: a virtual file system (PhysFS) of mounted directories and
// archives, the work directory, the write directory and the search paths. Paths inside the
// virtual file system use "/" and are rooted at "/". The work-directory operations, the real
// directory listing and the user-directory override work on the real file system.
class ResourceManager
{
public:
    // The directory of the script running on the calling thread; "" when none (off the Lua thread,
    // or while the thread records a draw pool), which resolves relative paths from the root.
    using SourceDirProvider = std::function<std::string()>;
    // Finds a downloaded file by name (with its leading "/"); the body stays owned by the store.
    using DownloadLookup = std::function<const std::string*(std::string_view name)>;

    static constexpr std::string_view DownloadsDir = "/downloads";

    void init(const char* argv0);
    void terminate();

    // Start-up: the relaunch check and the work-directory search.
    bool launchNewestExecutable(const std::vector<std::string>& args); // in resourcemanager_startup.cpp
    // Looks for `existentFile` in the current and program directories, "game_data/" and "../" beside
    // the program, and "../share/<compactName>/".
    bool discoverWorkDir(const std::string& existentFile, const std::string& compactName); // in resourcemanager_startup.cpp
    // The directories discoverWorkDir tries, in its order.
    std::vector<std::string> workDirCandidates(const std::string& compactName) const; // in resourcemanager_startup.cpp
    const std::filesystem::path& getExecutablePath() const { return m_executablePath; }
    // The directory of the running program as the virtual file system sees it, ending with "/".
    std::string getBaseDir() const;
    void setUserDirOverride(std::string dir) { m_userDirOverride = std::move(dir); }
    const std::string& getUserDirOverride() const { return m_userDirOverride; }
    void setWorkDir(std::string dir) { m_workDir = std::move(dir); }
    // For tests that place the program elsewhere; init records the running one.
    void setExecutablePath(std::filesystem::path path) { m_executablePath = std::move(path); }
    const std::string& getWorkDir() const { return m_workDir; }
    // Mounts without recording a search path, for probing candidates.
    bool mount(const std::string& path, bool front);
    bool unmount(const std::string& path);

    // Seams filled later by the Lua interface and the HTTP client; unused while unset.
    void setSourceDirProvider(SourceDirProvider provider) { m_sourceDir = std::move(provider); }
    void setDownloadLookup(DownloadLookup lookup) { m_downloadLookup = std::move(lookup); }

    bool addSearchPath(const std::string& path, bool pushFront = false);
    bool removeSearchPath(const std::string& path);
    void searchAndAddPackages(const std::string& packagesDir, const std::string& packageExtension);
    std::vector<std::string> getSearchPaths() const { return {m_searchPaths.begin(), m_searchPaths.end()}; }

    // The organisation and compact names come from the application and are kept from the first call.
    bool setupUserWriteDir(const std::string& appWriteDirName, const std::string& organizationName,
                           const std::string& compactName);
    bool setWriteDir(const std::string& path, bool create = false);
    const std::string& getWriteDir() const { return m_writeDir; }
    // The per-user preference directory for the kept names; "" before setupUserWriteDir.
    std::string getUserDir() const;

    bool fileExists(const std::string& path);
    bool directoryExists(const std::string& path);
    std::string getRealDir(const std::string& path);
    std::string getRealPath(const std::string& path);
    // 100-ns ticks since 1601-01-01, as the platform reports them for the file's real path.
    int64_t getFileTime(const std::string& path);
    std::string resolvePath(std::string_view path);

    // Whole-file reads. readFileContents also serves files of the download store; script loading
    // must use readScriptContents, which never does.
    std::string readFileContents(const std::string& path);
    std::string readScriptContents(const std::string& path);
    void readFileStream(const std::string& path, std::iostream& out);
    FileStreamPtr openFile(const std::string& path);
    FileStreamPtr createFile(const std::string& path);

    // Writes go to the write directory and replace the file as a whole: a temporary file is
    // written, checked and renamed over the old one.
    bool writeFileContents(const std::string& path, const std::string& data);
    bool writeFileBuffer(const std::string& path, const uint8_t* data, uint32_t size, bool makeParents = false);
    bool makeDir(const std::string& path);
    bool makeDirectories(const std::string& path);
    bool deleteFile(const std::string& path);

    std::vector<std::string> listDirectoryFiles(const std::string& directoryPath = "", bool fullPath = false,
                                                bool raw = false, bool recursive = false);
    std::vector<std::string> getDirectoryFiles(const std::string& path, bool namesOnly, bool recursive);

    // Work directory, on the real file system; names are confined to it by sanitizeWorkDirPath.
    bool fileExistsInWorkDir(const std::string& path);
    std::string readFileContentsFromWorkDir(const std::string& path);
    bool writeFileContentsToWorkDir(const std::string& path, const std::string& data);
    // Runs the writes with the work directory as the write directory, then restores the previous
    // write directory and mounts the work directory again in front of everything.
    bool withWorkDirAsWriteDir(const std::function<bool()>& writes);

    static std::string normalizePath(std::string_view path);
    // Empty (refused) for paths that would leave the directory they are relative to.
    static std::filesystem::path sanitizeWorkDirPath(std::string_view path);

    // Downloads, checksums and updates (resourcemanager_update.cpp, _archive.cpp, _checksums.cpp).
    // Downloaded bytes are only ever written out, never run from the store.
    static constexpr std::size_t LzmaOutputLimit = 268435456;
    static constexpr uint64_t LzmaMemoryLimit = 268435456;
    static constexpr std::size_t ArchiveEntryLimit = 268435456;
    static constexpr uint64_t ArchiveTotalLimit = 1073741824;
    // The download of that name (with or without "/downloads/" in front), or null.
    const std::string* getDownloadedFile(std::string_view name) const;
    static bool decompressLzma(const std::string& input, std::string& output);
    // Where an archive entry goes below the destination; "" skips it.
    static std::string archiveEntryTarget(std::string_view entryName, std::string_view innerPath, bool strip);
    // Code (see isCodeFile) is written from a download only when the script gives the download's
    // expected checksum (CRC-32 or SHA-256 text, as checksumMatches) and it matches; plain data
    // needs none. A checksum that is given and does not match refuses the whole download.
    bool writeDownloadedFile(const std::string& name, const std::string& target, bool decompress,
                             const std::string& checksum = {});
    bool writeDownloadedFileToWorkDir(const std::string& name, const std::string& target, bool decompress,
                                      const std::string& checksum = {});
    // Archive entries that are code are skipped with a logged error unless the archive matched.
    bool extractDownloadedArchive(const std::string& name, const std::string& destination,
                                  const std::string& innerPath, bool strip, const std::string& checksum = {});
    bool extractDownloadedArchiveToWorkDir(const std::string& name, const std::string& destination,
                                           const std::string& innerPath, bool strip, const std::string& checksum = {});
    // Whether a file of that name is read as code: a script, a module descriptor, a UI style or
    // layout, or a copy of the program that the relaunch check would start.
    bool isCodeFile(std::string_view path) const;
    std::string fileChecksum(const std::string& path);
    std::string fileSha256(const std::string& path);
    std::string fileSha256InWorkDir(const std::string& path);
    std::map<std::string, std::string> filesChecksums();
    std::string selfChecksum();
    // Installs the downloads named by the keys into the work directory, each only when its bytes
    // match the value: a CRC-32 text, or 64 hexadecimal digits of SHA-256.
    void updateFiles(const std::map<std::string, std::string>& files);
    // Writes the downloaded program beside the running one as "<stem>-<seconds>", for the next
    // start to launch; the expected checksum is required and must match.
    bool updateExecutable(const std::string& name, const std::string& checksum);
    // Archive bytes in, names to contents out (and back), in zip form.
    static std::map<std::string, std::string> decompressArchive(const std::string& data);
    static std::string createArchive(const std::map<std::string, std::string>& files);
    static bool checksumMatches(std::string_view data, std::string_view expected);

    static std::string guessFilePath(const std::string& filename, const std::string& type);
    static bool isFileType(const std::string& filename, const std::string& type);
    static std::string getFileName(const std::string& path);

private:
    bool prepareUserWriteDir(const std::string& appWriteDirName, const std::string& organizationName,
                             const std::string& compactName);
    std::string readFileSystemFile(const std::string& resolvedPath);
    // mount, moving a path that is mounted already to the asked place.
    bool mountAgain(const std::string& path, bool front);
    // The mounted, write or work directory that holds the file; "" when none does.
    std::string mountHolding(const std::filesystem::path& file) const;
    const std::string* findDownload(std::string_view name) const;
    const std::string* findDownloadForRead(std::string_view resolvedPath) const;
    void restoreWriteDir(const std::string& previous);
    // The download store keyed as the HTTP client keeps it: one leading "/" dropped.
    const std::string* findDownloadedFile(std::string_view name) const;
    bool writeWithWorkDir(const std::function<bool()>& writes);
    // writeFileBuffer (with parents) of downloaded bytes, refusing more than it takes in one call.
    bool writeDownload(const std::string& target, const std::string& bytes);
    enum class DownloadCheck { Verified, Unverified, Mismatch };
    // Unverified when no checksum is given; a mismatch is logged.
    DownloadCheck checkDownload(const std::string& name, std::string_view bytes, const std::string& checksum) const;
    // Whether a download so checked may be written to the target; a refusal is logged.
    bool mayLand(const std::string& target, DownloadCheck check, const std::string& name) const;
    void invalidateChecksums() { m_checksumCache.clear(); }

    std::string m_workDir;
    std::string m_writeDir;
    std::string m_userDirOverride;
    std::filesystem::path m_executablePath;
    std::deque<std::string> m_searchPaths;
    std::string m_organizationName, m_compactName;
    SourceDirProvider m_sourceDir;
    DownloadLookup m_downloadLookup;
    absl::flat_hash_map<std::string, std::string> m_checksumCache;
    std::string m_selfChecksum;
};

extern ResourceManager g_resources;
