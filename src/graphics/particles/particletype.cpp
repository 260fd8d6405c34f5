/*
 * Fills a particle type from its descriptor node and gets its texture ready. load walks the
 * children in order, so where several tags set the same field the last one wins, and fields
 * without a tag keep their defaults. Colours and stops are checked against each other after the
 * walk, since either list may come first. The texture's set-up is queued at the very end, so a
 * type rejected by these checks queues nothing.
 */
#include "graphics/particles/particletype.h"

#include <cmath>
#include <sstream>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/text/stringutils.h"
#include "foundation/zrml/zrmlexception.h"
#include "foundation/zrml/zrmlnode.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/painter/graphics.h"
#include "graphics/painter/painter.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/texturemanager.h"

namespace {

// acos(-1) is pi, so 90 degrees become about 1.5708. The emitter hands the angles to std::cos and
// std::sin, which take radians.
const float DegreesToRadians = float(std::acos(-1.0) / 180.0);
const Color DefaultParticleColor(255, 255, 255, 128);

// Splits the node's text at white space and converts word by word, so "0 0.5 1" gives three
// floats. One bad word rejects the whole list. Empty text gives an empty list, which load treats
// like a missing tag for colours and stops, and which twoFloats refuses.
template<typename T>
std::vector<T> listOf(const ZRMLNode& node)
{
    std::vector<T> values;
    std::istringstream words(node.value<std::string>());
    for(std::string word; words >> word;) {
        T value;
        if(!zrml::castValue(word, value))
            throw ZRMLException(node, fmt::format("failed to cast node value '{}' to type '{}'", word, zrml::typeName<T>()));
        values.push_back(value);
    }
    return values;
}

std::pair<float, float> twoFloats(const ZRMLNode& node)
{
    const auto values = listOf<float>(node);
    if(values.size() != 2)
        throw ZRMLException(node, "expected two numbers");
    return {values[0], values[1]};
}

// The texture's OpenGL set-up belongs to the main thread.
void prepareTexture(const TexturePtr& texture)
{
    if(!g_graphics.isInitialized())
        return;
    // The event holds its own shared pointer, so the texture lives until the event has run even if
    // the particle type is gone by then.
    g_graphicsDispatcher.addEvent([texture] {
        texture->create();
        texture->setSmooth(true);
        texture->buildHardwareMipmaps();
    });
}

} // namespace

// A throw can leave fields partly set; importParticle stores the type only after this returns, so
// such a type is never registered.
void ParticleType::load(const ZRMLNodePtr& node)
{
    for(const ZRMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        // Setting both ends alike turns the range into a single value. Order matters: velocity 50
        // followed by max-velocity 80 gives 50 to 80, while the reverse order gives 50 to 50.
        auto both = [&](float& low, float& high, float scale = 1.0f) { low = high = child->value<float>() * scale; };
        auto one = [&](float& value, float scale = 1.0f) { value = child->value<float>() * scale; };
        const float deg = DegreesToRadians;

        if(tag == "name")
            name = child->value<std::string>();
        else if(tag == "position-radius")
            both(minPositionRadius, maxPositionRadius);
        else if(tag == "min-position-radius")
            one(minPositionRadius);
        else if(tag == "max-position-radius")
            one(maxPositionRadius);
        else if(tag == "position-angle")
            both(minPositionAngle, maxPositionAngle, deg);
        else if(tag == "min-position-angle")
            one(minPositionAngle, deg);
        else if(tag == "max-position-angle")
            one(maxPositionAngle, deg);
        else if(tag == "velocity")
            both(minVelocity, maxVelocity);
        else if(tag == "min-velocity")
            one(minVelocity);
        else if(tag == "max-velocity")
            one(maxVelocity);
        else if(tag == "velocity-angle")
            both(minVelocityAngle, maxVelocityAngle, deg);
        else if(tag == "min-velocity-angle")
            one(minVelocityAngle, deg);
        else if(tag == "max-velocity-angle")
            one(maxVelocityAngle, deg);
        else if(tag == "acceleration")
            both(minAcceleration, maxAcceleration);
        else if(tag == "min-acceleration")
            one(minAcceleration);
        else if(tag == "max-acceleration")
            one(maxAcceleration);
        else if(tag == "acceleration-angle")
            both(minAccelerationAngle, maxAccelerationAngle, deg);
        else if(tag == "min-acceleration-angle")
            one(minAccelerationAngle, deg);
        else if(tag == "max-acceleration-angle")
            one(maxAccelerationAngle, deg);
        else if(tag == "duration")
            both(minDuration, maxDuration);
        else if(tag == "min-duration")
            one(minDuration);
        else if(tag == "max-duration")
            one(maxDuration);
        else if(tag == "ignore-physics-after")
            one(ignorePhysicsAfter);
        else if(tag == "size")
            startSize = finalSize = child->value<Size>();
        else if(tag == "start-size")
            startSize = child->value<Size>();
        else if(tag == "final-size")
            finalSize = child->value<Size>();
        else if(tag == "random-size-multiplier")
            std::tie(minSizeMultiplier, maxSizeMultiplier) = twoFloats(*child);
        else if(tag == "colors")
            colors = listOf<Color>(*child);
        else if(tag == "colors-stops")
            colorsStops = listOf<float>(*child);
        else if(tag == "texture") {
            texture = g_textures.getTexture(stdext::resolve_path(child->value<std::string>(), child->source()), false);
            // static_pointer_cast checks nothing at run time, so isAnimatedTexture has to be asked
            // first. The null branch also clears the pointer that an earlier texture tag may have
            // set.
            animatedTexture = texture && texture->isAnimatedTexture() ? std::static_pointer_cast<AnimatedTexture>(texture)
                                                                      : nullptr;
        } else if(tag == "composition-mode") {
            // An unknown mode matches no case and leaves compositionMode as it was, without an
            // error.
            const auto mode = child->value<std::string>();
            if(mode == "normal")
                compositionMode = Fw::CompositionNormal;
            else if(mode == "multiply")
                compositionMode = Fw::CompositionMultiply;
            else if(mode == "addition")
                compositionMode = Fw::CompositionAddition;
        }
    }

    // The defaults go in before the sizes are compared, so one colour without stops passes, paired
    // with stop 0. Two colours without stops meet that single stop and throw.
    if(colors.empty())
        colors.push_back(DefaultParticleColor);
    if(colorsStops.empty())
        colorsStops.push_back(0);
    // Each colour needs its own stop. The loop that follows uses a negated comparison, so equal
    // stops such as "0 0.5 0.5" are refused, and so is NaN.
    if(colors.size() != colorsStops.size())
        throw stdext::exception("particle colors must be equal to colorstops-1");
    // Ageing divides by the distance between neighbouring stops.
    for(std::size_t i = 1; i < colorsStops.size(); ++i)
        if(!(colorsStops[i] > colorsStops[i - 1]))
            throw ZRMLException(*node, "particle colors-stops must increase");
    if(texture)
        prepareTexture(texture);
}
