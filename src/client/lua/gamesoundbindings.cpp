/*
 * Gives scripts the sound catalogue, the loader and a debug view of the sound system. A snapshot's
 * own table takes the plain values, and its nested records go through the other conversions here,
 * each leaving one table on the Lua stack. The registration step binds functions to the single
 * g_gameSounds object under the name g_sounds, which it doesn't register itself, so that table has
 * to be there first.
 */
#include "client/lua/gamesoundbindings.h"

#include "client/lua/records/recordfields.h"
#include "client/lua/thingsluacasts.h"
#include "client/sound/gamesounds.h"
#include "lua/luainterface.h"

int push_luavalue(const SoundDebugSnapshot::Channel& channel)
{
    // The second argument is a size hint for named keys. A field added without raising it still
    // works, since Lua tables grow, at the cost of a resize.
    g_lua.createTable(0, 6);
    setRecordField("id", channel.id);
    setRecordField("name", channel.name);
    setRecordField("gain", channel.gain);
    setRecordField("enabled", channel.enabled);
    setRecordField("activeSources", channel.activeSources);
    setRecordField("activity", channel.activity);
    return 1;
}

int push_luavalue(const SoundDebugSnapshot::Source& source)
{
    g_lua.createTable(0, 10);
    setRecordField("name", source.name);
    setRecordField("channelName", source.channelName);
    setRecordField("kind", source.kind);
    setRecordField("channelId", source.channelId);
    setRecordField("gain", source.gain);
    setRecordField("position", source.position);
    setRecordField("relative", source.relative);
    setRecordField("looping", source.looping);
    setRecordField("streaming", source.streaming);
    setRecordField("combined", source.combined);
    return 1;
}

int push_luavalue(const SoundDebugSnapshot::Item& item)
{
    g_lua.createTable(0, 7);
    setRecordField("itemId", item.itemId);
    setRecordField("effectId", item.effectId);
    setRecordField("audioFileId", item.audioFileId);
    setRecordField("itemCount", item.itemCount);
    setRecordField("distance", item.distance);
    setRecordField("position", item.position);
    setRecordField("fileName", item.fileName);
    return 1;
}

int push_luavalue(const SoundPlayback& event)
{
    g_lua.createTable(0, 11);
    setRecordField("soundEffectId", event.soundEffectId);
    setRecordField("audioFileId", event.audioFileId);
    setRecordField("soundSource", event.soundSource);
    setRecordField("channelId", event.channelId);
    setRecordField("gain", event.gain);
    setRecordField("distance", event.distance);
    setRecordField("timestamp", event.timestamp);
    setRecordField("ageMs", event.ageMs);
    setRecordField("secondary", event.secondary);
    setRecordField("position", event.position);
    setRecordField("fileName", event.fileName);
    return 1;
}

int push_luavalue(const SoundDebugSnapshot& snapshot)
{
    g_lua.createTable(0, 9);
    setRecordField("audioEnabled", snapshot.audioEnabled);
    setRecordField("debugMode", snapshot.debugMode);
    setRecordField("masterVolume", snapshot.masterVolume);
    setRecordField("masterActivity", snapshot.masterActivity);
    setRecordField("totalSources", snapshot.totalSources);
    // These four hold records rather than plain values, so a field added to one of those records
    // reaches scripts only once its own conversion above names it.
    setRecordField("channels", snapshot.channels);
    setRecordField("sources", snapshot.sources);
    setRecordField("items", snapshot.items);
    setRecordField("events", snapshot.events);
    return 1;
}

void registerGameSoundLuaInterface()
{
    GameSounds* sounds = &g_gameSounds;
    g_lua.bindSingletonFunction("g_sounds", "loadClientFiles", &GameSounds::loadClientFiles, sounds);
    // The lambda asks for the catalogue at each call, so scripts get the one in use then, not one
    // captured at registration.
    g_lua.bindSingletonFunction("g_sounds", "getAudioFileNameById",
                                [](int id) { return g_gameSounds.catalogue().getAudioFileNameById(id); });
    g_lua.bindSingletonFunction("g_sounds", "getRandomSoundIds",
                                [](uint32_t id) { return g_gameSounds.catalogue().getRandomSoundIds(id); });
    // The cast hands scripts the type as a plain number.
    g_lua.bindSingletonFunction("g_sounds", "getSoundEffectType",
                                [](uint32_t id) { return int(g_gameSounds.catalogue().getSoundEffectType(id)); });
    g_lua.bindSingletonFunction("g_sounds", "refreshProtocolSoundSettings", &GameSounds::refreshProtocolSoundSettings, sounds);
    // The result becomes nested tables, so a script holds a copy that later sound changes don't
    // alter.
    g_lua.bindSingletonFunction("g_sounds", "getDebugSnapshot", [] { return g_gameSounds.getDebugSnapshot(); });
}
