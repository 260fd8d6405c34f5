/*
 * Turns a protobuf appearance message into the fields of a ThingType: the flags first, then the
 * frame groups, whose sprite ids are appended to one flat list, m_sprites. Each group notes where
 * its ids start and its own pattern shape. The type itself keeps a single shape, so groups that
 * differ are rewritten to a common one once all are read, and the phases of all groups count as
 * one run. Shapes and phase counts are checked before they are narrowed to a byte or used to size
 * the list, and a bad one throws.
 */
#include <algorithm>
#include <array>

#include "client/schemas/appearances.pb.h"
#include "client/things/appearancecontext.h"
#include "client/things/thingtype.h"
#include "foundation/text/exception.h"

using namespace Krv;
namespace pb = korvo::protobuf::appearances;

// Where one frame group's sprites start in the list, and its shape.
struct ThingType::AppearanceGroup
{
    // Index into m_sprites as the groups were appended; it no longer holds once
    // normalizeAppearancePatterns has replaced the list.
    std::size_t start;
    int patternX, patternY, patternZ, layers, phases;
};

namespace {

constexpr uint64_t MaxPhases = 255; // the phase count of a type is one byte

// Pattern counts and layers are bytes of the type and multiply into its sprite count: 0 would
// index before the group, more than 255 would not fit.
int checkedShape(uint32_t value, const char* what)
{
    if(value == 0 || value > 255)
        throw stdext::exception("a frame group has {} {}, not 1 to 255", value, what);
    return static_cast<int>(value);
}

} // namespace

void ThingType::unserializeAppearance(uint16_t clientId, ThingCategory category, const pb::Appearance& appearance,
                                      const AppearanceContext& context)
{
    m_null = false;
    m_id = clientId;
    m_category = category;
    m_name = appearance.name();
    m_description = appearance.description();
    applyAppearanceFlags(appearance.flags(), context.version);
    readAppearanceGroups(appearance, context);
    // One entry per phase, so this has to follow readAppearanceGroups, which sums the phases.
    m_textureData.resize(m_animationPhases);
}

void ThingType::readAppearanceGroups(const pb::Appearance& appearance, const AppearanceContext& context)
{
    std::vector<AppearanceGroup> groups;
    uint64_t phasesTotal = 0;
    m_animationPhases = 0;
    for(const pb::FrameGroup& group : appearance.frame_group()) {
        const pb::SpriteInfo& info = group.sprite_info();
        const pb::SpriteAnimation& animation = info.animation();
        const int patternX = checkedShape(info.pattern_width(), "pattern columns");
        const int patternY = checkedShape(info.pattern_height(), "pattern rows");
        const int patternZ = checkedShape(info.pattern_depth(), "pattern depths");
        const int layers = checkedShape(info.layers(), "layers");
        // Each group overwrites the shape of the type. With one group or equal groups that is the
        // final shape; otherwise normalizeAppearancePatterns replaces it with the maxima.
        m_numPatternX = static_cast<uint8_t>(patternX);
        m_numPatternY = static_cast<uint8_t>(patternY);
        m_numPatternZ = static_cast<uint8_t>(patternZ);
        m_layers = static_cast<uint8_t>(layers);
        m_opaque = info.is_opaque() ? 1 : 0;

        // A group without phase records still has one frame, so groups with 0 and 8 records make 9
        // phases.
        const uint64_t phases = std::max(animation.sprite_phase_size(), 1);
        phasesTotal += phases;
        // Tested on the wide sum, since the cast below would turn 256 into 0.
        if(phasesTotal > MaxPhases)
            throw stdext::exception("a thing type has more than 255 animation phases");
        m_animationPhases = static_cast<uint8_t>(phasesTotal);

        if(info.sprite_id_size() > 0 && context.findSheet && context.spriteSize > 0) {
            if(const SpriteSheetPtr sheet = context.findSheet(info.sprite_id(0))) {
                const Size pixels = sheet->getSpriteSize();
                // Pixels become sprite units: a sheet sprite of 64 x 32 with a spriteSize of 32
                // gives 2 x 1. Without a sheet m_size stays as it was.
                m_size = {pixels.width() / context.spriteSize, pixels.height() / context.spriteSize};
            }
        }

        // Five factors of at most 255 stay near 10^12, so the 64-bit product cannot overflow. The
        // size of the type is no factor here, as one id names a whole sheet sprite.
        const uint64_t count = uint64_t(patternX) * patternY * patternZ * layers * phases;
        const std::size_t start = m_sprites.size();
        checkSpriteCount(start + count);

        if(animation.sprite_phase_size() > 1) {
            auto animator = std::make_shared<Animator>();
            animator->unserializeAppearance(animation);
            if(group.fixed_frame_group() == pb::FIXED_FRAME_GROUP_OUTFIT_MOVING)
                m_animator = std::move(animator);
            else
                m_idleAnimator = std::move(animator);
        }

        // Slots the message gives no id for stay 0, and ids beyond the count are ignored, so the
        // list always fits the declared shape.
        m_sprites.resize(start + count, 0);
        const std::size_t given = std::min<std::size_t>(count, info.sprite_id_size());
        std::copy_n(info.sprite_id().begin(), given, m_sprites.begin() + static_cast<std::ptrdiff_t>(start));
        groups.push_back({start, patternX, patternY, patternZ, layers, static_cast<int>(phases)});
    }

    if(groups.size() > 1)
        normalizeAppearancePatterns(groups);
}

