// Mouse cursors and the window icon of the X11 window.
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

#include <absl/container/flat_hash_map.h>

#include "foundation/log/logger.h"
#include "graphics/image/image.h"
#include "platform/x11window.h"

namespace {

// Xcursor and _NET_WM_ICON both want ARGB words; Xcursor's with premultiplied alpha.
uint32_t argb(const uint8_t* rgba, bool premultiply)
{
    uint32_t r = rgba[0], g = rgba[1], b = rgba[2];
    const uint32_t a = rgba[3];
    if(premultiply) {
        // Integer division rounds down: a red of 200 at alpha 128 becomes 25600 / 255 = 100. Alpha
        // 255 leaves colours unchanged and alpha 0 makes them black.
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    return a << 24 | r << 16 | g << 8 | b;
}

// Maps a cursor name to a shape of the X cursor font. The match is exact and case-sensitive, and
// an unlisted name gives the ordinary left arrow.
unsigned int fontCursorShape(const std::string& name)
{
    static const absl::flat_hash_map<std::string, unsigned int> shapes{
        {"horizontal", XC_sb_h_double_arrow}, {"sizewe", XC_sb_h_double_arrow},
        {"vertical", XC_sb_v_double_arrow},   {"sizens", XC_sb_v_double_arrow},
        {"diagonal1", XC_top_left_corner},    {"sizenwse", XC_top_left_corner},
        {"diagonal2", XC_top_right_corner},   {"sizenesw", XC_top_right_corner},
        {"move", XC_fleur},                   {"sizeall", XC_fleur},
        {"text", XC_xterm},                   {"ibeam", XC_xterm},
        {"textselect", XC_xterm},             {"hand", XC_hand2},
        {"pointer", XC_hand2},                {"link", XC_hand2},
        {"linkselect", XC_hand2},             {"cross", XC_crosshair},
        {"precision", XC_crosshair},          {"precisionselect", XC_crosshair},
        {"wait", XC_watch},                   {"hourglass", XC_watch},
        {"no", XC_X_cursor},                  {"forbidden", XC_X_cursor},
        {"unavailable", XC_X_cursor},         {"help", XC_question_arrow},
        {"appstarting", XC_watch},            {"uparrow", XC_sb_up_arrow},
    };
    const auto it = shapes.find(name);
    return it == shapes.end() ? XC_left_ptr : it->second;
}

} // namespace

// Returns the new cursor's id, or -1 when the image or one of its frames cannot be used. The
// checks run before an id is taken, so a rejected image uses none up.
int X11Window::createMouseCursor(const ImagePtr& image, const Point& hotSpot)
{
    if(!image || image->getBpp() != 4)
        return -1;
    std::vector<std::pair<ImagePtr, int>> frames;
    for(const auto& [frame, delay] : image->getFrames())
        frames.emplace_back(frame, delay);
    // A still image becomes a single frame; its delay of 0 is never read, as animateCursor skips
    // cursors with fewer than two frames.
    if(frames.empty())
        frames.emplace_back(image, 0);
    for(const auto& frame : frames) {
        if(!frame.first || frame.first->getBpp() != 4 || frame.first->getSize().isEmpty()) {
            g_logger.error("Failed to create colored cursor");
            return -1;
        }
    }
    // Scripts ask from the processing thread: the id is handed out now, the cursor made on the
    // main thread, before any later request to select it.
    const int id = m_nextCursorId++;
    // The task holds its own image pointers, so the frames outlive the caller's.
    onMainThread([this, id, hotSpot, frames = std::move(frames)] { buildCursor(id, hotSpot, frames); });
    return id;
}

void X11Window::buildCursor(int id, const Point& hotSpot, const std::vector<std::pair<ImagePtr, int>>& frames)
{
    if(!m_display)
        return;
    // Grows the table before any frame is made. If building then fails, the id already handed out
    // refers to an empty entry, which setMouseCursor ignores.
    if(m_cursors.size() <= static_cast<std::size_t>(id))
        m_cursors.resize(static_cast<std::size_t>(id) + 1);
    CursorEntry entry;
    for(const auto& [frame, delay] : frames) {
        XcursorImage* native = XcursorImageCreate(frame->getWidth(), frame->getHeight());
        if(!native) {
            // Cursors made for earlier frames belong only to the local entry so far and would leak
            // without this.
            for(const Cursor made : entry.frames)
                XFreeCursor(m_display, made);
            g_logger.error("Failed to create colored cursor");
            return;
        }
        // Keeps the hot spot inside the frame: (40, -3) on a 32 by 32 image becomes (31, 0). The
        // upper bound must not fall below 0, hence the check for empty frames in
        // createMouseCursor.
        native->xhot = static_cast<XcursorDim>(std::clamp(hotSpot.x, 0, frame->getWidth() - 1));
        native->yhot = static_cast<XcursorDim>(std::clamp(hotSpot.y, 0, frame->getHeight() - 1));
        const std::size_t pixels = std::size_t(frame->getWidth()) * frame->getHeight();
        for(std::size_t i = 0; i < pixels; ++i)
            native->pixels[i] = argb(frame->getPixels().data() + i * 4, true);
        // Frames and delays grow together, so one index serves both in animateCursor.
        entry.frames.push_back(XcursorImageLoadCursor(m_display, native));
        entry.delays.push_back(delay);
        // The loaded cursor lives on the server and no longer needs the client-side image.
        XcursorImageDestroy(native);
    }
    // Stored only once all frames exist, so a partly built animation can never be selected.
    m_cursors[id] = std::move(entry);
}

// Brings the window in line with the cursor fields. Hiding wins over the chosen cursor but does
// not forget it, so showMouse brings the same one back. With neither, the window takes its
// parent's cursor.
void X11Window::applyCursor()
{
    if(!m_window)
        return;
    if(m_mouseHidden)
        XDefineCursor(m_display, m_window, m_blankCursor);
    else if(m_currentCursor)
        XDefineCursor(m_display, m_window, m_currentCursor);
    else
        XUndefineCursor(m_display, m_window);
    XFlush(m_display);
}

void X11Window::showMouse()
{
    onMainThread([this] {
        m_mouseHidden = false;
        applyCursor();
    });
}

void X11Window::hideMouse()
{
    onMainThread([this] {
        m_mouseHidden = true;
        applyCursor();
    });
}

// Selecting a cursor also shows a hidden mouse. An unknown id, or one whose building failed,
// changes nothing, not even the hidden state.
void X11Window::setMouseCursor(int cursorId)
{
    onMainThread([this, cursorId] {
        if(cursorId < 0 || cursorId >= static_cast<int>(m_cursors.size()) || m_cursors[cursorId].frames.empty())
            return;
        const CursorEntry& entry = m_cursors[cursorId];
        m_selectedCursor = cursorId;
        // Must be reset with the selection: a frame number left from a longer animation could lie
        // beyond this entry's delays.
        m_cursorFrame = 0;
        m_currentCursor = entry.frames.front();
        if(entry.frames.size() > 1)
            m_cursorTimer.restart();
        m_mouseHidden = false;
        applyCursor();
    });
}

// Goes back to the parent's cursor. The built cursors and the last system cursor stay allocated,
// so their ids remain usable. When no cursor is set it returns early and a hidden mouse stays
// hidden.
void X11Window::restoreMouseCursor()
{
    onMainThread([this] {
        m_selectedCursor = -1;
        if(!m_currentCursor)
            return;
        m_currentCursor = 0;
        m_mouseHidden = false;
        applyCursor();
    });
}

void X11Window::setSystemCursor(const std::string& name)
{
    onMainThread([this, name] {
        if(!m_display)
            return;
        const Cursor cursor = XCreateFontCursor(m_display, fontCursorShape(name));
        if(!cursor)
            return;
        // Only the last system cursor is kept; the one before it is no longer shown.
        if(m_systemCursor && m_systemCursor != cursor)
            XFreeCursor(m_display, m_systemCursor);
        m_systemCursor = cursor;
        // Ends any animation; otherwise animateCursor would soon replace the system cursor with
        // the next frame.
        m_selectedCursor = -1;
        m_currentCursor = cursor;
        m_mouseHidden = false;
        applyCursor();
    });
}

// Called on every poll of the window. Moves on by at most one frame per call, so a late poll
// delays the animation instead of skipping frames.
void X11Window::animateCursor()
{
    if(m_selectedCursor < 0 || m_selectedCursor >= static_cast<int>(m_cursors.size()))
        return;
    const CursorEntry& entry = m_cursors[m_selectedCursor];
    // Each frame has its own delay: with delays 100 and 50, the first stays for at least 100 ticks
    // and the second for at least 50.
    if(entry.frames.size() < 2 || m_cursorTimer.ticksElapsed() < entry.delays[m_cursorFrame])
        return;
    m_cursorTimer.restart();
    // Wraps to the first frame after the last: with 3 frames, (2 + 1) % 3 is 0.
    m_cursorFrame = (m_cursorFrame + 1) % static_cast<int>(entry.frames.size());
    m_currentCursor = entry.frames[m_cursorFrame];
    // While the mouse is hidden the frames still advance, but applyCursor keeps the blank cursor
    // on the window.
    applyCursor();
}

// Publishes the image as the window's _NET_WM_ICON property, replacing the icon set before. A file
// that fails to load or lacks four channels is logged and leaves the current icon in place.
void X11Window::setIcon(const std::string& iconFile)
{
    onMainThread([this, iconFile] {
        const ImagePtr image = Image::load(iconFile);
        if(!image) {
            g_logger.traceError("unable to load icon file {}", iconFile);
            return;
        }
        if(image->getBpp() != 4) {
            g_logger.error("The app icon must have 4 channels");
            return;
        }
        if(!m_window)
            return;
        // Format-32 property data is an array of longs, whatever their width.
        std::vector<unsigned long> data;
        // The property starts with width and height, followed by the pixels: a 32 by 32 icon takes
        // 2 + 1024 = 1026 elements.
        data.reserve(2 + std::size_t(image->getWidth()) * image->getHeight());
        data.push_back(static_cast<unsigned long>(image->getWidth()));
        data.push_back(static_cast<unsigned long>(image->getHeight()));
        const std::size_t pixels = std::size_t(image->getWidth()) * image->getHeight();
        for(std::size_t i = 0; i < pixels; ++i)
            data.push_back(argb(image->getPixels().data() + i * 4, false));
        // The last argument counts elements, not bytes; Xlib sends 32 bits of each long.
        XChangeProperty(m_display, m_window, m_netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        XFlush(m_display);
    });
}
