/*
 * Chooses the one thing of a tile to highlight and marks it yellow. updateSelectedThing stores the
 * choice as an index into m_things, and markSelected colours that entry while a selection type is
 * set. The index is tested against the stack before each use, since -1 stands for no choice and
 * the stack may have shrunk.
 */
#include "client/game/creature/creature.h"
#include "client/things/tile/tile.h"

namespace {

const Color SelectedColor(1.0f, 1.0f, 0.0f, 1.0f);

} // namespace

void Tile::select(TileSelectType selectType)
{
    m_selectType = selectType;
    // Only the unfiltered mode picks anew here; with another mode the index left by the last
    // updateSelectedThing is marked.
    if(selectType == TileSelectNoFilter && !m_things.empty())
        updateSelectedThing(TileSelectNoFilter);
    if(m_selectedIndex >= 0 && std::size_t(m_selectedIndex) < m_things.size())
        m_things[std::size_t(m_selectedIndex)]->setMarked(SelectedColor);
}

void Tile::unselect()
{
    m_selectType = TileSelectNone;
    unmarkSelected();
}

void Tile::markSelected()
{
    if(m_selectType != TileSelectNone && m_selectedIndex >= 0 && std::size_t(m_selectedIndex) < m_things.size())
        m_things[std::size_t(m_selectedIndex)]->setMarked(SelectedColor);
}

// A creature always wins. Otherwise the flags pick one layer to search, common before bottom
// before top, and a layer that yields nothing does not hand over to the next.
bool Tile::updateSelectedThing(TileSelectType mode)
{
    m_selectedIndex = -1;
    if(hasFlag(TileFlagHasCreature))
        if(const CreaturePtr creature = getTopCreature()) {
            m_selectedIndex = int8_t(getThingStackPos(creature));
            markSelected();
            return true;
        }

    const bool any = mode == TileSelectNoFilter;
    const int last = int(m_things.size()) - 1;
    int chosen = -1;
    if(hasFlag(TileFlagHasCommonItem)) {
        for(int i = 0; i <= last && chosen < 0; ++i) {
            const Thing& thing = *m_things[std::size_t(i)];
            if(thing.isCreature())
                continue;
            const ThingType* type = thing.getThingType().get();
            if(Thing::isCommonType(type) && thing.canDrawAs(type)
               && (any || !type->isIgnoreLook() || type->isUsable() || thing.hasLight()))
                chosen = i;
        }
    } else if(hasFlag(TileFlagHasBottomItem)) {
        for(int i = last; i >= 0 && chosen < 0; --i) {
            const Thing& thing = *m_things[std::size_t(i)];
            if(thing.isOnBottom() && thing.canDraw() && (any || (!thing.isIgnoreLook() && !thing.isFluidContainer())))
                chosen = i;
        }
    } else if(hasFlag(TileFlagHasTopItem)) {
        // Searched from the end of the stack, and the first thing that is not a top item ends the
        // search.
        for(int i = last; i >= 0 && chosen < 0; --i) {
            const Thing& thing = *m_things[std::size_t(i)];
            if(!thing.isOnTop())
                break;
            const ThingTypePtr& type = thing.getThingType();
            if(thing.canDraw() && (any || (!thing.isIgnoreLook() && type && type->hasLensHelp())))
                chosen = i;
        }
    }

    if(chosen < 0 && !any)
        return false;
    // Without a filter the last thing stands in when none qualified. On an empty stack last is -1,
    // so nothing is marked though the result is true.
    m_selectedIndex = int8_t(chosen >= 0 ? chosen : last);
    markSelected();
    return true;
}
