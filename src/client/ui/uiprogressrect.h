#pragma once

#include <cstdint>
#include <string>

#include "foundation/dispatch/scheduledevent.h"
#include "foundation/zrml/zrmlnode.h"
#include "ui/uiwidget.h"

// A percentage shown as a clock-like wipe in the background colour; it can run as a timer that
// updates every 100 ms, shows the remaining time as its text and tells its script as it goes
// ("onProgressUpdate" with percent, remaining and elapsed milliseconds, then "onProgressFinish").
class UIProgressRect : public UIWidget
{
public:
    ~UIProgressRect() override { stop(); }

    void drawSelf(DrawPoolType drawPane) override;

    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void setDuration(uint32_t millis) { m_duration = millis; }
    uint32_t getDuration() const { return m_duration; }
    void start();
    void stop();
    void showTime(bool show);
    void showProgress(bool show);
    void setPercentReverse(bool reverse);
    bool isPercentReverse() const { return m_percentReverse; }
    uint32_t getTimeElapsed() const;

    // "12s", "2.5s", "0.90s"; 0 gives the empty text.
    static std::string timeText(uint32_t remainingMillis);

    // The keys "percent", "duration", "show-time", "show-progress" and "percent-reverse", read
    // after the widget's own style.
    void parseCustomStyle(const ZRMLNodePtr& styleNode) override;

private:
    static constexpr int UpdateInterval = 100;

    void update();
    void showRemaining();
    uint32_t elapsedNow() const;
    void fillPieces();

    float m_percent{0.0f};
    // The dispatcher owns the pending step, and the step owns the widget: a running timer that
    // scripts let go still counts to its end.
    std::weak_ptr<ScheduledEvent> m_updateEvent;
    uint32_t m_duration{0};
    uint32_t m_elapsed{0};
    int64_t m_startTime{0};
    bool m_showTime{true};
    bool m_showProgress{true};
    bool m_running{false};
    bool m_percentReverse{false};
};
