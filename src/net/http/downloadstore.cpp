/*
 * Keeps finished results in a map and their keys in a list in storing order. Each map entry holds
 * its place in that list and the body size counted when it was stored, so map, list and total must
 * change together, and dropping the oldest needs no search of the list.
 */
#include "net/http/downloadstore.h"

#include <fmt/format.h>

#include "foundation/log/logger.h"

std::string DownloadStore::keyOf(std::string_view path)
{
    if(path.starts_with('/'))
        path.remove_prefix(1);
    if(path.empty() || path.starts_with('/') || path.starts_with('\\') || path.find('\0') != std::string_view::npos)
        return {};
    std::size_t start = 0;
    while(start <= path.size()) {
        // Without a further separator the end is the path's size, so the next start lies past it
        // and the loop stops. Whole segments are compared: "a..b/c" passes, "a/../c" does not.
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if(path.substr(start, end - start) == "..")
            return {};
        start = end + 1;
    }
    return std::string(path);
}

void DownloadStore::store(const std::string& key, const std::shared_ptr<HttpResult>& result)
{
    // Otherwise a replaced entry would leave its key in the list twice and its size in the total.
    erase(key);
    m_oldestFirst.push_back(key);
    const std::size_t size = result->response.size();
    m_entries[key] = Entry{result, size, std::prev(m_oldestFirst.end())};
    m_totalSize += size;
    dropOldestBeyondBound();
}

std::shared_ptr<HttpResult> DownloadStore::find(const std::string& key) const
{
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second.result;
}

void DownloadStore::clear()
{
    m_entries.clear();
    m_oldestFirst.clear();
    m_totalSize = 0;
}

void DownloadStore::setMaxTotalSize(std::size_t bytes)
{
    m_maxTotalSize = bytes;
    dropOldestBeyondBound();
}

void DownloadStore::erase(const std::string& key)
{
    const auto it = m_entries.find(key);
    if(it == m_entries.end())
        return;
    m_totalSize -= it->second.size;
    m_oldestFirst.erase(it->second.age);
    m_entries.erase(it);
}

void DownloadStore::dropOldestBeyondBound()
{
    while(m_totalSize > m_maxTotalSize && m_oldestFirst.size() > 1) {
        // A copy, because erase frees the list node that front() refers to.
        const std::string oldest = m_oldestFirst.front();
        g_logger.warning(fmt::format("Dropping the downloaded file '{}' ({} bytes): the finished downloads would hold more than {} bytes",
                                     oldest, m_entries.at(oldest).size, m_maxTotalSize));
        erase(oldest);
    }
}
