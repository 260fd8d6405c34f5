#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"

class ZRMLNode;

// A named kind of particle from a "zrps" descriptor: how particles start, move, age and look.
struct ParticleType
{
    // Throws stdext::exception (ZRMLException) on a value that cannot be used.
    void load(const std::shared_ptr<ZRMLNode>& node);

    std::string name;
    std::vector<Color> colors;
    std::vector<float> colorsStops;
    TexturePtr texture;
    AnimatedTexturePtr animatedTexture;
    int compositionMode{0};
    Size startSize{32, 32};
    Size finalSize{32, 32};
    float minSizeMultiplier{1}, maxSizeMultiplier{1};
    float minPositionRadius{0}, maxPositionRadius{3};
    float minPositionAngle{0}, maxPositionAngle{360};
    float minVelocity{32}, maxVelocity{64};
    float minVelocityAngle{0}, maxVelocityAngle{360};
    float minAcceleration{32}, maxAcceleration{64};
    float minAccelerationAngle{0}, maxAccelerationAngle{360};
    float minDuration{0}, maxDuration{10};
    float ignorePhysicsAfter{-1};
};

using ParticleTypePtr = std::shared_ptr<ParticleType>;
