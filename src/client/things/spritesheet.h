#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/geometry.h"

// One sheet of the appearance assets: a 384x384 bitmap holding the consecutive sprite ids
// firstId..lastId, all of the size its layout code gives.
struct SpriteSheet
{
    static constexpr int Side = 384;
    static constexpr int RowBytes = Side * 4;
    static constexpr int DataSize = Side * RowBytes;

    enum State : int32_t
    {
        NotLoaded = 0,
        Loading = 1,
        Loaded = 2 // a missing file leaves the sheet Loading: its sprites answer busy from then on
    };

    SpriteSheet(int firstId, int lastId, int spriteLayout, std::string file)
        : firstId(firstId), lastId(lastId), spriteLayout(spriteLayout), file(std::move(file))
    {}

    // Pixel size of the sprites; an unknown layout code counts as 32x32.
    Size getSpriteSize() const;
    int getColumns() const { return Side / getSpriteSize().width(); }
    int getRows() const { return Side / getSpriteSize().height(); }
    int getSpritesPerSheet() const { return getColumns() * getRows(); }

    int firstId;
    int lastId;
    int spriteLayout;
    std::atomic<int32_t> state{NotLoaded};
    // A sheet that does not decode is tried again at each request, but reported only the first
    // time (the same for sprite ids past its end): the draws ask for it every frame.
    std::atomic<bool> failureReported{false};
    std::atomic<bool> boundsReported{false};
    std::unique_ptr<uint8_t[]> data; // RGBA, rows from the top; set before state becomes Loaded
    std::string file;
};

using SpriteSheetPtr = std::shared_ptr<SpriteSheet>;
