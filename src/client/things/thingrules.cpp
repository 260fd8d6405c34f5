/*
 * Holds one ThingRules, ThingWorld and TileWorld per process, each built on first call and
 * returned by reference.
 */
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

#include "client/things/tile/tileworld.h"

TileWorld& tileWorld()
{
    static TileWorld world;
    return world;
}
