#pragma once

#include <cstdint>
#include <filesystem>

// The world's thing types and sprites, made by this program: "things.dat" and "things.spr" of
// client version 1100 (16-bit sprite ids, sprites without alpha bytes).
namespace worldserver {

// Item ids; items start at 100.
enum WorldItem : uint16_t
{
    Grass = 100,
    Path,
    Rock, // blocks the way
    Flower,
    Roof, // the ground of the upper floors
};

// Outfits, as creature type ids.
enum WorldOutfit : uint8_t
{
    PlayerOutfit = 1,
    GuardOutfit = 2,
};

constexpr uint32_t DatSignature = 0x4b52564f;
constexpr uint32_t SprSignature = 0x4b525653;

// Writes both files into the directory, which must exist.
void writeWorldAssets(const std::filesystem::path& directory);

} // namespace worldserver
