#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/things/position.h"
#include "foundation/dispatch/timer.h"
#include "foundation/text/color.h"
#include "graphics/geometry.h"
#include "graphics/text/cachedtext.h"
#include "lua/luaobject.h"

// A short text, such as a damage number, that rises from a map position and fades out. The map
// places it (numbers landing on one spot add up, other texts stack) and takes it away after its
// life. Placed, merged and removed on the map dispatcher; drawn in the foreground-map pass.
class AnimatedText : public LuaObject
{
public:
    // The colour is an index of the game's 8-bit palette.
    AnimatedText(const std::string& text, int paletteColor);

    // Starts the rise and schedules the removal from the map.
    void onAppear();
    // Adds a newer number to this one when both show whole numbers of one colour and font and
    // this one is still young; false leaves both unchanged.
    bool merge(const AnimatedText& newer);
    // Draws the text above dest only when all of it lies inside the visible rectangle.
    void drawText(const Point& dest, const Rect& visible);

    const std::string& getText() const { return m_cachedText.getText(); }
    const Point& getOffset() const { return m_offset; }
    void setOffset(const Point& offset) { m_offset = offset; }
    const Color& getColor() const { return m_color; }
    const Position& getPosition() const { return m_position; }
    void setPosition(const Position& position) { m_position = position; }
    int64_t getAge() const { return m_animationTimer.ticksElapsed(); }
    const CachedText& getCachedText() const { return m_cachedText; }

private:
    Color m_color{Color::white};
    Timer m_animationTimer;
    CachedText m_cachedText;
    Point m_offset;
    Position m_position;
};

using AnimatedTextPtr = std::shared_ptr<AnimatedText>;
