#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_set.h>

// Variable names with their value texts. Each name and value are kept together in one text,
// in the order they were set, and a set of their places there finds them by name: the set
// stays small enough for the caches, and a chain of names defined one after another is read
// from neighbouring bytes.
class ZRMLVariables
{
public:
    ZRMLVariables();
    ZRMLVariables(const ZRMLVariables& other);
    ZRMLVariables(ZRMLVariables&& other);
    ZRMLVariables& operator=(const ZRMLVariables& other);
    ZRMLVariables& operator=(ZRMLVariables&& other);
    ~ZRMLVariables();

    // The most bytes the names and values of a table take: their places are 32-bit offsets.
    static constexpr std::size_t MaxTextBytes = std::numeric_limits<uint32_t>::max();
    // Lowers the most bytes of every table (MaxTextBytes again restores it), so that a test can
    // fill a table without allocating gigabytes.
    static void limitTextBytes(std::size_t bytes);

    // Whether set(name, value) would fit within the table's bytes.
    bool fits(std::string_view name, std::string_view value) const;
    // Defines the name, or gives it a new value; false, and the table unchanged, when the pair
    // does not fit.
    bool set(std::string_view name, std::string_view value);
    // The value of the name, valid until the next change of the table.
    std::optional<std::string_view> find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name).has_value(); }
    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    void clear();

    // Calls visit(name, value) for each variable, in no set order.
    template<typename Visit>
    void forEach(Visit&& visit) const
    {
        for(const uint32_t place : m_places)
            visit(m_text->nameAt(place), m_text->valueAt(place));
    }

private:
    // The names and values, each pair as its two lengths and then its bytes.
    struct Text
    {
        std::string bytes;
        std::size_t unusedBytes{0}; // of pairs given a new value since

        std::string_view nameAt(uint32_t place) const;
        std::string_view valueAt(uint32_t place) const;
        std::size_t pairSize(uint32_t place) const;
        bool fits(std::string_view name, std::string_view value) const;
        uint32_t append(std::string_view name, std::string_view value);
    };
    struct PlaceHash
    {
        using is_transparent = void;
        const Text* text;
        std::size_t operator()(uint32_t place) const { return (*this)(text->nameAt(place)); }
        std::size_t operator()(std::string_view name) const;
    };
    struct PlaceEq
    {
        using is_transparent = void;
        const Text* text;
        bool operator()(uint32_t a, uint32_t b) const { return a == b; }
        bool operator()(uint32_t place, std::string_view name) const { return text->nameAt(place) == name; }
        bool operator()(std::string_view name, uint32_t place) const { return text->nameAt(place) == name; }
    };
    using Places = absl::flat_hash_set<uint32_t, PlaceHash, PlaceEq>;

    // set() of a pair known to fit.
    void add(std::string_view name, std::string_view value);
    // A table of its own, empty: what a moved-from table is left with.
    void startEmpty();
    // Writes the pairs in use anew once most of the text is pairs replaced since.
    void compactIfMostlyUnused();

    // On the heap, so that the set's hash and comparison, which read it, survive a move.
    std::unique_ptr<Text> m_text;
    Places m_places;
};
