// Reading one record of the binary thing-type file.
#include <algorithm>

#include "client/things/assetversion.h"
#include "client/things/thingtype.h"
#include "foundation/text/exception.h"
#include "foundation/resources/filestream.h"

using namespace Krv;

namespace {

// The limit counts repeated attributes too. The 255th one throws, so a stream that has lost its
// place cannot keep the loop running.
constexpr int MaxAttributes = 254;

// Older files number their attributes differently; this maps a file byte to a ThingAttr.
uint8_t translateAttribute(uint8_t attr, uint16_t clientVersion)
{
    // Here 16 has a meaning of its own and higher bytes sit one above their ThingAttr: 17 becomes
    // 16 and 36 becomes 35. The bytes 16, 254 and 35 are picked out first, because the last line
    // would make them 16, 253 and 34.
    if(clientVersion >= 1000) {
        if(attr == 16)
            return ThingAttrNoMoveAnimation;
        if(attr == 254)
            return ThingAttrUsable;
        if(attr == 35)
            return ThingAttrDefaultAction;
        return attr > 16 ? attr - 1 : attr;
    }
    if(clientVersion >= 860)
        return attr;
    // The same scheme with 8 as the extra number: 9 becomes 8, while 0 to 7 stay.
    if(clientVersion >= 780) {
        if(attr == 8)
            return ThingAttrChargeable;
        return attr > 8 ? attr - 1 : attr;
    }
    if(clientVersion >= 755)
        return attr == 23 ? uint8_t(ThingAttrFloorChange) : attr;
    if(clientVersion >= 740) {
        // Bytes 1 to 15 move up by one, so 15 becomes 16. The switch sees only bytes outside that
        // range, and those it does not list, such as 0 and 21, keep their number.
        if(attr >= 1 && attr <= 15)
            ++attr;
        else {
            switch(attr) {
                case 16: attr = ThingAttrLight; break;
                case 17: attr = ThingAttrFloorChange; break;
                case 18: attr = ThingAttrFullGround; break;
                case 19: attr = ThingAttrElevation; break;
                case 20: attr = ThingAttrDisplacement; break;
                case 22: attr = ThingAttrMinimapColor; break;
                case 23: attr = ThingAttrRotateable; break;
                case 24: attr = ThingAttrLyingCorpse; break;
                case 25: attr = ThingAttrHangable; break;
                case 26: attr = ThingAttrHookSouth; break;
                case 27: attr = ThingAttrHookEast; break;
                case 28: attr = ThingAttrAnimateAlways; break;
                default: break;
            }
        }
        // The two attributes trade places, judged by the number after the step above and not by
        // the file byte. Returning at once keeps the second test from undoing the first.
        if(attr == ThingAttrForceUse)
            return ThingAttrMultiUse;
        if(attr == ThingAttrMultiUse)
            return ThingAttrForceUse;
        return attr;
    }
    return attr;
}

} // namespace

// A record carries no length, so each read must take exactly the bytes that the version put there;
// one byte too many or too few shifts every later type. The category is set before the frame
// groups are read because their layout depends on it, and the textures are sized last because the
// phase count comes from those groups.
void ThingType::unserialize(uint16_t clientId, ThingCategory category, FileStream& fin, const AssetVersion& version)
{
    m_null = false;
    m_id = clientId;
    m_category = category;
    readAttributes(fin, version);
    readFrameGroups(fin, version);
    m_textureData.resize(m_animationPhases);
}

void ThingType::readAttributes(FileStream& fin, const AssetVersion& version)
{
    int count = 0;
    uint8_t attr = ThingAttrLast;
    for(;;) {
        const uint8_t byte = fin.getU8();
        // The end marker is compared as the raw byte, since translation may change its number.
        if(byte == ThingAttrLast)
            return;
        ++count;
        attr = translateAttribute(byte, version.clientVersion);
        if(count > MaxAttributes)
            throw stdext::exception("corrupt data (id: {}, category: {}, count: {}, lastAttr: {})", m_id,
                                    int(m_category), count, int(attr));
        // The flag is set for every attribute, with or without data. When one is repeated the flag
        // stays and the later data replaces the earlier.
        m_flags |= thingAttrToFlag(static_cast<ThingAttr>(attr));
        readAttributeData(static_cast<ThingAttr>(attr), fin, version);
    }
}

