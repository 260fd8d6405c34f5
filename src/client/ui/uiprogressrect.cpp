/*
 * Runs a timer from the clock and paints its percentage as up to five triangles around the centre
 * of the padding rectangle. start() notes the time and calls update(), which works out the elapsed
 * time afresh, tells the script and schedules its own next step until the duration is reached.
 * stop() cancels a pending step and freezes the elapsed time. Handlers may stop, restart or
 * destroy the widget in the middle of a step, so update() checks the state again after calling
 * them.
 */
#include "client/ui/uiprogressrect.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"

void UIProgressRect::setPercent(float percent)
{
    percent = std::clamp(percent, 0.0f, 100.0f);
    if(percent == m_percent)
        return;
    m_percent = percent;
    repaint();
}

void UIProgressRect::stop()
{
    if(const ScheduledEventPtr pending = m_updateEvent.lock())
        pending->cancel();
    m_updateEvent.reset();
    if(m_running) {
        m_running = false;
        // The frozen value is that of the last step, not of this moment. The minimum covers a
        // duration that was shortened during the run.
        m_elapsed = std::min(m_elapsed, m_duration);
    }
}

void UIProgressRect::start()
{
    // Cancels the step of an earlier run, which would otherwise go on beside the new one.
    stop();
    // A zero duration finishes within this call: the script gets both callbacks, and neither the
    // running state nor a scheduled step is involved.
    if(m_duration == 0) {
        setPercent(100.0f);
        if(m_showTime)
            setText("");
        callLuaField("onProgressUpdate", m_percent, 0, 0);
        callLuaField("onProgressFinish");
        return;
    }
    m_running = true;
    m_startTime = g_clock.millis();
    m_elapsed = 0;
    setPercent(0.0f);
    if(m_showTime)
        setText("");
    // The first step runs directly, so onProgressUpdate arrives before start() returns.
    update();
}

uint32_t UIProgressRect::elapsedNow() const
{
    // Clamped in 64 bits: a clock that went back gives 0, and a late step gives exactly the
    // duration, so the value fits uint32_t.
    return uint32_t(std::clamp<int64_t>(g_clock.millis() - m_startTime, 0, m_duration));
}

uint32_t UIProgressRect::getTimeElapsed() const
{
    // While running this reads the clock, so it is more recent than the m_elapsed of the last
    // step.
    return m_running ? elapsedNow() : std::min(m_elapsed, m_duration);
}

void UIProgressRect::update()
{
    // A destroyed widget stops at its next step and lets the step's reference go.
    if(isDestroyed())
        stop();
    if(!m_running)
        return;
    m_elapsed = elapsedNow();
    // in floating point: elapsed * 100 overflows 32 bits for timers of about 12 hours
    setPercent(m_duration == 0 ? 100.0f : float(double(m_elapsed) * 100.0 / m_duration));
    // Cannot wrap below zero, because elapsedNow() never exceeds the duration.
    const uint32_t remaining = m_duration - m_elapsed;
    showRemaining();
    callLuaField("onProgressUpdate", m_percent, remaining, m_elapsed);
    // The handler may have destroyed or stopped the timer, or started it again with a step of
    // its own.
    if(isDestroyed())
        stop();
    // A live event here means the handler called start(), which scheduled its own step. Going on
    // would set up a second chain of steps.
    if(!m_running || !m_updateEvent.expired())
        return;
    if(m_elapsed < m_duration) {
        const auto widget = std::static_pointer_cast<UIProgressRect>(self());
        m_updateEvent = g_dispatcher.scheduleEvent(
            [widget] {
                // The reference can still point to the event being run, and update() would then
                // take it for a handler's restart and schedule nothing further.
                widget->m_updateEvent.reset();
                widget->update();
            },
            UpdateInterval);
        return;
    }
    // Stops before the final callback, so a handler that calls start() there keeps its new run.
    stop();
    callLuaField("onProgressFinish");
}

std::string UIProgressRect::timeText(uint32_t remainingMillis)
{
    if(remainingMillis == 0)
        return {};
    const float seconds = float(remainingMillis) / 1000.0f;
    // The limits are tested before rounding, so 9960 ms shows as "10.0s" and 999 ms as "1.00s".
    if(seconds >= 10.0f)
        return fmt::format("{:.0f}s", seconds);
    if(seconds >= 1.0f)
        return fmt::format("{:.1f}s", seconds);
    return fmt::format("{:.2f}s", seconds);
}

