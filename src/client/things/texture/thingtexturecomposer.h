#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/things/thingtype.h"
#include "graphics/declarations.h"

// Lays the frames of one animation phase of a thing type out in one image, each frame in a cell
// of a power-of-two grid with a one-pixel border, and finds where each frame's visible pixels lie.
// Runs on any thread and needs no OpenGL.
class ThingTextureComposer
{
public:
    // The image of a sprite id, or none; busy is set when the sprite cannot be read now.
    using SpriteSource = std::function<ImagePtr(uint32_t id, bool& busy)>;

    struct Options
    {
        int spriteSize{32};
        bool useSheets{false}; // one sprite per frame (sheets) instead of one per tile
        SpriteSource sprites;
    };

    struct Grid
    {
        int columns{1};
        int rows{1};
    };

    struct Result
    {
        ImagePtr image; // none when the phase was abandoned (a sprite busy or missing)
        std::vector<TextureData::FrameRect> frames;
        std::string failure; // why it was abandoned, for a sprite that is missing (not busy)
    };

    explicit ThingTextureComposer(Options options) : m_options(std::move(options)) {}

    // Layer slots per frame: a creature with several layers has its outfit masks beside layer 0.
    static int slotCount(const ThingType& type);
    // The smallest power-of-two arrangement of frameCount cells of width x height tiles, never
    // holding fewer cells than frames.
    static Grid chooseGrid(int width, int height, int frameCount, int spriteSize);

    Result compose(const ThingType& type, int phase) const;

private:
    Options m_options;
};
