#pragma once

#include <functional>

#include "client/things/position.h"

// Where the game's sounds are heard from: the local player's position, or the invalid position
// while there is no local player.
using SoundListener = std::function<Position()>;

// The local player's place, its predicted steps included. Invalid without a local player.
Position localPlayerListener();

// The Euclidean distance of two positions in x and y; floors are not compared.
double soundDistance(const Position& a, const Position& b);

struct SoundPositionHash
{
    std::size_t operator()(const Position& pos) const
    {
        return (std::size_t(pos.x) << 24) ^ (std::size_t(pos.y) << 8) ^ pos.z;
    }
};
