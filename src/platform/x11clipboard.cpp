/*
 * Exchanges text with other X11 clients through the CLIPBOARD selection, where the owner keeps the
 * text and hands it over on request. Copying stores the text in m_owned and claims the selection;
 * handleEvent then serves requests until another client takes over. Pasting asks the current owner
 * to write its text into a property of our window and waits for the notice. The display and atoms
 * must be set by init first; until then copying and pasting do nothing.
 */
#include "platform/x11clipboard.h"

#include <chrono>

#include <poll.h>
#include <X11/Xatom.h>

#include "foundation/log/logger.h"
#include "foundation/text/unicode.h"

namespace {

// Applies to each conversion. getText may try two, so an owner that never answers holds it up for
// both.
constexpr auto ConversionTimeout = std::chrono::milliseconds(1000);

} // namespace

void X11Clipboard::init(Display* display, Window window)
{
    m_display = display;
    m_window = window;
    m_clipboard = XInternAtom(display, "CLIPBOARD", False);
    m_targets = XInternAtom(display, "TARGETS", False);
    m_utf8 = XInternAtom(display, "UTF8_STRING", False);
    m_text = XInternAtom(display, "TEXT", False);
    m_incr = XInternAtom(display, "INCR", False);
    // The property on our own window into which owners write converted text.
    m_transfer = XInternAtom(display, "KORVO_CLIPBOARD", False);
}

std::string X11Clipboard::filterLatin1(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for(const char c : text) {
        // Unsigned, because a plain char may be negative above 127 and would then count as a
        // control character. "a\x01b\x85" becomes "ab", while 127 is kept.
        const auto code = static_cast<unsigned char>(c);
        const bool control = code < 32 && c != '\t' && c != '\n' && c != '\r';
        if(!control && (code < 128 || code > 159))
            kept += c;
    }
    return kept;
}

// Asks the server rather than trusting m_owned, which stays filled until the SelectionClear event
// has been handled.
bool X11Clipboard::ownsSelection() const
{
    return XGetSelectionOwner(m_display, m_clipboard) == m_window;
}

void X11Clipboard::setText(std::string_view latin1)
{
    if(!m_display)
        return;
    m_owned = latin1;
    XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
    // XSetSelectionOwner reports no result, so the claim is confirmed by reading the owner back; a
    // failed one leaves no text behind.
    if(!ownsSelection())
        m_owned.clear();
    XFlush(m_display);
}

std::string X11Clipboard::getText()
{
    if(!m_display)
        return {};
    // Our own text comes back as another client's would: through the same filter.
    if(ownsSelection())
        return filterLatin1(m_owned);

    std::string bytes;
    Atom type = None;
    // UTF-8 is tried first and plain STRING only if that is refused, times out or comes back as
    // another type.
    if(convert(m_utf8, bytes, type) && type == m_utf8) {
        try {
            return stdext::utf8_to_latin1(bytes);
        } catch(const std::exception&) {
            return {}; // not UTF-8 after all: nothing we can paste
        }
    }
    if(convert(XA_STRING, bytes, type) && type == XA_STRING)
        return filterLatin1(bytes);
    return {};
}

bool X11Clipboard::convert(Atom target, std::string& bytes, Atom& type)
{
    // Removes leftovers of an earlier transfer, so that they cannot be read as this answer.
    XDeleteProperty(m_display, m_window, m_transfer);
    XConvertSelection(m_display, m_clipboard, target, m_transfer, m_window, CurrentTime);
    XFlush(m_display);

    const auto deadline = std::chrono::steady_clock::now() + ConversionTimeout;
    XEvent event;
    // Takes only SelectionNotify for our window out of the queue; other events stay there for the
    // window's event loop.
    while(!XCheckTypedWindowEvent(m_display, m_window, SelectionNotify, &event)) {
        if(std::chrono::steady_clock::now() >= deadline)
            return false;
        // Sleeps until the connection has data or 10 ms pass, so the deadline is checked regularly
        // without spinning.
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&fd, 1, 10);
    }
    if(event.xselection.property == None)
        return false;

    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Up to 16 MB (the length counts 32-bit units); a longer paste is cut there.
    if(XGetWindowProperty(m_display, m_window, m_transfer, 0, 1 << 22, True, AnyPropertyType, &type, &format,
                          &count, &remaining, &data) != Success)
        return false;
    // An INCR property announces a transfer in pieces and holds no text itself; clearing the type
    // makes the conversion fail.
    if(type == m_incr) {
        g_logger.debug("Clipboard text sent in increments is not supported");
        type = None;
    } else if(data && format == 8) {
        // With format 8 the count is in bytes. Other formats leave the caller's string untouched.
        bytes.assign(reinterpret_cast<const char*>(data), count);
    }
    if(data)
        XFree(data);
    return type != None;
}

// X11Window offers each event here first and stops when this returns true. A SelectionNotify that
// arrives after convert gave up is not claimed.
bool X11Clipboard::handleEvent(const XEvent& event)
{
    if(event.type == SelectionClear && event.xselectionclear.selection == m_clipboard) {
        m_owned.clear();
        return true;
    }
    if(event.type == SelectionRequest && event.xselectionrequest.selection == m_clipboard) {
        answerRequest(event.xselectionrequest);
        return true;
    }
    return false;
}

// Stores the data in the requestor's property first and sends the notice afterwards, so the data
// is there when the client looks. A refusal is sent too, with property None, to spare the client a
// wait.
void X11Clipboard::answerRequest(const XSelectionRequestEvent& request)
{
    // Clients from before ICCCM 2 name no property: the target then serves as one.
    const Atom property = request.property == None ? request.target : request.property;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = property;

    // Texts beyond one request would need the incremental protocol; refuse them instead.
    const std::size_t maxBytes = static_cast<std::size_t>(XMaxRequestSize(m_display)) * 4 - 256;
    if(request.target == m_targets) {
        // Format 32 data is passed to Xlib as longs, which Atom matches; the final 4 counts atoms,
        // not bytes.
        const Atom targets[] = {m_targets, m_utf8, XA_STRING, m_text};
        XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 4);
    } else {
        std::string payload;
        Atom type = None;
        if(request.target == m_utf8) {
            payload = stdext::latin1_to_utf8(m_owned);
            type = m_utf8;
        } else if(request.target == XA_STRING || request.target == m_text) {
            // TEXT leaves the encoding to the owner, so the reply's type names the one used:
            // STRING, which is Latin-1.
            payload = m_owned;
            type = XA_STRING;
        }
        // Measured after conversion, as Latin-1 bytes above 127 take two in UTF-8. A maximum
        // request of 65535 units allows 65535 * 4 - 256 = 261884 bytes. Unknown targets still have
        // type None and are refused here.
        if(type != None && payload.size() <= maxBytes)
            XChangeProperty(m_display, request.requestor, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(payload.data()), static_cast<int>(payload.size()));
        else
            reply.property = None;
    }
    // With an empty event mask the server delivers the event to the client that created the
    // requestor window.
    XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_display);
}
