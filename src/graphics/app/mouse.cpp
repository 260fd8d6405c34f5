/*
 * Loads cursor images through the platform window, keeps the ids it returns under their names, and
 * stacks those ids for temporary changes. pushCursor() looks a name up and shows it at once, while
 * popCursor() takes an entry off and lets showTopOrDefault() pick the next one. The stack holds
 * ids, not names, so clearing the map leaves pushed entries in place.
 */
#include "graphics/app/mouse.h"

#include <algorithm>

#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/stringutils.h"
#include "foundation/zrml/zrmldocument.h"
#include "platform/platformwindow.h"

PlatformWindow& Mouse::window() const
{
    return m_window ? *m_window : g_window;
}

void Mouse::loadCursors(const std::string& file)
{
    try {
        const ZRMLDocumentPtr document = ZRMLDocument::parse(ResourceManager::guessFilePath(file, "zrml"));
        const ZRMLNodePtr cursors = document->at("Cursors");
        for(const ZRMLNodePtr& cursor : cursors->children()) {
            const auto hotSpot = cursor->valueAt<Point>("hot-spot");
            const ZRMLNodePtr image = cursor->at("image");
            addCursor(cursor->tag(), stdext::resolve_path(image->value<std::string>(), image->source()), hotSpot);
        }
        if(const auto it = m_cursors.find("default"); it != m_cursors.end())
            window().setMouseCursor(it->second);
    } catch(const stdext::exception& e) {
        // Cursors added before the failure stay registered.
        g_logger.errorFormatted("Unable to load cursors file: {}", e.what());
    }
}

void Mouse::addCursor(const std::string& name, const std::string& file, const Point& hotSpot)
{
    const int id = window().loadMouseCursor(file, hotSpot);
    // On a failed load the name keeps the id it had before, if any.
    if(id < 0) {
        g_logger.errorFormatted("Unable to load cursor {}", name);
        return;
    }
    m_cursors[name] = id;
}

bool Mouse::pushCursor(const std::string& name)
{
    const auto it = m_cursors.find(name);
    // An unknown name pushes nothing, so a caller that gets false has no entry to pop.
    if(it == m_cursors.end())
        return false;
    window().setMouseCursor(it->second);
    m_cursorStack.push_back(it->second);
    return true;
}

void Mouse::popCursor(const std::string& name)
{
    if(m_cursorStack.empty())
        return;
    // An empty or unregistered name takes off the top entry; a registered one takes off its latest
    // push, or nothing when it is not stacked.
    const auto known = name.empty() ? m_cursors.end() : m_cursors.find(name);
    if(known != m_cursors.end()) {
        const auto last = std::find(m_cursorStack.rbegin(), m_cursorStack.rend(), known->second);
        if(last == m_cursorStack.rend())
            return;
        // base() of a reverse iterator lies one past its element, hence the next(): for ids 3, 5,
        // 3 and a name with id 3, the last 3 goes.
        m_cursorStack.erase(std::next(last).base());
    } else
        m_cursorStack.pop_back();
    showTopOrDefault();
}

void Mouse::showTopOrDefault()
{
    if(!m_cursorStack.empty())
        window().setMouseCursor(m_cursorStack.back());
    else if(const auto it = m_cursors.find("default"); it != m_cursors.end())
        window().setMouseCursor(it->second);
    else
        window().restoreMouseCursor();
}

int Mouse::getCursorId(const std::string& name) const
{
    const auto it = m_cursors.find(name);
    return it == m_cursors.end() ? -1 : it->second;
}

bool Mouse::isPressed(uint8_t button) const
{
    return window().isMouseButtonPressed(button);
}
