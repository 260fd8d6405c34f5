#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "client/things/assetversion.h"
#include "graphics/declarations.h"

class FileStream;

// Gives the image of one sprite id, read from the sprite file ("spr": an address table and
// run-length coded pixels) or a CWM file ("cwm": PNG images keyed by sprite id), or, while the
// game's versions keep sprites in sheets (thingRules()), from g_spriteAppearances. Reads are safe from the worker
// pool: each read holds the file state it started with, so unload or a new load never pulls a
// stream from under a worker.
class SpriteManager
{
public:
    // What the sprite readers need of the game and the graphics; set by the client whenever one
    // of them changes, followed by init() when asyncTextureLoading changed.
    struct Options
    {
        AssetVersion version;
        uint8_t spriteSize{32};          // side of a square sprite in pixels
        bool asyncTextureLoading{false}; // one stream per pool worker instead of one cached copy
    };

    void setOptions(const Options& options);
    const Options& getOptions() const { return m_options; }

    // A CWM file when one exists for the name, else a sprite file.
    bool loadSpr(const std::string& file);
    // Closes the file; the loaded flag keeps its value.
    void unload();
    // (Re)opens the streams of the loaded file for the current options.
    void init();

    bool isLoaded() const { return m_loaded; }
    uint32_t getSprSignature() const;
    uint32_t getSpritesCount() const;
    const std::string& getFileName() const { return m_fileName; }
    bool isCwm() const { return m_cwm; }

    // A square RGBA image of the sprite size, or empty (id 0, unknown id, empty sprite, bad data).
    // busy is set when another thread reads through the same stream; try again later. fromSheets
    // says whether the versions keep sprites in sheets: a worker passes what was in force when its
    // task was queued, since the game may change the versions meanwhile.
    ImagePtr getSpriteImage(uint32_t id, bool& busy, bool fromSheets) const;
    // The same with the versions in force now (the processing thread, or a drawing task it waits for).
    ImagePtr getSpriteImage(uint32_t id, bool& busy) const;

private:
    struct CwmEntry
    {
        uint32_t offset; // from the end of the table
        uint32_t size;
    };
    using CwmTable = absl::flat_hash_map<uint32_t, CwmEntry>;

    struct FileHandle
    {
        std::shared_ptr<FileStream> stream;
        std::atomic<uint32_t> state{0}; // 1 while a thread reads through it
    };
    using FileHandlePtr = std::shared_ptr<FileHandle>;

    // Everything a read needs, published as a whole and never changed afterwards.
    struct FileState
    {
        bool cwm{false};
        uint32_t signature{0};
        uint32_t spritesCount{0};
        uint32_t spritesOffset{0};
        std::shared_ptr<const CwmTable> cwmEntries;
        std::vector<FileHandlePtr> handles;
        bool perThreadHandles{false};
    };
    using FileStatePtr = std::shared_ptr<const FileState>;

    bool loadSprFile(const std::string& fileName);
    bool loadCwmFile(const std::string& fileName);
    // Reads a file's tables; null where the file was refused with a logged reason.
    using Reader = std::shared_ptr<FileState> (SpriteManager::*)(const std::string&) const;
    bool loadWith(const std::string& fileName, Reader read, const char* loadedEvent);
    std::shared_ptr<FileState> readSprFile(const std::string& fileName) const;
    std::shared_ptr<FileState> readCwmFile(const std::string& fileName) const;
    std::vector<FileHandlePtr> openHandles(const std::string& fileName) const;
    const FileHandlePtr* pickHandle(const FileState& state) const;
    ImagePtr decodeSprite(uint32_t id, const FileState& state, FileStream& fin) const;
    ImagePtr decodeCwmSprite(uint32_t id, const FileState& state, FileStream& fin) const;

    Options m_options;
    std::atomic<uint8_t> m_spriteSize{32};
    std::atomic<bool> m_alphaSprites{false};

    std::string m_fileName;
    bool m_cwm{false};
    bool m_loaded{false};
    std::atomic<std::shared_ptr<const FileState>> m_state;
};

extern SpriteManager g_sprites;
