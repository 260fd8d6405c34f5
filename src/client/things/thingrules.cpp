#include "client/things/thingrules.h"

ThingRules& thingRules()
{
    static ThingRules rules;
    return rules;
}

#include "client/things/thingworld.h"

ThingWorld& thingWorld()
{
    static ThingWorld world;
    return world;
}
