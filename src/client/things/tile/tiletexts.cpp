/*
 * Gives a tile a text and a countdown, drawn one above the other. Both live in m_texts, which is
 * made on first use, and creating either label schedules the tile's entry in the map view's list.
 * The countdown is kept as an end time on g_clock, so it runs down without updates.
 */
#include <fmt/format.h>

#include "client/things/text/statictext.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "client/things/tile/tileworld.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"

namespace {

constexpr int MaxTimerMillis = 300000;

} // namespace

void Tile::listWithTexts()
{
    auto self = std::static_pointer_cast<Tile>(shared_from_this());
    // The captured pointer keeps the tile alive until the event runs. The map view is looked for
    // only then, not at the time of scheduling.
    g_dispatcher.scheduleEvent(
        [self] {
            const TileWorld& world = tileWorld();
            if(world.hasMapView && world.hasMapView() && world.addTileWithText)
                world.addTileWithText(self);
        },
        thingRules().serverBeat);
}

void Tile::setText(const std::string& text, const Color& color)
{
    if(!m_texts)
        m_texts = std::make_unique<Texts>();
    // Only a new label is listed; later calls just change its text and colour.
    if(!m_texts->text) {
        m_texts->text = std::make_shared<StaticText>();
        listWithTexts();
    }
    m_texts->text->setText(text);
    m_texts->text->setColor(color);
}

std::string Tile::getText() const
{
    return m_texts && m_texts->text ? m_texts->text->getText() : std::string();
}

void Tile::setTimer(int time, const Color& color)
{
    if(time > MaxTimerMillis) {
        g_logger.warning("Max tile timer value is 300000 (300s)!");
        return;
    }
    if(!m_texts)
        m_texts = std::make_unique<Texts>();
    m_texts->timerEnd = g_clock.millis() + time;
    if(!m_texts->timer) {
        m_texts->timer = std::make_shared<StaticText>();
        listWithTexts();
    }
    m_texts->timer->setColor(color);
}

// An expired timer gives 0, never a negative rest.
int Tile::getTimer() const
{
    if(!m_texts || !m_texts->timer)
        return 0;
    return int(std::max<int64_t>(m_texts->timerEnd - g_clock.millis(), 0));
}

void Tile::drawTexts(const Point& dest)
{
    if(!m_texts)
        return;
    const StaticTextPtr& ownText = m_texts->text;
    const StaticTextPtr& timer = m_texts->timer;
    const int64_t timerEnd = m_texts->timerEnd;
    int y = dest.y;
    const bool hasText = ownText && !ownText->getText().empty();
    const auto drawAt = [&dest](StaticText& text, int atY) {
        text.drawText(Point(dest.x, atY), Rect(Point(dest.x - 64, atY - 64), Point(dest.x + 63, atY + 63)));
    };
    const int64_t now = g_clock.millis();
    // With a text, the timer moves up by 8 and the text lands 16 below it, at dest.y + 8; either
    // one alone sits at dest.y. With 12340 ms left the label reads "12.3".
    if(timer && now < timerEnd) {
        if(hasText)
            y = dest.y - 8;
        timer->setText(fmt::format("{:.1f}", double(timerEnd - now) / 1000.0));
        drawAt(*timer, y);
        y += 16;
    }
    if(hasText)
        drawAt(*ownText, y);
}
