// The map's floating texts. They change only in tasks of the map dispatcher, which runs on the
// thread that records the texts' drawing.
#include <algorithm>

#include "client/game/animatedtext.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/app/graphicalapplication.h"

namespace {

// The pixels a text stacks below a young one at its position, and the lowest a stack reaches:
// texts that come faster than they rise share that place.
constexpr int StackStep = 12;

} // namespace

void Map::addAnimatedText(const AnimatedTextPtr& text, const Position& pos)
{
    if(!text || !g_app.isDrawingTexts())
        return;
    g_mapDispatcher.addEvent([this, text, pos] { placeAnimatedText(text, pos); });
}

void Map::placeAnimatedText(const AnimatedTextPtr& text, const Position& pos)
{
    AnimatedTextPtr last;
    bool merged = false;
    for(const AnimatedTextPtr& other : m_animatedTexts) {
        if(other->getPosition() != pos)
            continue;
        if(other->merge(*text)) {
            merged = true;
            break;
        }
        last = other;
    }
    if(!merged) {
        if(last) {
            const float life = g_gameConfig.getAnimatedTextDuration();
            const auto age = float(last->getAge());
            Point offset = last->getOffset();
            if(age < life / 4)
                offset.y += int(float(StackStep) - age * 48 / life);
            offset.y = std::min(offset.y, StackStep);
            text->setOffset(offset);
        }
        m_animatedTexts.push_back(text);
    }
    // a merged text starts too; its removal finds nothing to take away
    text->setPosition(pos);
    text->onAppear();
}

bool Map::removeAnimatedText(const AnimatedTextPtr& text)
{
    const auto found = std::find(m_animatedTexts.begin(), m_animatedTexts.end(), text);
    if(found == m_animatedTexts.end())
        return false;
    m_animatedTexts.erase(found);
    return true;
}
