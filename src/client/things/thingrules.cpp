#include "client/things/thingrules.h"

ThingRules& thingRules()
{
    static ThingRules rules;
    return rules;
}
