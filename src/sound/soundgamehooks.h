#pragma once

// What the game's own sounds (the catalogue's protocol sounds and the ambient item sounds) hear
// of the manager's life. The framework knows nothing of the game; the client installs these.
class SoundGameHooks
{
public:
    virtual ~SoundGameHooks() = default;

    // The device and context opened: at start-up, or again after a reopen.
    virtual void onDeviceOpened(bool atStartUp) = 0;
    // Everything that plays was stopped or is about to be; positional state goes with it.
    virtual void onSoundsCleared() = 0;
    virtual void onAudioEnabled() = 0;
    // Each effective poll, before loads and sources are serviced.
    virtual void onPoll() = 0;
    virtual void onTerminate() = 0;
};
