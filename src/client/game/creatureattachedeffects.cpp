/*
 * Adjusts a creature when an effect is attached or detached. Attaching passes the creature's
 * direction and mounted state to the effect; the deferred step then lends the creature the look of
 * a transform effect. The creature's own outfit waits in the effect until detaching puts it back.
 */
#include "client/game/attachedeffectaccess.h"
#include "client/game/creature.h"

void Creature::onAttachEffect(AttachedEffectAccess& effect)
{
    if(effect.isDisableWalkAnimation())
        setDisableWalkAnimation(true);
    if(const ThingTypePtr& type = effect.getThingType()) {
        const Krv::ThingCategory category = type->getCategory();
        if(category == Krv::ThingCategoryCreature || category == Krv::ThingCategoryMissile)
            effect.setDirection(m_direction);
    }
    // Runs after the category test, so the pattern direction wins when both apply.
    if(effect.hasDirTextures())
        effect.setDirection(m_patternDirection);
    effect.setOwnerMounted(isMounted());
}

void Creature::onAttachEffectDeferred(AttachedEffectAccess& effect)
{
    const ThingTypePtr& type = effect.getThingType();
    // A creature already wearing a lent look is left alone, so a lent look is never saved as its
    // own. An effect refused here keeps its saved outfit untouched, and detaching restores nothing
    // while that category is invalid.
    if(!effect.isTransform() || !type || m_outfit.isTemporary())
        return;
    effect.savedOutfit() = m_outfit;
    Outfit lent = m_outfit;
    lent.setTemporary(true);
    lent.setCategory(type->getCategory());
    if(type->getCategory() == Krv::ThingCategoryCreature)
        lent.setId(type->getId());
    else
        lent.setAuxId(type->getId());
    setOutfit(lent, true);
}

void Creature::onDetachEffect(AttachedEffectAccess& effect)
{
    if(effect.isDisableWalkAnimation())
        setDisableWalkAnimation(false);
    if(effect.isTransform() && effect.savedOutfit().getCategory() != Krv::ThingInvalidCategory)
        setOutfit(effect.savedOutfit(), true);
}
