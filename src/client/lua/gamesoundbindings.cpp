#include "client/lua/gamesoundbindings.h"

#include "client/lua/thingsluacasts.h"
#include "client/sound/gamesounds.h"
#include "lua/luainterface.h"

namespace {

template<typename T> void setField(const char* key, const T& value)
{
    push_luavalue(value);
    g_lua.setField(key);
}

} // namespace

int push_luavalue(const SoundDebugSnapshot::Channel& channel)
{
    g_lua.createTable(0, 6);
    setField("id", channel.id);
    setField("name", channel.name);
    setField("gain", channel.gain);
    setField("enabled", channel.enabled);
    setField("activeSources", channel.activeSources);
    setField("activity", channel.activity);
    return 1;
}

int push_luavalue(const SoundDebugSnapshot::Source& source)
{
    g_lua.createTable(0, 10);
    setField("name", source.name);
    setField("channelName", source.channelName);
    setField("kind", source.kind);
    setField("channelId", source.channelId);
    setField("gain", source.gain);
    setField("position", source.position);
    setField("relative", source.relative);
    setField("looping", source.looping);
    setField("streaming", source.streaming);
    setField("combined", source.combined);
    return 1;
}

int push_luavalue(const SoundDebugSnapshot::Item& item)
{
    g_lua.createTable(0, 7);
    setField("itemId", item.itemId);
    setField("effectId", item.effectId);
    setField("audioFileId", item.audioFileId);
    setField("itemCount", item.itemCount);
    setField("distance", item.distance);
    setField("position", item.position);
    setField("fileName", item.fileName);
    return 1;
}

int push_luavalue(const SoundPlayback& event)
{
    g_lua.createTable(0, 11);
    setField("soundEffectId", event.soundEffectId);
    setField("audioFileId", event.audioFileId);
    setField("soundSource", event.soundSource);
    setField("channelId", event.channelId);
    setField("gain", event.gain);
    setField("distance", event.distance);
    setField("timestamp", event.timestamp);
    setField("ageMs", event.ageMs);
    setField("secondary", event.secondary);
    setField("position", event.position);
    setField("fileName", event.fileName);
    return 1;
}

int push_luavalue(const SoundDebugSnapshot& snapshot)
{
    g_lua.createTable(0, 9);
    setField("audioEnabled", snapshot.audioEnabled);
    setField("debugMode", snapshot.debugMode);
    setField("masterVolume", snapshot.masterVolume);
    setField("masterActivity", snapshot.masterActivity);
    setField("totalSources", snapshot.totalSources);
    setField("channels", snapshot.channels);
    setField("sources", snapshot.sources);
    setField("items", snapshot.items);
    setField("events", snapshot.events);
    return 1;
}

void registerGameSoundLuaInterface()
{
    GameSounds* sounds = &g_gameSounds;
    g_lua.bindSingletonFunction("g_sounds", "loadClientFiles", &GameSounds::loadClientFiles, sounds);
    g_lua.bindSingletonFunction("g_sounds", "getAudioFileNameById",
                                [](int id) { return g_gameSounds.catalogue().getAudioFileNameById(id); });
    g_lua.bindSingletonFunction("g_sounds", "getRandomSoundIds",
                                [](uint32_t id) { return g_gameSounds.catalogue().getRandomSoundIds(id); });
    g_lua.bindSingletonFunction("g_sounds", "getSoundEffectType",
                                [](uint32_t id) { return int(g_gameSounds.catalogue().getSoundEffectType(id)); });
    g_lua.bindSingletonFunction("g_sounds", "refreshProtocolSoundSettings", &GameSounds::refreshProtocolSoundSettings, sounds);
    g_lua.bindSingletonFunction("g_sounds", "getDebugSnapshot", [] { return g_gameSounds.getDebugSnapshot(); });
}
