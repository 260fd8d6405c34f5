#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/sound/soundplaybacklog.h"
#include "graphics/geometry.h"

// One consistent picture of the sound system for scripts: the switches, the twelve named
// channels with how busy they are, every playing source, the ambient item streams and the
// recent protocol sounds.
struct SoundDebugSnapshot
{
    static constexpr int NamedChannels = 12;

    struct Channel
    {
        int id{0};
        std::string name;
        float gain{1.0f};
        bool enabled{true};
        int activeSources{0};
        float activity{0.0f};
    };
    struct Source
    {
        std::string name;
        std::string channelName;
        std::string kind;
        int channelId{0};
        float gain{0.0f};
        Point position;
        bool relative{false};
        bool looping{false};
        bool streaming{false};
        bool combined{false};
    };
    struct Item
    {
        uint32_t itemId{0};
        uint32_t effectId{0};
        uint32_t audioFileId{0};
        int itemCount{0};
        float distance{0.0f};
        Position position;
        std::string fileName;
    };

    bool audioEnabled{false};
    bool debugMode{false};
    int masterVolume{100};
    float masterActivity{0.0f};
    int totalSources{0};
    std::vector<Channel> channels;
    std::vector<Source> sources;
    std::vector<Item> items;
    std::vector<SoundPlayback> events;
};
