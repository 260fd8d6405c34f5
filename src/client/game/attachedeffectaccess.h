#pragma once

#include "client/game/outfit.h"
#include "client/things/thingenums.h"
#include "client/things/thingtype.h"

// What a creature reads and changes of an effect attached to it, with the effect's own names:
// the attached effect answers these for its creature owner's hooks.
class AttachedEffectAccess
{
public:
    virtual ~AttachedEffectAccess() = default;

    virtual bool isDisableWalkAnimation() const = 0;
    // Not drawn: it lends its thing type to the owner's outfit instead.
    virtual bool isTransform() const = 0;
    virtual const ThingTypePtr& getThingType() const = 0;
    virtual bool hasDirTextures() const = 0;
    virtual void setDirection(Krv::Direction direction) = 0;
    // Tells this effect and its nested ones whether the owner rides.
    virtual void setOwnerMounted(bool mounted) = 0;
    // The owner's outfit while a transform is applied; category none otherwise.
    virtual Outfit& savedOutfit() = 0;
};
