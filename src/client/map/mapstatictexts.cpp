// The map's speech bubbles and scripts' fixed texts. Like the floating texts they change only in
// tasks of the map dispatcher, on the thread that records their drawing.
#include <algorithm>

#include "client/map/map.h"
#include "client/things/text/statictext.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/app/graphicalapplication.h"

void Map::addStaticText(const StaticTextPtr& text, const Position& pos)
{
    if(!text || !g_app.isDrawingTexts())
        return;
    g_mapDispatcher.addEvent([this, text, pos] { placeStaticText(text, pos); });
}

void Map::placeStaticText(const StaticTextPtr& text, const Position& pos)
{
    // a bubble of the same speaker and mode at the place takes the new message (an empty one
    // when the new text has none)
    const std::string message = text->getMessages().empty() ? std::string() : text->getMessages().back().text;
    for(const StaticTextPtr& other : m_staticTexts)
        if(other->getPosition() == pos && other->addMessage(text->getName(), text->getMessageMode(), message))
            return;
    text->setPosition(pos);
    m_staticTexts.push_back(text);
}

bool Map::removeStaticText(const StaticTextPtr& text)
{
    const auto found = std::find(m_staticTexts.begin(), m_staticTexts.end(), text);
    if(found == m_staticTexts.end())
        return false;
    m_staticTexts.erase(found);
    return true;
}

void Map::eraseScriptTexts(const std::function<bool(const Position&)>& where)
{
    std::erase_if(m_staticTexts, [&](const StaticTextPtr& text) {
        return text->getMessageMode() == 0 && where(text->getPosition());
    });
}

void Map::cleanTexts()
{
    m_animatedTexts.clear();
    for(const StaticTextPtr& text : m_staticTexts)
        text->cancelUpdate();
    m_staticTexts.clear();
}
