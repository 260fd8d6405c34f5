/*
 * Writes feature bits behind a range check, whose throw is shared with the inline getFeature.
 */
#include "client/game/gamefeatures.h"

#include <stdexcept>

void GameFeatures::refuse()
{
    throw std::out_of_range("invalid bitset position");
}

void GameFeatures::setFeature(Krv::GameFeature feature, bool enabled)
{
    if(feature >= Krv::LastGameFeature)
        refuse();
    m_features[feature] = enabled;
}
