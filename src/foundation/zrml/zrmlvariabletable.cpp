/*
 * Stores name and value pairs back to back in one byte string and finds them through a hash set of
 * 32-bit offsets, whose hash and comparison read the names from that string. A changed value is
 * appended as a new pair, and the old one only counts as unused until compaction rewrites the live
 * pairs. Offsets survive growth of the string; views into it do not.
 */
#include "foundation/zrml/zrmlvariabletable.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include <absl/hash/hash.h>

namespace {

// Both lengths precede the text: "hp" with "100" takes 8 + 2 + 3 = 13 bytes, so the pair after
// place 0 starts at 13.
constexpr std::size_t LengthsSize = 2 * sizeof(uint32_t);

std::atomic<std::size_t> maxTextBytes{ZRMLVariables::MaxTextBytes};

uint32_t lengthAt(const std::string& bytes, std::size_t at)
{
    // Pairs have any length, so a place need not be aligned for a 32-bit read; the bytes are
    // copied out instead.
    uint32_t length;
    std::memcpy(&length, bytes.data() + at, sizeof length);
    return length;
}

} // namespace

void ZRMLVariables::limitTextBytes(std::size_t bytes)
{
    maxTextBytes = std::min(bytes, MaxTextBytes);
}

// Places come from append alone, so each pair lies whole within the bytes.
std::string_view ZRMLVariables::Text::nameAt(uint32_t place) const
{
    return std::string_view(bytes.data() + place + LengthsSize, lengthAt(bytes, place));
}

std::string_view ZRMLVariables::Text::valueAt(uint32_t place) const
{
    const uint32_t nameLength = lengthAt(bytes, place);
    return std::string_view(bytes.data() + place + LengthsSize + nameLength, lengthAt(bytes, place + sizeof(uint32_t)));
}

std::size_t ZRMLVariables::Text::pairSize(uint32_t place) const
{
    return LengthsSize + lengthAt(bytes, place) + lengthAt(bytes, place + sizeof(uint32_t));
}

bool ZRMLVariables::Text::fits(std::string_view name, std::string_view value) const
{
    // Read once, so that one limit serves the whole check. The first test keeps the subtraction
    // from wrapping when the limit was lowered below the bytes already held.
    const std::size_t limit = maxTextBytes;
    return bytes.size() <= limit && name.size() <= limit && value.size() <= limit &&
           name.size() + value.size() + LengthsSize <= limit - bytes.size();
}

// The pair fits (checked by the caller, or a pair of a table that held it).
uint32_t ZRMLVariables::Text::append(std::string_view name, std::string_view value)
{
    const std::size_t place = bytes.size();
    const auto nameLength = static_cast<uint32_t>(name.size());
    const auto valueLength = static_cast<uint32_t>(value.size());
    // Either may be a view into these bytes, which the growth below moves: such a view is found
    // again at its offset.
    const auto oldData = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto offsetIn = [&](std::string_view view) -> std::ptrdiff_t {
        const auto at = reinterpret_cast<std::uintptr_t>(view.data());
        return at >= oldData && at < oldData + place ? static_cast<std::ptrdiff_t>(at - oldData) : -1;
    };
    const std::ptrdiff_t nameOffset = offsetIn(name);
    const std::ptrdiff_t valueOffset = offsetIn(value);
    bytes.resize(place + LengthsSize + name.size() + value.size());
    const auto source = [&](std::string_view view, std::ptrdiff_t offset) {
        return offset < 0 ? view.data() : bytes.data() + offset;
    };
    char* const pair = bytes.data() + place;
    std::memcpy(pair, &nameLength, sizeof nameLength);
    std::memcpy(pair + sizeof nameLength, &valueLength, sizeof valueLength);
    std::memcpy(pair + LengthsSize, source(name, nameOffset), name.size());
    std::memcpy(pair + LengthsSize + name.size(), source(value, valueOffset), value.size());
    return static_cast<uint32_t>(place);
}

