#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "graphics/geometry.h"

class PlatformWindow;

// Named mouse cursors and the stack that widgets and scripts push them on. The shown cursor is
// the top of the stack, else "default", else the platform's own. Processing thread.
class Mouse
{
public:
    void loadCursors(const std::string& file);
    void addCursor(const std::string& name, const std::string& file, const Point& hotSpot);
    bool pushCursor(const std::string& name);
    void popCursor(const std::string& name);
    int getCursorId(const std::string& name) const;
    bool isCursorChanged() const { return !m_cursorStack.empty(); }
    void setUseNativeCursor(bool use) { m_useNativeCursor = use; }
    bool isUsingNativeCursor() const { return m_useNativeCursor; }
    // With no button (0): whether any button is held.
    bool isPressed(uint8_t button = 0) const;
    void clearCursors() { m_cursors.clear(); }

    // Tests put a window of their own in; null means the program's window.
    void setWindow(PlatformWindow* window) { m_window = window; }

private:
    PlatformWindow& window() const;
    void showTopOrDefault();

    std::unordered_map<std::string, int> m_cursors;
    std::deque<int> m_cursorStack;
    bool m_useNativeCursor{false};
    PlatformWindow* m_window{nullptr};
};

extern Mouse g_mouse;
