#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "client/things/position.h"
#include "foundation/dispatch/scheduledevent.h"
#include "foundation/text/color.h"
#include "graphics/geometry.h"
#include "graphics/text/cachedtext.h"
#include "lua/luaobject.h"

struct StaticTextMessage
{
    std::string text;
    int64_t expireTime{0}; // milliseconds of g_clock
};

// A speech bubble on the map: one speaker and speak mode, and a short queue of messages that each
// vanish after a time that grows with their length; the bubble leaves the map with its last
// message. Without messages it is a tile's fixed text or countdown. Processing thread only.
class StaticText : public LuaObject
{
public:
    static constexpr std::size_t MaxMessages = 11;
    static constexpr int WrapWidth = 275;

    StaticText();
    static std::shared_ptr<StaticText> create() { return std::make_shared<StaticText>(); }

    // False, changing nothing, for another speaker or mode than the bubble's.
    bool addMessage(const std::string& name, uint8_t mode, const std::string& text);
    // The shown text as given: no header, no queue, no expiry.
    void setText(const std::string& text) { m_cachedText.setText(text); }
    void setFont(const std::string& fontName);
    void setColor(const Color& color) { m_color = color; }
    const Color& getColor() const { return m_color; }
    const std::string& getText() const { return m_cachedText.getText(); }
    const std::string& getName() const { return m_name; }
    uint8_t getMessageMode() const { return m_mode; }
    const std::deque<StaticTextMessage>& getMessages() const { return m_messages; }
    const Position& getPosition() const { return m_position; }
    void setPosition(const Position& position) { m_position = position; }
    const CachedText& getCachedText() const { return m_cachedText; }

    // Draws the text centred above dest; at the plain text scale it is kept inside parent.
    void drawText(const Point& dest, const Rect& parent);
    // The rectangle drawText draws in.
    Rect textRect(const Point& dest, const Rect& parent) const;

    // The expiry step: the oldest message goes, and the bubble leaves the map with the last one.
    void update();
    void scheduleUpdate();
    // For a text taken off the map: its pending update, which holds it, is dropped.
    void cancelUpdate();
    void compose();

private:
    std::deque<StaticTextMessage> m_messages;
    std::string m_name;
    uint8_t m_mode{0};
    Color m_color{Color::white};
    CachedText m_cachedText;
    ScheduledEventPtr m_updateEvent;
    Position m_position;
};

using StaticTextPtr = std::shared_ptr<StaticText>;
