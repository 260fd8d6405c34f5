#include "client/game/gamefeatures.h"

#include <stdexcept>

namespace {

void checkFeature(Krv::GameFeature feature)
{
    if(feature >= Krv::LastGameFeature)
        throw std::out_of_range("invalid bitset position");
}

} // namespace

bool GameFeatures::getFeature(Krv::GameFeature feature) const
{
    checkFeature(feature);
    return m_features[feature];
}

void GameFeatures::setFeature(Krv::GameFeature feature, bool enabled)
{
    checkFeature(feature);
    m_features[feature] = enabled;
}
