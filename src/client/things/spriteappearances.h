#pragma once

#include <shared_mutex>
#include <string>
#include <vector>

#include "client/things/spritesheet.h"
#include "graphics/declarations.h"

// The sprite sheets of the appearance assets. A sheet is decoded on the first request for one of
// its sprites, by exactly one thread; the others are told it is busy and ask again later.
class SpriteAppearances
{
public:
    void init();
    // Drops the sheets; the path stays.
    void unload();

    void setPath(std::string path);
    std::string getPath() const;
    void setSpritesCount(int count) { m_spritesCount = count; }
    int getSpritesCount() const { return m_spritesCount; }
    void addSpriteSheet(SpriteSheetPtr sheet);

    // The first sheet holding the id; with load, also decodes it and answers empty while it
    // cannot be used (busy set while another thread decodes it).
    SpriteSheetPtr getSheetBySpriteId(int id, bool& busy, bool load = true);
    ImagePtr getSpriteImage(int id, bool& busy);
    bool loadSpriteSheet(const SpriteSheetPtr& sheet);

    // PNG exports into the write directory.
    bool saveSpriteToFile(int id, const std::string& file);
    bool saveSheetToFileBySprite(int id, const std::string& file);

private:
    mutable std::shared_mutex m_mutex; // the sheet list and the path, read by pool workers
    std::vector<SpriteSheetPtr> m_sheets;
    std::string m_path;
    int m_spritesCount{0};
};

extern SpriteAppearances g_spriteAppearances;
