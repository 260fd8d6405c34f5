#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Finding a newer copy of the program beside the running one, and removing old copies.
//
// Executables have no extension here, so the family is matched strictly: a copy of the program
// "korvo" is a file named "korvo" or "korvo-<digits>" (any letter case), with the same extension
// as the running program, that is a regular file, executable by its owner, owned by us or root,
// and writable by neither group nor others. Other files of the directory are never touched.
namespace Relaunch {

// The family of an executable path: its stem cut before the first "-", lower-cased.
std::string familyName(const std::filesystem::path& path);

// By name alone: the family's stem and the program's extension.
bool isCopyName(const std::filesystem::path& candidate, const std::filesystem::path& program);
bool isCopyOf(const std::filesystem::path& candidate, const std::filesystem::path& program);

// The copy with the latest write time strictly later than the program's own, if any.
std::optional<std::filesystem::path> newestCopy(const std::filesystem::path& program);

// Deletes every copy of the program's family in its directory except `keep`; failures are ignored.
void removeOtherCopies(const std::filesystem::path& program, const std::filesystem::path& keep);

} // namespace Relaunch