std::size_t ZRMLVariables::PlaceHash::operator()(std::string_view name) const
{
    return absl::Hash<std::string_view>{}(name);
}

ZRMLVariables::ZRMLVariables()
{
    startEmpty();
}

ZRMLVariables::ZRMLVariables(const ZRMLVariables& other) : ZRMLVariables()
{
    *this = other;
}

ZRMLVariables::ZRMLVariables(ZRMLVariables&& other) : m_text(std::move(other.m_text)), m_places(std::move(other.m_places))
{
    // The other set's hash and comparison still point at the text that now belongs here, so the
    // other table gets a new text and set.
    other.startEmpty();
}

ZRMLVariables& ZRMLVariables::operator=(const ZRMLVariables& other)
{
    if(this == &other)
        return *this;
    // Only pairs in use are copied, so the copy starts with no unused bytes.
    clear();
    m_places.reserve(other.size());
    other.forEach([this](std::string_view name, std::string_view value) { add(name, value); });
    return *this;
}

ZRMLVariables& ZRMLVariables::operator=(ZRMLVariables&& other)
{
    if(this == &other)
        return *this;
    m_text = std::move(other.m_text);
    m_places = std::move(other.m_places);
    other.startEmpty();
    return *this;
}

ZRMLVariables::~ZRMLVariables() = default;

void ZRMLVariables::startEmpty()
{
    // The text comes first, because the set's hash and comparison keep a raw pointer to it.
    m_text = std::make_unique<Text>();
    m_places = Places(0, PlaceHash{m_text.get()}, PlaceEq{m_text.get()});
}

bool ZRMLVariables::fits(std::string_view name, std::string_view value) const
{
    const auto found = m_places.find(name);
    // An unchanged value needs no room, so setting it again succeeds even in a full table. A new
    // value needs room for a whole pair, as the replaced one still takes its bytes.
    return (found != m_places.end() && m_text->valueAt(*found) == value) || m_text->fits(name, value);
}

bool ZRMLVariables::set(std::string_view name, std::string_view value)
{
    if(!fits(name, value))
        return false;
    add(name, value);
    return true;
}

void ZRMLVariables::add(std::string_view name, std::string_view value)
{
    const auto found = m_places.find(name);
    if(found == m_places.end()) {
        m_places.insert(m_text->append(name, value));
        return;
    }
    const uint32_t replaced = *found;
    if(m_text->valueAt(replaced) == value)
        return;
    const uint32_t place = m_text->append(name, value);
    // The old place must go: places compare by number, so the set would otherwise hold the name
    // twice.
    m_places.erase(found);
    m_places.insert(place);
    m_text->unusedBytes += m_text->pairSize(replaced);
    compactIfMostlyUnused();
}

std::optional<std::string_view> ZRMLVariables::find(std::string_view name) const
{
    const auto found = m_places.find(name);
    if(found == m_places.end())
        return std::nullopt;
    return m_text->valueAt(*found);
}

void ZRMLVariables::clear()
{
    m_places.clear();
    m_text->bytes.clear();
    m_text->unusedBytes = 0;
}

void ZRMLVariables::compactIfMostlyUnused()
{
    // With 13-byte pairs, the first change leaves 13 of 26 bytes unused and returns here; the
    // second leaves 26 of 39, and the text shrinks to 13.
    if(m_text->unusedBytes * 2 <= m_text->bytes.size())
        return;
    Text compacted;
    compacted.bytes.reserve(m_text->bytes.size() - m_text->unusedBytes);
    std::vector<uint32_t> places;
    places.reserve(m_places.size());
    forEach([&](std::string_view name, std::string_view value) { places.push_back(compacted.append(name, value)); });
    // Only the bytes are swapped, since the set points at the Text itself. The old places mean
    // nothing in the new bytes, so the set is emptied before the new ones are hashed.
    m_text->bytes.swap(compacted.bytes);
    m_text->unusedBytes = 0;
    m_places.clear();
    m_places.insert(places.begin(), places.end());
}
