#include "foundation/resources/resourcemanager.h"

#include <algorithm>
#include <array>
#include <memory>

#include <archive.h>
#include <archive_entry.h>

#include "foundation/log/logger.h"

namespace fs = std::filesystem;

namespace {

using ReaderPtr = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriterPtr = std::unique_ptr<archive, decltype(&archive_write_free)>;

// Gives each entry's target for its name ("" skips it) and takes the entry's data.
using TargetFor = std::function<std::string(const std::string& entryName)>;
using EntrySink = std::function<bool(const std::string& target, const std::string& data)>;

std::string errorText(archive* reader)
{
    const char* text = archive_error_string(reader);
    return text ? text : "unknown error";
}

std::string entryName(archive_entry* entry)
{
    if(const char* utf8 = archive_entry_pathname_utf8(entry))
        return utf8;
    if(const char* plain = archive_entry_pathname(entry))
        return plain;
    return {};
}

// Collects the entry's data in memory, refusing entries above the cap before and while reading.
bool readEntryData(archive* reader, archive_entry* entry, const std::string& name, const std::string& label,
                   std::string& data)
{
    if(archive_entry_size_is_set(entry) && archive_entry_size(entry) > static_cast<la_int64_t>(ResourceManager::ArchiveEntryLimit)) {
        g_logger.errorFormatted("Archive entry '{}' in '{}' exceeds the limit of {} bytes", name, label,
                                ResourceManager::ArchiveEntryLimit);
        return false;
    }
    std::array<char, 8192> chunk;
    while(true) {
        const la_ssize_t got = archive_read_data(reader, chunk.data(), chunk.size());
        if(got == 0)
            return true;
        if(got < 0) {
            g_logger.errorFormatted("Unable to read archive entry '{}' from '{}': {}", name, label, errorText(reader));
            return false;
        }
        if(data.size() + static_cast<std::size_t>(got) > ResourceManager::ArchiveEntryLimit) {
            g_logger.errorFormatted("Archive entry '{}' in '{}' exceeds the limit of {} bytes", name, label,
                                    ResourceManager::ArchiveEntryLimit);
            return false;
        }
        data.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

// Walks the zip, rar or rar5 archive held in `bytes`; true when every header was read and at least
// one entry reached the sink.
bool readArchive(std::string_view bytes, const std::string& label, const TargetFor& targetFor, const EntrySink& sink)
{
    ReaderPtr reader(archive_read_new(), &archive_read_free);
    if(!reader) {
        g_logger.errorFormatted("Unable to initialize archive reader for '{}'", label);
        return false;
    }
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_support_filter_all(reader.get());
    if(archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        g_logger.errorFormatted("Unable to open downloaded archive '{}': {}", label, errorText(reader.get()));
        return false;
    }

    uint64_t total = 0;
    int delivered = 0;
    archive_entry* entry = nullptr;
    int status;
    while((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        const std::string name = entryName(entry);
        const bool directory = name.ends_with('/') || name.ends_with('\\');
        // Links and devices carry no file contents (a link's data is its target path).
        const auto type = archive_entry_filetype(entry);
        const bool regular = type == 0 || type == AE_IFREG;
        const std::string target = directory || !regular ? std::string() : targetFor(name);
        if(target.empty()) {
            archive_read_data_skip(reader.get());
            continue;
        }
        std::string data;
        if(!readEntryData(reader.get(), entry, name, label, data))
            return false;
        total += data.size();
        if(total > ResourceManager::ArchiveTotalLimit) {
            g_logger.errorFormatted("Archive '{}' exceeds the limit of {} bytes in total", label,
                                    ResourceManager::ArchiveTotalLimit);
            return false;
        }
        if(!sink(target, data))
            return false;
        ++delivered;
    }
    if(status != ARCHIVE_EOF) {
        g_logger.errorFormatted("Unable to read archive '{}': {}", label, errorText(reader.get()));
        return false;
    }
    return delivered > 0;
}

} // namespace

std::string ResourceManager::archiveEntryTarget(std::string_view entryName, std::string_view innerPath, bool strip)
{
    std::string name(entryName);
    std::string inner(innerPath);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::replace(inner.begin(), inner.end(), '\\', '/');
    while(name.starts_with("./"))
        name.erase(0, 2);
    inner.erase(0, inner.find_first_not_of('/'));

    if(!inner.empty() && !inner.ends_with('/') && !fs::path(inner).filename().has_extension())
        inner += '/';

    std::string target;
    if(!inner.empty()) {
        std::size_t at = name.find(inner);
        while(at != std::string::npos && at != 0 && name[at - 1] != '/')
            at = name.find(inner, at + 1);
        if(at == std::string::npos)
            return {};
        target = strip ? name.substr(at + inner.size()) : name.substr(at);
    } else {
        target = name;
        const std::size_t slash = target.find('/');
        if(strip && slash != std::string::npos)
            target.erase(0, slash + 1);
    }
    if(target.empty() || target.starts_with('/'))
        return {};
    // The rule of work-directory paths: nothing absolute, nothing above the destination.
    return sanitizeWorkDirPath(target).generic_string();
}

bool ResourceManager::extractDownloadedArchive(const std::string& name, const std::string& destination,
                                               const std::string& innerPath, bool strip, const std::string& checksum)
{
    const std::string* download = getDownloadedFile(name);
    if(!download) {
        g_logger.errorFormatted("Cannot find downloaded archive '{}'", name);
        return false;
    }
    if(download->empty()) {
        g_logger.errorFormatted("Downloaded archive '{}' is empty", name);
        return false;
    }
    const DownloadCheck check = checkDownload(name, *download, checksum);
    if(check == DownloadCheck::Mismatch)
        return false;
    std::string directory = fs::path(normalizePath(destination)).lexically_normal().generic_string();
    if(directory == "." || directory == "./")
        directory.clear(); // the write directory itself
    if(!directory.empty()) {
        directory = sanitizeWorkDirPath(directory).generic_string();
        if(directory.empty()) {
            g_logger.errorFormatted("Invalid destination '{}' for downloaded archive '{}'", destination, name);
            return false;
        }
        if(!directory.ends_with('/'))
            directory += '/';
    }
    // An archive chooses its own entry names, so code among them is skipped unless it matched.
    const auto targetFor = [&](const std::string& entry) {
        const std::string target = archiveEntryTarget(entry, innerPath, strip);
        return target.empty() || mayLand(directory + target, check, name + ":" + entry) ? target : std::string();
    };
    return readArchive(*download, name, targetFor, [&](const std::string& target, const std::string& data) {
        return writeDownload(directory + target, data);
    });
}

bool ResourceManager::extractDownloadedArchiveToWorkDir(const std::string& name, const std::string& destination,
                                                        const std::string& innerPath, bool strip,
                                                        const std::string& checksum)
{
    return writeWithWorkDir([&] { return extractDownloadedArchive(name, destination, innerPath, strip, checksum); });
}

std::map<std::string, std::string> ResourceManager::decompressArchive(const std::string& data)
{
    std::map<std::string, std::string> files;
    if(data.empty())
        return files;
    const bool whole = readArchive(
        data, "archive data", [](const std::string& entry) { return archiveEntryTarget(entry, "", false); },
        [&](const std::string& target, const std::string& contents) {
            files[target] = contents;
            return true;
        });
    // A damaged or oversized archive gives nothing: a script cannot tell a part from the whole.
    if(!whole)
        files.clear();
    return files;
}

std::string ResourceManager::createArchive(const std::map<std::string, std::string>& files)
{
    std::string bytes;
    WriterPtr writer(archive_write_new(), &archive_write_free);
    if(!writer || archive_write_set_format_zip(writer.get()) != ARCHIVE_OK)
        return {};
    // Unpadded: the zip must end with its directory record, or the file system refuses to mount it.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    const auto append = [](archive*, void* out, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
        return static_cast<la_ssize_t>(length);
    };
    if(archive_write_open(writer.get(), &bytes, nullptr, append, nullptr) != ARCHIVE_OK)
        return {};

    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
    for(const auto& [name, contents] : files) {
        const std::string target = archiveEntryTarget(name, "", false);
        if(target.empty()) {
            g_logger.errorFormatted("Unable to add '{}' to an archive: invalid name", name);
            return {};
        }
        archive_entry_clear(entry.get());
        archive_entry_set_pathname_utf8(entry.get(), target.c_str());
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(contents.size()));
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        if(archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
           archive_write_data(writer.get(), contents.data(), contents.size()) != static_cast<la_ssize_t>(contents.size())) {
            g_logger.errorFormatted("Unable to add '{}' to an archive: {}", name, errorText(writer.get()));
            return {};
        }
    }
    if(archive_write_close(writer.get()) != ARCHIVE_OK)
        return {};
    return bytes;
}