// Groups of one type may disagree on their patterns (an idle outfit has one direction, its
// walking group four); every group is widened to the largest shape, repeating its last pattern.
void ThingType::normalizeAppearancePatterns(const std::vector<AppearanceGroup>& groups)
{
    int maxX = 0, maxY = 0, maxZ = 0, maxLayers = 0;
    for(const auto& group : groups) {
        maxX = std::max(maxX, group.patternX);
        maxY = std::max(maxY, group.patternY);
        maxZ = std::max(maxZ, group.patternZ);
        maxLayers = std::max(maxLayers, group.layers);
    }
    const bool uniform = std::all_of(groups.begin(), groups.end(), [&](const AppearanceGroup& g) {
        return g.patternX == maxX && g.patternY == maxY && g.patternZ == maxZ && g.layers == maxLayers;
    });
    if(uniform)
        return;

    // The maxima may come from different groups, so the widened list is checked anew.
    const uint64_t frame = uint64_t(maxX) * maxY * maxZ * maxLayers;
    // An idle group with 1 direction and 1 phase and a walking group with 4 directions and 8
    // phases hold 1 + 32 ids; widened, a frame has 4 and the total is 4 + 32 = 36.
    uint64_t total = 0;
    for(const auto& group : groups)
        total += frame * uint64_t(group.phases);
    checkSpriteCount(total);

    std::vector<uint32_t> sprites;
    sprites.reserve(static_cast<std::size_t>(total));
    for(const auto& g : groups)
        for(int phase = 0; phase < g.phases; ++phase)
            for(int z = 0; z < maxZ; ++z)
                for(int y = 0; y < maxY; ++y)
                    for(int x = 0; x < maxX; ++x)
                        for(int layer = 0; layer < maxLayers; ++layer) {
                            // The layer runs fastest, then x, y, z and phase, all in the group's
                            // own shape. With 4 columns, 1 row, 1 depth and 2 layers, phase 1, x
                            // 2, layer 1 gives (1 * 4 + 2) * 2 + 1 = 13. The min calls repeat the
                            // last pattern: with one column, every x reads column 0.
                            const std::size_t index =
                                (((std::size_t(std::min(z, g.patternZ - 1)) + std::size_t(g.patternZ) * phase) * g.patternY
                                  + std::min(y, g.patternY - 1)) * g.patternX + std::min(x, g.patternX - 1)) * g.layers
                                + std::min(layer, g.layers - 1);
                            sprites.push_back(m_sprites[g.start + index]);
                        }
    m_sprites = std::move(sprites);
    m_numPatternX = static_cast<uint8_t>(maxX);
    m_numPatternY = static_cast<uint8_t>(maxY);
    m_numPatternZ = static_cast<uint8_t>(maxZ);
    m_layers = static_cast<uint8_t>(maxLayers);
}
