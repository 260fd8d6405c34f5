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
    if(!m_text) {
        m_text = std::make_shared<StaticText>();
        listWithTexts();
    }
    m_text->setText(text);
    m_text->setColor(color);
}

std::string Tile::getText() const
{
    return m_text ? m_text->getText() : std::string();
}

void Tile::setTimer(int time, const Color& color)
{
    if(time > MaxTimerMillis) {
        g_logger.warning("Max tile timer value is 300000 (300s)!");
        return;
    }
    m_timerEnd = g_clock.millis() + time;
    if(!m_timer) {
        m_timer = std::make_shared<StaticText>();
        listWithTexts();
    }
    m_timer->setColor(color);
}

int Tile::getTimer() const
{
    if(!m_timer)
        return 0;
    return int(std::max<int64_t>(m_timerEnd - g_clock.millis(), 0));
}

void Tile::drawTexts(const Point& dest)
{
    int y = dest.y;
    const bool hasText = m_text && !m_text->getText().empty();
    const auto drawAt = [&dest](StaticText& text, int atY) {
        text.drawText(Point(dest.x, atY), Rect(Point(dest.x - 64, atY - 64), Point(dest.x + 63, atY + 63)));
    };
    const int64_t now = g_clock.millis();
    if(m_timer && now < m_timerEnd) {
        if(hasText)
            y = dest.y - 8;
        m_timer->setText(fmt::format("{:.1f}", double(m_timerEnd - now) / 1000.0));
        drawAt(*m_timer, y);
        y += 16;
    }
    if(hasText)
        drawAt(*m_text, y);
}