// Takes the translated attribute, so one switch serves all versions. Attributes that reach the
// default case are plain flags without bytes in the file.
void ThingType::readAttributeData(ThingAttr attr, FileStream& fin, const AssetVersion& version)
{
    switch(attr) {
        case ThingAttrGround: m_groundSpeed = fin.getU16(); break;
        case ThingAttrWritable:
        case ThingAttrWritableOnce: m_maxTextLength = fin.getU16(); break;
        case ThingAttrLight:
            // The file stores 16 bits for values that are kept in 8, here and in the cases below.
            // Both bytes must be read, and only the low one is kept: 300 would become 44.
            m_light.intensity = static_cast<uint8_t>(fin.getU16());
            m_light.color = static_cast<uint8_t>(fin.getU16());
            break;
        case ThingAttrDisplacement:
            // Older layouts have no bytes for the offset, so nothing is read for them and a fixed
            // 8, 8 applies. With the signed feature a stored 65528 means -8.
            if(version.clientVersion >= 755) {
                const uint16_t x = fin.getU16();
                const uint16_t y = fin.getU16();
                if(version.has(GameSignedDisplacement))
                    m_displacement = {int16_t(x), int16_t(y)};
                else
                    m_displacement = {x, y};
            } else
                m_displacement = {8, 8};
            break;
        case ThingAttrElevation: m_elevation = static_cast<uint8_t>(fin.getU16()); break;
        case ThingAttrMinimapColor: m_minimapColor = static_cast<uint8_t>(fin.getU16()); break;
        case ThingAttrLensHelp: m_lensHelp = static_cast<uint8_t>(fin.getU16()); break;
        case ThingAttrCloth: m_clothSlot = static_cast<uint8_t>(fin.getU16()); break;
        case ThingAttrMarket:
            m_market.category = static_cast<uint8_t>(fin.getU16());
            m_market.tradeAs = fin.getU16();
            m_market.showAs = fin.getU16();
            m_market.name = fin.getString();
            m_market.restrictVocation = fin.getU16();
            m_market.requiredLevel = fin.getU16();
            break;
        case ThingAttrDefaultAction: m_defaultAction = static_cast<uint8_t>(fin.getU16()); break;
        default: break;
    }
}

void ThingType::readFrameGroups(FileStream& fin, const AssetVersion& version)
{
    // Only creatures can have several groups, and only with the feature. Other records have
    // neither the group count nor the group type byte and are read as one group of type 0.
    const bool hasFrameGroups = m_category == ThingCategoryCreature && version.has(GameCreatureFrameGroups);
    const int groupCount = hasFrameGroups ? fin.getU8() : 1;

    std::vector<Size> groupSizes;
    std::vector<std::size_t> groupSpriteCounts;
    int phasesTotal = 0;
    for(int group = 0; group < groupCount; ++group) {
        const uint8_t groupType = hasFrameGroups ? fin.getU8() : 0;
        const uint8_t width = fin.getU8();
        const uint8_t height = fin.getU8();
        m_size = {width, height};
        groupSizes.push_back(m_size);
        // This byte exists in the file only for a group larger than 1 x 1. The type keeps the
        // largest value over its groups.
        if(width > 1 || height > 1)
            m_realSize = std::max(m_realSize, fin.getU8());
        m_layers = fin.getU8();
        m_numPatternX = fin.getU8();
        m_numPatternY = fin.getU8();
        // Before 755 the file has no depth byte; 1 keeps the products below from becoming 0.
        m_numPatternZ = version.clientVersion >= 755 ? fin.getU8() : 1;
        const uint8_t phases = fin.getU8();
        phasesTotal += phases;
        // The phase count is one byte; more over all groups would not index the sprites.
        if(phasesTotal > 255)
            throw stdext::exception("a thing type has more than 255 animation phases");
        m_animationPhases = static_cast<uint8_t>(phasesTotal);

        // The animator reads its records from the stream, so it must run for every group type,
        // even one that neither branch below keeps. A record without group types puts its animator
        // in m_idleAnimator.
        if(phases > 1 && version.has(GameAnimationRecords)) {
            auto animator = std::make_shared<Animator>();
            animator->unserialize(phases, fin);
            if(groupType == 1)
                m_animator = std::move(animator);
            else if(groupType == 0)
                m_idleAnimator = std::move(animator);
        }

        // Unlike in the appearance format, each tile of the footprint has its own id: 2 x 1 tiles,
        // 1 layer, 4 x 1 x 1 patterns and 3 phases make 24. Seven one-byte factors stay below
        // 2^64.
        const uint64_t count = uint64_t(width) * height * m_layers * m_numPatternX * m_numPatternY * m_numPatternZ * phases;
        const uint64_t total = m_sprites.size() + count;
        // Checked before the resize, as a few bytes in the file can ask for a very long list.
        checkSpriteCount(total);
        groupSpriteCounts.push_back(static_cast<std::size_t>(count));

        const std::size_t first = m_sprites.size();
        m_sprites.resize(static_cast<std::size_t>(total));
        // Ids take four bytes with this feature and two without it; the wrong width would misread
        // the rest of the file.
        const bool wideIds = version.has(GameSpriteIds32Bit);
        for(std::size_t i = first; i < m_sprites.size(); ++i)
            m_sprites[i] = wideIds ? fin.getU32() : fin.getU16();
    }

    if(groupSizes.size() > 1)
        normalizeGroupSizes(groupSizes, groupSpriteCounts);

    // Groups that disagree on layers or patterns can leave fewer ids than the type's shape
    // indexes; the missing ones are empty sprites.
    const uint64_t expected = uint64_t(std::max(m_size.width(), 0)) * std::max(m_size.height(), 0) * m_layers * m_numPatternX
                              * m_numPatternY * m_numPatternZ * m_animationPhases;
    checkSpriteCount(expected);
    // The list is only ever lengthened; ids beyond the expected count stay.
    if(m_sprites.size() < expected)
        m_sprites.resize(static_cast<std::size_t>(expected), 0);
}

