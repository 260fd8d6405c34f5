#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "client/things/position.h"
#include "client/things/thingenums.h"

// The node table and open list shared by the map's path searches. Nodes live in one vector,
// found by position; the open list is a binary heap of node indices, smallest total first,
// where a node may sit several times (no decrease-key).
namespace pathsearch {

// No search enters more nodes than this, whatever its caller asks for: a script's budget or
// distance cannot make one run for seconds or fill memory.
constexpr std::size_t MaxNodes = 250000;

struct Node
{
    float cost{0};
    float total{0};
    Position position;
    int32_t previous{-1};
    int32_t steps{0};
    int32_t unseen{0};
    Krv::Direction direction{Krv::InvalidDirection};
    bool blocked{false};
};

// The eight neighbours in search order: x offset -1, 0, 1, and inside it y offset -1, 0, 1.
struct Step
{
    int dx, dy;
    Krv::Direction direction;
};
inline constexpr std::array<Step, 8> Neighbours{{{-1, -1, Krv::NorthWest},
                                                 {-1, 0, Krv::West},
                                                 {-1, 1, Krv::SouthWest},
                                                 {0, -1, Krv::North},
                                                 {0, 1, Krv::South},
                                                 {1, -1, Krv::NorthEast},
                                                 {1, 0, Krv::East},
                                                 {1, 1, Krv::SouthEast}}};

inline bool isDiagonal(const Step& step) { return step.dx != 0 && step.dy != 0; }

// The neighbour's position; false when it would leave the coordinate range.
inline bool neighbour(const Position& from, const Step& step, Position& out)
{
    const int x = from.x + step.dx, y = from.y + step.dy;
    if(x < 0 || y < 0 || x >= Position::InvalidXY || y >= Position::InvalidXY)
        return false;
    out = Position(uint16_t(x), uint16_t(y), from.z);
    return true;
}

// The direction of a step between neighbours.
inline Krv::Direction stepDirection(const Position& from, const Position& to)
{
    for(const Step& step : Neighbours)
        if(from.x + step.dx == to.x && from.y + step.dy == to.y)
            return step.direction;
    return Krv::InvalidDirection;
}

inline double distance(const Position& a, const Position& b)
{
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    return std::sqrt(dx * dx + dy * dy);
}

class NodeTable
{
public:
    static constexpr int32_t None = -1;

    int32_t find(const Position& pos) const
    {
        const auto it = m_index.find(key(pos));
        return it == m_index.end() ? None : it->second;
    }
    // Enters a node for a position not yet in the table.
    int32_t add(const Node& node)
    {
        const auto index = int32_t(m_nodes.size());
        m_nodes.push_back(node);
        m_index.emplace(key(node.position), index);
        return index;
    }
    // The first entry for a position wins.
    void addIfMissing(const Node& node)
    {
        if(m_index.try_emplace(key(node.position), int32_t(m_nodes.size())).second)
            m_nodes.push_back(node);
    }
    Node& operator[](int32_t index) { return m_nodes[std::size_t(index)]; }
    std::size_t size() const { return m_nodes.size(); }

    // Lists the node with its total as it stands now: a node improved later is listed again,
    // and its earlier entry keeps its place in the heap.
    void push(int32_t index)
    {
        m_open.push_back({m_nodes[std::size_t(index)].total, index});
        std::push_heap(m_open.begin(), m_open.end(), ByGreaterTotal());
    }
    // The entry with the smallest total, None when the list is empty.
    int32_t pop()
    {
        if(m_open.empty())
            return None;
        std::pop_heap(m_open.begin(), m_open.end(), ByGreaterTotal());
        const int32_t index = m_open.back().index;
        m_open.pop_back();
        return index;
    }
    bool openEmpty() const { return m_open.empty(); }

    // The directions from the start to the node, following the previous links; a position whose
    // unseen count is not zero drops what lies beyond it.
    std::vector<Krv::Direction> pathTo(int32_t index)
    {
        std::vector<Krv::Direction> directions;
        // Links only ever point to cheaper nodes; the bound keeps a broken chain from looping.
        for(std::size_t guard = 0; index != None && guard < m_nodes.size(); ++guard) {
            const Node& node = m_nodes[std::size_t(index)];
            if(node.previous == None)
                break;
            if(node.unseen != 0)
                directions.clear();
            else
                directions.push_back(stepDirection(m_nodes[std::size_t(node.previous)].position, node.position));
            index = node.previous;
        }
        std::reverse(directions.begin(), directions.end());
        return directions;
    }

private:
    // The heap orders entries by the total they were listed with: ordering them by their nodes'
    // totals, which drop as nodes improve, would break the heap under an entry already in it.
    struct OpenEntry
    {
        float total;
        int32_t index;
    };
    struct ByGreaterTotal
    {
        bool operator()(const OpenEntry& a, const OpenEntry& b) const { return a.total > b.total; }
    };

    // The whole position in 64 bits: every position has a key of its own.
    static uint64_t key(const Position& pos) { return (uint64_t(pos.x) << 24) | (uint64_t(pos.y) << 8) | pos.z; }

    std::vector<Node> m_nodes;
    absl::flat_hash_map<uint64_t, int32_t> m_index;
    std::vector<OpenEntry> m_open;
};

} // namespace pathsearch
