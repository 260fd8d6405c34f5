#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bytewriter.h"
#include "client/things/thingenums.h"

namespace assetgen {

// The file layout switches of one client-version band.
struct DatLayout
{
    uint16_t clientVersion{1100};
    bool frameGroups{false};      // creatures carry a group count and group types
    bool animationRecords{false}; // groups of several phases carry a timing record
    bool wideSpriteIds{false};    // sprite ids are 32-bit
};

struct DatAnimation
{
    uint8_t async{0}; // 0 means asynchronous
    int32_t loopCount{0};
    int8_t startPhase{0};
    std::vector<std::pair<uint32_t, uint32_t>> durations; // one (minimum, maximum) per phase
};

struct DatGroup
{
    uint8_t type{0}; // written only with frame groups
    uint8_t width{1}, height{1};
    uint8_t exactSize{32}; // written only when width or height is above 1
    uint8_t layers{1}, patternX{1}, patternY{1}, patternZ{1};
    uint8_t phases{1};
    DatAnimation animation; // written when phases > 1 and the layout has records
    std::vector<uint32_t> sprites; // padded with zeros (or cut) to the group's sprite count
};

// One record: raw attribute bytes as the file stores them (before any version translation),
// each with its data bytes, then the frame groups.
struct DatThing
{
    std::vector<std::pair<uint8_t, std::string>> attributes;
    std::vector<DatGroup> groups{DatGroup{}};
    bool writeEndMarker{true};

    DatThing& attr(uint8_t byte, std::string data = {})
    {
        attributes.emplace_back(byte, std::move(data));
        return *this;
    }
};

// The file byte of an attribute in version 1100 (from 16 on, one higher).
inline uint8_t attrByte(Krv::ThingAttr attr)
{
    if(attr == Krv::ThingAttrUsable)
        return 254;
    if(attr == Krv::ThingAttrFloorChange)
        return 253;
    return attr >= 16 ? uint8_t(attr + 1) : uint8_t(attr);
}

inline std::string u16Data(uint16_t v) { return ByteWriter{}.u16(v).bytes; }
inline std::string u16Data(uint16_t a, uint16_t b) { return ByteWriter{}.u16(a).u16(b).bytes; }

inline std::size_t groupSpriteCount(const DatGroup& g, const DatLayout& layout)
{
    return std::size_t(g.width) * g.height * g.layers * g.patternX * g.patternY
           * (layout.clientVersion >= 755 ? g.patternZ : 1) * g.phases;
}

inline void writeDatThing(ByteWriter& out, const DatThing& thing, bool creature, const DatLayout& layout)
{
    for(const auto& [byte, data] : thing.attributes)
        out.u8(byte).raw(data);
    if(thing.writeEndMarker)
        out.u8(255);
    const bool groups = creature && layout.frameGroups;
    if(groups)
        out.u8(uint8_t(thing.groups.size()));
    for(const DatGroup& g : thing.groups) {
        if(groups)
            out.u8(g.type);
        out.u8(g.width).u8(g.height);
        if(g.width > 1 || g.height > 1)
            out.u8(g.exactSize);
        out.u8(g.layers).u8(g.patternX).u8(g.patternY);
        if(layout.clientVersion >= 755)
            out.u8(g.patternZ);
        out.u8(g.phases);
        if(g.phases > 1 && layout.animationRecords) {
            out.u8(g.animation.async).u32(uint32_t(g.animation.loopCount)).u8(uint8_t(g.animation.startPhase));
            for(uint8_t p = 0; p < g.phases; ++p) {
                const auto d = p < g.animation.durations.size() ? g.animation.durations[p] : std::pair<uint32_t, uint32_t>{100, 100};
                out.u32(d.first).u32(d.second);
            }
        }
        const std::size_t count = groupSpriteCount(g, layout);
        for(std::size_t i = 0; i < count; ++i) {
            const uint32_t id = i < g.sprites.size() ? g.sprites[i] : 0;
            if(layout.wideSpriteIds)
                out.u32(id);
            else
                out.u16(uint16_t(id));
        }
    }
}

// Items start at id 100, the other categories at 1; things[c][i] is the record of the i-th id.
inline std::string writeDat(uint32_t signature, const std::array<std::vector<DatThing>, 4>& things, const DatLayout& layout)
{
    ByteWriter out;
    out.u32(signature);
    out.u16(uint16_t(things[0].empty() ? 99 : 99 + things[0].size()));
    for(int c = 1; c < 4; ++c)
        out.u16(uint16_t(things[c].size()));
    for(int c = 0; c < 4; ++c)
        for(const DatThing& thing : things[c])
            writeDatThing(out, thing, c == 1, layout);
    return out.bytes;
}

} // namespace assetgen
