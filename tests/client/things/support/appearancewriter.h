/*
 * Builds the two inputs of an asset directory in memory: a JSON catalogue, filled by chained calls
 * and dumped as text, and protobuf appearances with their frame groups. The helpers return
 * references into the messages they extend, so a test can go on to set further fields.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/schemas/appearances.pb.h"

namespace assetgen {

namespace pba = korvo::protobuf::appearances;

// The JSON catalogue of an asset directory.
struct CatalogueWriter
{
    // Starts as an array so that a catalogue without entries dumps as [] and not null.
    nlohmann::json entries = nlohmann::json::array();

    CatalogueWriter& entry(const std::string& type, const std::string& file)
    {
        entries.push_back({{"type", type}, {"file", file}});
        return *this;
    }
    CatalogueWriter& sprite(const std::string& file, int layout, int64_t first, int64_t last)
    {
        entries.push_back({{"type", "sprite"}, {"file", file}, {"spritetype", layout}, {"firstspriteid", first},
                           {"lastspriteid", last}});
        return *this;
    }
    std::string text() const { return entries.dump(); }
};

// The shape of one frame group; phases makes an animation of that many phases when above 1.
struct GroupShape
{
    uint32_t patternX{1}, patternY{1}, patternZ{1}, layers{1};
    int phases{1};
    pba::FIXED_FRAME_GROUP fixedGroup{pba::FIXED_FRAME_GROUP_OUTFIT_IDLE};
};

// Sprite ids are stored as given, with no padding and no check of their number against the shape.
inline pba::FrameGroup& addFrameGroup(pba::Appearance& appearance, const GroupShape& shape,
                                      const std::vector<uint32_t>& sprites)
{
    pba::FrameGroup& group = *appearance.add_frame_group();
    group.set_fixed_frame_group(shape.fixedGroup);
    pba::SpriteInfo& info = *group.mutable_sprite_info();
    info.set_pattern_width(shape.patternX);
    info.set_pattern_height(shape.patternY);
    info.set_pattern_depth(shape.patternZ);
    info.set_layers(shape.layers);
    for(const uint32_t id : sprites)
        info.add_sprite_id(id);
    // mutable_animation() creates the submessage on first use, so a group of one phase must not
    // reach it, or it would count as animated.
    if(shape.phases > 1) {
        for(int i = 0; i < shape.phases; ++i) {
            pba::SpritePhase& phase = *info.mutable_animation()->add_sprite_phase();
            phase.set_duration_min(100);
            phase.set_duration_max(200);
        }
    }
    return group;
}

// An appearance of one still frame group showing the sprite.
inline pba::Appearance& addAppearance(google::protobuf::RepeatedPtrField<pba::Appearance>& list, uint32_t id,
                                      uint32_t sprite = 0)
{
    // The list owns the new message and keeps its address when it grows, so earlier references
    // stay valid as more are added.
    pba::Appearance& appearance = *list.Add();
    appearance.set_id(id);
    addFrameGroup(appearance, {}, {sprite});
    return appearance;
}

} // namespace assetgen
