#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/http/httpresult.h"

// The finished downloads kept in memory, by name, for the resource manager's "/downloads".
// Their bodies together stay within a bound: storing past it drops the oldest ones, with a
// logged warning. Not locked: its owner guards it.
class DownloadStore
{
public:
    static constexpr std::size_t DefaultMaxTotalSize = std::size_t(512) << 20;

    // The key of a download path: the path with one leading "/" dropped. Empty when the path
    // names nothing, is still absolute, or has a ".." segment: names come from scripts.
    static std::string keyOf(std::string_view path);

    // Replaces an entry of the same key; the newest entry is kept even when it alone passes the bound.
    void store(const std::string& key, const std::shared_ptr<HttpResult>& result);
    std::shared_ptr<HttpResult> find(const std::string& key) const;
    void clear();

    void setMaxTotalSize(std::size_t bytes);
    std::size_t totalSize() const { return m_totalSize; }

private:
    struct Entry
    {
        std::shared_ptr<HttpResult> result;
        std::size_t size;
        std::list<std::string>::iterator age;
    };

    void erase(const std::string& key);
    void dropOldestBeyondBound();

    std::unordered_map<std::string, Entry> m_entries;
    std::list<std::string> m_oldestFirst;
    std::size_t m_totalSize{0};
    std::size_t m_maxTotalSize{DefaultMaxTotalSize};
};