void UIProgressRect::showRemaining()
{
    // The minimum keeps the unsigned subtraction from wrapping when the duration was lowered below
    // the elapsed time.
    if(m_showTime)
        setText(timeText(m_duration - std::min(m_elapsed, m_duration)));
}

// Hiding clears the text at once; showing writes it at once only during a run, and otherwise
// leaves it to the next start.
void UIProgressRect::showTime(bool show)
{
    if(show == m_showTime)
        return;
    m_showTime = show;
    if(!show)
        setText("");
    else if(m_running)
        showRemaining();
}

void UIProgressRect::showProgress(bool show)
{
    if(show == m_showProgress)
        return;
    m_showProgress = show;
    repaint();
}

void UIProgressRect::setPercentReverse(bool reverse)
{
    if(reverse == m_percentReverse)
        return;
    m_percentReverse = reverse;
    repaint();
}

void UIProgressRect::fillPieces()
{
    const Rect r = getPaddingRect();
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const Point c((x1 + x2) / 2, (y1 + y2) / 2);
    struct Piece
    {
        // Percentages of the full turn. The corners lie at 12.5, 37.5, 62.5 and 87.5, so each
        // piece follows one straight side and forms a single triangle with the centre.
        float start, end;
        Point from, to;
        int length;
        // Gives the border point that lies offset pixels from the piece's first corner, in its own
        // direction of travel.
        Point (*at)(const Piece&, int offset);
    };
    // the border clockwise from the top centre
    const std::array<Piece, 5> pieces{{
        {0.0f, 12.5f, {c.x, y1}, {x2 + 1, y1}, x2 - (x2 - x1) / 2 - x1,
         [](const Piece& p, int o) { return Point(p.from.x + o, p.from.y); }},
        {12.5f, 37.5f, {x2 + 1, y1}, {x2 + 1, y2 + 1}, y2 - y1,
         [](const Piece& p, int o) { return Point(p.from.x, p.from.y + o); }},
        {37.5f, 62.5f, {x2 + 1, y2 + 1}, {x1, y2 + 1}, x2 - x1,
         [](const Piece& p, int o) { return Point(p.from.x - o, p.from.y); }},
        {62.5f, 87.5f, {x1, y2 + 1}, {x1, y1}, y2 - y1,
         [](const Piece& p, int o) { return Point(p.from.x, p.from.y - o); }},
        {87.5f, 100.0f, {x1, y1}, {c.x, y1}, (x2 - x1) / 2,
         [](const Piece& p, int o) { return Point(p.from.x + o, p.from.y); }},
    }};
    const Color& color = getBackgroundColor();
    const float q = m_percent;
    for(const Piece& p : pieces) {
        const float span = p.end - p.start;
        // Reversed, the colour covers the share already passed: nothing at 0, everything at 100.
        if(m_percentReverse) {
            if(p.end <= q)
                g_drawPool.addFilledTriangle(c, p.from, p.to, color);
            else if(q > p.start)
                g_drawPool.addFilledTriangle(c, p.from, p.at(p, int(p.length * (q - p.start) / span)), color);
        } else {
            // Otherwise it covers the share still to come. At 25 percent the first piece is
            // skipped, the second starts int(12.5) / 25 = 0.48 along its side and the other three
            // are whole. Within a piece the edge moves in whole percents.
            if(p.start >= q)
                g_drawPool.addFilledTriangle(c, p.from, p.to, color);
            else if(q < p.end)
                g_drawPool.addFilledTriangle(c, p.at(p, int(p.length * float(int(q - p.start)) / span)), p.to,
                                             color);
        }
    }
}

void UIProgressRect::drawSelf(DrawPoolType drawPane)
{
    if(drawPane != DrawPoolType::FOREGROUND || !g_drawPool.getCurrentPool())
        return;
    // The background colour serves the wipe, so no background layer is drawn; the image and the
    // overlays go on top.
    if(m_showProgress)
        fillPieces();
    drawImageLayer();
    drawOverlayLayers();
}

void UIProgressRect::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
    // A duration key only stores the length, and a percent key holds until start() sets it back to
    // 0.
    for(const ZRMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        if(tag == "percent")
            setPercent(node->value<float>());
        else if(tag == "duration")
            setDuration(node->value<uint32_t>());
        else if(tag == "show-time")
            showTime(node->value<bool>());
        else if(tag == "show-progress")
            showProgress(node->value<bool>());
        else if(tag == "percent-reverse")
            setPercentReverse(node->value<bool>());
    }
}
