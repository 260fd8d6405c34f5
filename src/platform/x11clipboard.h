#pragma once

#include <string>
#include <string_view>

#include <X11/Xlib.h>

// The CLIPBOARD selection of one window. Texts are Latin-1 here and UTF-8 (or Latin-1 STRING)
// between clients. Main thread only, like every Xlib call of the window.
class X11Clipboard
{
public:
    void init(Display* display, Window window);

    // Takes the selection; other clients then ask this window for the text.
    void setText(std::string_view latin1);
    // Asks the owner for the text and waits for the answer (at most about a second).
    std::string getText();

    // Answers requests for our text; true when the event was one of the selection's.
    bool handleEvent(const XEvent& event);

    // Drops the control characters below 32 (but tab, line feed and carriage return) and 128 to 159.
    static std::string filterLatin1(std::string_view text);

private:
    bool ownsSelection() const;
    // One conversion round trip; false when the owner refused or did not answer in time.
    bool convert(Atom target, std::string& bytes, Atom& type);
    void answerRequest(const XSelectionRequestEvent& request);

    Display* m_display{nullptr};
    Window m_window{0};
    Atom m_clipboard{0}, m_targets{0}, m_utf8{0}, m_text{0}, m_incr{0}, m_transfer{0};
    std::string m_owned; // our text while we own the selection
};
