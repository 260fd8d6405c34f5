/*
 * Draws short texts that rise over the map, fade out and are removed after the configured
 * duration. Appearing starts the timer and schedules the removal; merging and drawing both read
 * that timer, so the position and opacity follow from the elapsed time alone and no state is
 * advanced per frame. While a text is young, a newer one of the same colour and font can be added
 * into it if both are whole numbers.
 */
#include "client/game/animatedtext.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/alignment.h"
#include "graphics/app/graphicalapplication.h"

namespace {

// Texts drift to the left as they rise.
constexpr auto DriftingTexts = Krv::GameFeature(34);

// The number a text shows: digits with at most a leading minus, within 64 bits.
std::optional<int64_t> wholeNumber(const std::string& text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // Parsing has to reach the end of the text: "-12" is a number, while "+5", "5 " and an empty
    // text are not.
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if(error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

float life() { return float(g_gameConfig.getAnimatedTextDuration()); }

} // namespace

AnimatedText::AnimatedText(const std::string& text, int paletteColor) : m_color(Color::from8bit(paletteColor))
{
    m_cachedText.setFont(g_gameConfig.getAnimatedTextFont());
    m_cachedText.setAlign(Fw::AlignLeft);
    m_cachedText.setText(text);
}

void AnimatedText::onAppear()
{
    m_animationTimer.restart();
    int duration = g_gameConfig.getAnimatedTextDuration();
    // Only the removal comes earlier; movement and fade keep using the full duration.
    if(g_app.mustOptimize())
        duration /= 2;
    // The event holds a shared pointer, which keeps the text alive until it is removed. The object
    // must already be owned by one when this runs.
    auto self = std::static_pointer_cast<AnimatedText>(shared_from_this());
    g_mapDispatcher.scheduleEvent([self] { g_map.removeAnimatedText(self); }, duration);
}

// Returns true when the newer text was absorbed. The timer is not restarted, so the sum keeps this
// text's position and removal time. With a duration of 1000 the window for merging is the first
// 400.
bool AnimatedText::merge(const AnimatedText& newer)
{
    if(m_color.rgba() != newer.m_color.rgba() || m_cachedText.getFont() != newer.m_cachedText.getFont())
        return false;
    if(float(m_animationTimer.ticksElapsed()) > life() / 2.5f)
        return false;
    const std::optional<int64_t> mine = wholeNumber(getText()), theirs = wholeNumber(newer.getText());
    int64_t sum = 0;
    // a sum beyond 64 bits is no number to show: the texts stay apart
    if(!mine || !theirs || __builtin_add_overflow(*mine, *theirs, &sum))
        return false;
    m_cachedText.setText(std::to_string(sum));
    return true;
}

void AnimatedText::drawText(const Point& dest, const Rect& visible)
{
    const Size size = m_cachedText.getTextSize();
    const float w = float(size.width()), h = float(size.height());
    const float duration = life();
    const auto t = float(m_animationTimer.ticksElapsed());
    const float s = g_app.getAnimatedTextScale();

    const float x0 = 24.0f / s - w * 0.5f + float(dest.x);
    int x = m_offset.x + int(x0);
    // At scale 1 the drift reaches 8 + 4 = 12 pixels to the left at the end of the duration, while
    // the text has risen 48.
    if(g_game.getFeature(DriftingTexts))
        x = m_offset.x + int(float(int(x0)) - (8.0f * s * t * t / (duration * duration) + 4.0f * s * t / duration));
    int y = m_offset.y + int(8.0f / s - 48.0f * s * t / duration + float(dest.y));

    // The last pixel lies inside the text, hence the minus one. A text that is only partly visible
    // is not drawn at all.
    const int right = x + size.width() - 1, bottom = y + size.height() - 1;
    if(!visible.contains(Point(x, y)) || !visible.contains(Point(right, bottom)))
        return;
    if(s != 1.0f) {
        // This amounts to x / s: at scale 2, 100 becomes 50. It follows the visibility test, which
        // uses the undivided position.
        x = int(float(x) - float(x) * (1.0f - 1.0f / s));
        y = int(float(y) - float(y) * (1.0f - 1.0f / s));
    }

    Color color = m_color;
    // With a duration of 1200 the fade starts at 1000, and at 1100 the opacity is 0.5. The lower
    // bound of zero covers a draw after the duration has passed.
    const float fadeStart = duration / 1.2f;
    if(t > fadeStart)
        color = Color(color.rF(), color.gF(), color.bF(), std::max(1.0f - (t - fadeStart) / (duration - fadeStart), 0.0f));
    m_cachedText.draw(Rect(x, y, int(w), int(h)), color);
}
