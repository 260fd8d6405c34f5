// Server events that feed windows: trades with players and NPCs, text and list editors, modal
// dialogs, the quest log and the outfit window.
#include "client/game/game.h"
#include "client/game/attachedeffect.h"
#include "client/lua/gameevents.h"

void Game::processOwnTrade(const std::string& name, const std::vector<ItemPtr>& items)
{
    // Nothing of the trade is kept in Game: name and items go straight to the script handlers, and
    // the other side's offer arrives as an event of its own.
    callGameEvent("onOwnTrade", name, items);
}

void Game::processCounterTrade(const std::string& name, const std::vector<ItemPtr>& items)
{
    callGameEvent("onCounterTrade", name, items);
}

void Game::processCloseTrade() { callGameEvent("onCloseTrade"); }

void Game::processOpenNpcTrade(const NpcTradeItems& items) { callGameEvent("onOpenNpcTrade", items); }

void Game::processPlayerGoods(uint64_t money, const std::vector<std::tuple<ItemPtr, uint16_t>>& goods)
{
    // The money and the goods travel in one event, so handlers get both from the same update.
    callGameEvent("onPlayerGoods", money, goods);
}

void Game::processCloseNpcTrade() { callGameEvent("onCloseNpcTrade"); }

void Game::processEditText(uint32_t id, uint16_t itemId, uint16_t maxLength, const std::string& text,
                           const std::string& writer, const std::string& date)
{
    callGameEvent("onEditText", id, itemId, maxLength, text, writer, date);
}

void Game::processEditList(uint32_t id, uint8_t kind, const std::string& text) { callGameEvent("onEditList", id, kind, text); }

void Game::processModalDialog(uint32_t id, const std::string& title, const std::string& message, const DialogEntries& buttons,
                              uint8_t enterButton, uint8_t escapeButton, const DialogEntries& choices, bool priority)
{
    // The argument order is the contract with the script handlers; changing it here means changing
    // each handler of onModalDialog.
    callGameEvent("onModalDialog", id, title, message, buttons, enterButton, escapeButton, choices, priority);
}

void Game::processQuestLog(const std::vector<std::tuple<uint16_t, std::string, bool>>& quests)
{
    callGameEvent("onQuestLog", quests);
}

void Game::processQuestLine(uint16_t questId, const std::vector<std::tuple<std::string, std::string, uint16_t>>& missions)
{
    callGameEvent("onQuestLine", questId, missions);
}

void Game::processOpenOutfitWindow(const Outfit& current, const OutfitEntries& outfits, const MountEntries& mounts,
                                   const std::array<NamedIds, 5>& lists)
{
    // The window shows the outfit on a creature of its own, wearing the player's effects.
    const auto preview = std::make_shared<Creature>();
    preview->setDirection(Krv::South);
    preview->setOutfit(current);
    if(m_localPlayer) {
        // Each effect is cloned, so the preview and the player do not share effect objects and the
        // window can change its own. Without a local player the preview has just the outfit.
        for(const AttachedEffectPtr& effect : m_localPlayer->getAttachedEffects())
            preview->attachEffect(effect->clone());
    }
    // Stays null when the mount feature is off, and handlers of the event then receive no mount
    // creature.
    CreaturePtr mount;
    if(getFeature(Krv::GamePlayerMounts)) {
        Outfit mountOutfit;
        // The mount is shown as a separate creature: its outfit takes the current outfit's mount
        // id as its own id in the creature category.
        mountOutfit.setCategory(Krv::ThingCategoryCreature);
        mountOutfit.setId(current.getMount());
        mount = std::make_shared<Creature>();
        mount->setDirection(Krv::South);
        mount->setOutfit(mountOutfit);
    }
    // The five lists are passed as separate arguments, in array order. The fixed array size and
    // this call have to change together.
    callGameEvent("onOpenOutfitWindow", preview, outfits, mount, mounts, lists[0], lists[1], lists[2], lists[3], lists[4]);
}
