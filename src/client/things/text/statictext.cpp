/*
 * Builds and ages the text of a speech bubble. addMessage queues a message with its expiry time,
 * compose rebuilds the whole shown text from the queue, and a single pending event calls update,
 * which drops the front message and schedules the next expiry. When the queue runs empty, update
 * passes the bubble's removal to the map dispatcher.
 */
#include "client/things/text/statictext.h"

#include <algorithm>

#include "client/game/gameconfig.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tileworld.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "graphics/alignment.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/text/fontmanager.h"

namespace {

// Speak modes the bubble knows, by number.
constexpr uint8_t ModeSay = 1, ModeWhisper = 2, ModeYell = 3;

bool isYell(uint8_t mode)
{
    return mode == ModeYell || mode == 35 || mode == 43;
}

} // namespace

StaticText::StaticText()
{
    m_cachedText.setFont(g_gameConfig.getStaticTextFont());
    m_cachedText.setAlign(Fw::AlignCenter);
}

void StaticText::setFont(const std::string& fontName)
{
    m_cachedText.setFont(g_fonts.getFont(fontName));
}

bool StaticText::addMessage(const std::string& name, uint8_t mode, const std::string& text)
{
    if(!m_messages.empty()) {
        if(name != m_name || mode != m_mode)
            return false;
        // At the limit the oldest message makes room. The pending event was timed for that
        // message, so it is cancelled and cleared, which lets the end of this method schedule one
        // for the new front.
        if(m_messages.size() >= MaxMessages) {
            m_messages.pop_front();
            if(m_updateEvent) {
                m_updateEvent->cancel();
                m_updateEvent = nullptr;
            }
        }
    } else {
        m_name = name;
        m_mode = mode;
    }

    const ThingRules& rules = thingRules();
    // With, say, 60 ms per character and a minimum of 3000, 20 characters last 3000 ms and 100
    // last 6000. The doubling and halving below come after the minimum, so a halved duration can
    // fall under it.
    int64_t duration = std::max<int64_t>(int64_t(text.size()) * rules.staticDurationPerCharacter, rules.minStaticTextDuration);
    if(isYell(mode))
        duration *= 2;
    if(g_app.mustOptimize())
        duration /= 2;
    m_messages.push_back({text, g_clock.millis() + duration});
    compose();
    if(!m_updateEvent)
        scheduleUpdate();
    return true;
}

void StaticText::compose()
{
    static const Color speech(239, 239, 0), monster(254, 101, 0), npc(95, 247, 247);
    std::string text;
    switch(m_mode) {
        case ModeSay:
            text = m_name + " says:\n";
            m_color = speech;
            break;
        case ModeWhisper:
            text = m_name + " whispers:\n";
            m_color = speech;
            break;
        case ModeYell:
            text = m_name + " yells:\n";
            m_color = speech;
            break;
        // These modes show the bare messages, without a speaker line.
        case 9:
        case 34:
        case 35:
        case 43:
        case 44:
            m_color = monster;
            break;
        case 10:
        case 51:
            text = m_name + " says:\n";
            m_color = npc;
            break;
        // An unknown mode still shows its messages, in whatever colour was set before.
        default:
            g_logger.warningFormatted("Unknown speak type: {}", int(m_mode));
            break;
    }
    for(std::size_t i = 0; i < m_messages.size(); ++i) {
        if(i > 0)
            text += "\n";
        text += m_messages[i].text;
    }
    m_cachedText.setText(text);
    m_cachedText.wrap(WrapWidth);
}

void StaticText::scheduleUpdate()
{
    if(m_messages.empty())
        return;
    // The difference modulo 2^32, read as signed, turns negative for an overdue message, such as a
    // short one queued behind a longer one; the delay is then 0.
    const auto left = int32_t(uint32_t(m_messages.front().expireTime) - uint32_t(g_clock.millis()));
    auto self = std::static_pointer_cast<StaticText>(shared_from_this());
    m_updateEvent = g_dispatcher.scheduleEvent([self] { self->update(); }, std::max(left, 0));
}

void StaticText::cancelUpdate()
{
    if(m_updateEvent)
        m_updateEvent->cancel();
    m_updateEvent = nullptr;
}

void StaticText::update()
{
    // Cleared first because this event has fired, and addMessage schedules a new one only while
    // the pointer is null.
    m_updateEvent = nullptr;
    if(!m_messages.empty())
        m_messages.pop_front();
    if(m_messages.empty()) {
        auto self = std::static_pointer_cast<StaticText>(shared_from_this());
        g_mapDispatcher.addEvent([self] {
            if(const auto& remove = tileWorld().removeStaticText)
                remove(self);
        });
        return;
    }
    compose();
    scheduleUpdate();
}

Rect StaticText::textRect(const Point& dest, const Rect& parent) const
{
    const Size size = m_cachedText.getTextSize();
    const float scale = g_app.getStaticTextScale();
    // At scale 1, dest (100, 100) and a 60x14 text give left 100 + 20 - 30 = 90 and bottom 100 + 5
    // - 1 = 104: the rectangle spans 90..149 by 91..104, both ends included.
    const int left = dest.x + int(20 / scale) - size.width() / 2;
    const int bottom = dest.y + int(5 / scale) - 1;
    Rect rect(Point(left, bottom - size.height() + 1), Point(left + size.width() - 1, bottom));
    const bool parentIsNull = parent.width() == 0 && parent.height() == 0;
    if(scale != 1.0f || size.isNull() || parentIsNull)
        return rect;
    // Right and bottom are corrected before left and top, so a text larger than parent keeps its
    // start inside and overflows at the right or below.
    if(rect.right() > parent.right())
        rect.translate(parent.right() - rect.right(), 0);
    if(rect.bottom() > parent.bottom())
        rect.translate(0, parent.bottom() - rect.bottom());
    if(rect.left() < parent.left())
        rect.translate(parent.left() - rect.left(), 0);
    if(rect.top() < parent.top())
        rect.translate(0, parent.top() - rect.top());
    return rect;
}

void StaticText::drawText(const Point& dest, const Rect& parent)
{
    m_cachedText.draw(textRect(dest, parent), m_color);
}