// Groups of different footprints are drawn on the largest one: smaller frames are padded with
// empty sprites so that every phase has the same shape.
void ThingType::normalizeGroupSizes(const std::vector<Size>& groupSizes, const std::vector<std::size_t>& groupSpriteCounts)
{
    if(std::all_of(groupSizes.begin(), groupSizes.end(), [&](const Size& s) { return s == groupSizes.front(); }))
        return;

    int width = 0, height = 0;
    for(const Size& s : groupSizes) {
        width = std::max(width, s.width());
        height = std::max(height, s.height());
    }
    m_size = {width, height};

    const uint64_t expected = uint64_t(width) * height * m_layers * m_numPatternX * m_numPatternY * m_numPatternZ * m_animationPhases;
    checkSpriteCount(expected);
    if(m_sprites.size() == expected)
        return;

    // The rebuilt list is checked before it is made: a tiny file must not ask for a huge one.
    const uint64_t frameSize = uint64_t(width) * height;
    // Counts whole frames per group: 4 ids of 1 x 1 and 16 ids of 2 x 2 are 4 frames each, so on a
    // 2 x 2 footprint they need 16 + 16 = 32 ids. A group with a zero side is left out, which also
    // avoids dividing by zero.
    uint64_t rebuilt = 0;
    for(std::size_t g = 0; g < groupSizes.size(); ++g) {
        const uint64_t groupFrame = uint64_t(groupSizes[g].width()) * groupSizes[g].height();
        if(groupFrame != 0)
            rebuilt += groupSpriteCounts[g] / groupFrame * frameSize;
    }
    checkSpriteCount(rebuilt);

    std::vector<uint32_t> sprites;
    sprites.reserve(static_cast<std::size_t>(rebuilt));
    // Runs through the old list across all groups, so each group must move it by exactly its own
    // id count.
    std::size_t source = 0;
    for(std::size_t g = 0; g < groupSizes.size(); ++g) {
        const int groupWidth = groupSizes[g].width();
        const int groupHeight = groupSizes[g].height();
        const std::size_t count = groupSpriteCounts[g];
        // A group that already has the full footprint needs no padding and is copied whole.
        if(groupWidth == width && groupHeight == height) {
            sprites.insert(sprites.end(), m_sprites.begin() + source, m_sprites.begin() + source + count);
            source += count;
            continue;
        }
        const std::size_t groupFrame = std::size_t(groupWidth) * groupHeight;
        // Such a group has no ids, so source is already at the next group.
        if(groupFrame == 0)
            continue;
        // Only cells inside the group's own footprint take an id and move source on; the rest
        // become 0. A 1 x 1 frame on a 2 x 2 footprint turns into its id and three zeros.
        for(std::size_t frame = 0; frame < count / groupFrame; ++frame) {
            for(int x = 0; x < width; ++x)
                for(int y = 0; y < height; ++y)
                    sprites.push_back(x < groupWidth && y < groupHeight ? m_sprites[source++] : 0);
        }
    }
    m_sprites = std::move(sprites);
}
