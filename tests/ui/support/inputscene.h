#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"
#include "platform/platformwindow.h"
#include "ui/uimanager.h"

// The window's own event composition, the part the X11 layer calls for each native event.
struct WindowInput : PlatformWindow
{
    using PlatformWindow::fireMouseMove;
    using PlatformWindow::fireMouseWheel;
    using PlatformWindow::pressMouseButton;
    using PlatformWindow::releaseMouseButton;
    using PlatformWindow::setModifiers;
};

// The window's input goes to g_ui as the application delivers it, over an 800 x 600 root; the
// pointer starts and ends away from every widget.
inline void routeWindowInput()
{
    g_window.setInputEventCallback([](const InputEvent& event) { g_ui.inputEvent(event); });
    g_ui.resize(Size(800, 600));
    (g_window.*(&WindowInput::fireMouseMove))(Point(799, 599));
}

inline void stopWindowInput()
{
    (g_window.*(&WindowInput::fireMouseMove))(Point(799, 599));
    g_window.setInputEventCallback(nullptr);
}

// Script helpers for the input tests: box(id, parent, x, y, w, h) makes a widget under the parent
// (the root when nil) whose handlers note what they hear; answers['id event'] = true makes that
// handler report the event handled; take() gives the notes so far, joined by "; ".
inline constexpr const char* InputSceneScript = R"(
    notes = {}
    answers = {}
    function note(text) table.insert(notes, text) end
    function take() local t = table.concat(notes, '; ') notes = {} return t end
    local function at(p) return p.x .. ',' .. p.y end
    function watch(w)
        local id = w:getId()
        local function answer(event) return answers[id .. ' ' .. event] == true end
        w.onMousePress = function(self, pos) note(id .. ' press ' .. at(pos)) return answer('press') end
        w.onMouseRelease = function(self) note(id .. ' release') return answer('release') end
        w.onClick = function(self) note(id .. ' click') return answer('click') end
        w.onHoverChange = function(self, hovered) note(id .. ' hover ' .. tostring(hovered)) end
        w.onMouseWheel = function(self, pos, direction) note(id .. ' wheel ' .. direction) return answer('wheel') end
        w.onDragEnter = function(self, pos) note(id .. ' dragEnter ' .. at(pos)) return answer('dragEnter') end
        w.onDragLeave = function(self, target) note(id .. ' dragLeave ' .. (target and target:getId() or 'nil')) return answer('dragLeave') end
        w.onDrop = function(self, dragged, pos) note(id .. ' drop ' .. dragged:getId() .. ' ' .. at(pos)) return answer('drop') end
        w.onKeyPress = function(self, key, modifiers, ticks) note(id .. ' keyPress ' .. ticks) return answer('keyPress') end
    end
    function box(id, parent, x, y, width, height)
        local w = UIWidget.create()
        w:setId(id)
        ;(parent or g_ui.getRootWidget()):addChild(w)
        w:setRect({x = x, y = y, width = width, height = height})
        watch(w)
        _G[id] = w
        return w
    end
)";

// One step of an input sequence: "move X Y", "press", "release", "wheel", "key ..." (auto-repeat
// ticks for a made event, a key name for the X server), "poll" or "lua CODE"; steps are separated
// by "; ".
struct InputStep
{
    std::string verb;
    std::string rest;
};

inline std::vector<InputStep> parseSteps(std::string_view steps)
{
    std::vector<InputStep> parsed;
    while(!steps.empty()) {
        const std::size_t end = steps.find("; ");
        const std::string_view step = steps.substr(0, end);
        const std::size_t space = step.find(' ');
        parsed.push_back({std::string(step.substr(0, space)),
                          space == std::string_view::npos ? std::string() : std::string(step.substr(space + 1))});
        steps = end == std::string_view::npos ? std::string_view() : steps.substr(end + 2);
    }
    return parsed;
}

// Performs a pointer step ("move X Y", "press", "release", "wheel") as the window makes it;
// false for the other verbs, and for a move without two numbers.
inline bool performPointerStep(const InputStep& step)
{
    if(step.verb == "move") {
        Point to;
        if(std::sscanf(step.rest.c_str(), "%d %d", &to.x, &to.y) != 2)
            return false;
        (g_window.*(&WindowInput::fireMouseMove))(to);
    } else if(step.verb == "press")
        (g_window.*(&WindowInput::pressMouseButton))(Fw::MouseLeftButton);
    else if(step.verb == "release")
        (g_window.*(&WindowInput::releaseMouseButton))(Fw::MouseLeftButton);
    else if(step.verb == "wheel")
        (g_window.*(&WindowInput::fireMouseWheel))(Fw::MouseWheelDown);
    else
        return false;
    return true;
}

// A table row: the widgets, what the user does, and what the handlers heard.
struct InputCase
{
    const char* name;
    std::string scene;
    const char* steps;
    const char* heard;
};
