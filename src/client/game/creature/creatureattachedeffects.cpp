/*
 * Lets attached effects block the creature's walk animation, take its facing when attached, and
 * lend it another outfit until they are detached.
 */
#include "client/game/attachedeffect.h"
#include "client/game/creature/creature.h"

void Creature::onAttachEffect(const AttachedEffectPtr& effect)
{
    if(effect->isDisabledWalkAnimation())
        setDisableWalkAnimation(true);
    if(const ThingType* type = effect->getThingType()) {
        const Krv::ThingCategory category = type->getCategory();
        if(category == Krv::ThingCategoryCreature || category == Krv::ThingCategoryMissile)
            effect->setDirection(m_direction);
    }
    if(effect->hasDirTextures())
        effect->setDirection(m_patternDirection);
    effect->setOwnerMounted(isMounted());
}

void Creature::onAttachEffectDeferred(const AttachedEffectPtr& effect)
{
    const ThingType* type = effect->getThingType();
    // A creature already wearing a temporary outfit keeps it, so a second transform never saves a
    // lent look as the one to restore.
    if(!effect->isTransform() || !type || m_outfit.isTemporary())
        return;
    effect->setSavedOutfit(m_outfit);
    Outfit lent = m_outfit;
    lent.setTemporary(true);
    lent.setCategory(type->getCategory());
    if(type->getCategory() == Krv::ThingCategoryCreature)
        lent.setId(type->getId());
    else
        lent.setAuxId(type->getId());
    setOutfit(lent, true);
}

void Creature::onDetachEffect(const AttachedEffectPtr& effect)
{
    if(effect->isDisabledWalkAnimation())
        setDisableWalkAnimation(false);
    // An effect that was refused its transform has no outfit of this creature to give back; the
    // category check keeps an empty one from being put on.
    if(effect->isTransform() && effect->getSavedOutfit().getCategory() != Krv::ThingInvalidCategory)
        setOutfit(effect->getSavedOutfit(), true);
}
