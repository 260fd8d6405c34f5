/*
 * Finds the sheet that holds a sprite id, decodes it on demand and cuts single sprites out of its
 * pixels. Image requests and both exports go through getSheetBySpriteId(), which calls
 * loadSpriteSheet() when pixels are needed. The mutex guards the sheet list and the path, while
 * each sheet's atomic state decides which thread decodes it. The path must be set before the first
 * decode, since the sheet's file name is appended to it.
 */
#include "client/things/spriteappearances.h"

#include <cstring>
#include <mutex>

#include "client/things/spritesheetdecoder.h"
#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/image/image.h"

void SpriteAppearances::init()
{
    std::unique_lock lock(m_mutex);
    m_sheets.reserve(4000);
}

void SpriteAppearances::unload()
{
    std::unique_lock lock(m_mutex);
    m_spritesCount = 0;
    m_sheets.clear();
}

void SpriteAppearances::setPath(std::string path)
{
    std::unique_lock lock(m_mutex);
    m_path = std::move(path);
}

std::string SpriteAppearances::getPath() const
{
    std::shared_lock lock(m_mutex);
    return m_path;
}

void SpriteAppearances::addSpriteSheet(SpriteSheetPtr sheet)
{
    std::unique_lock lock(m_mutex);
    m_sheets.push_back(std::move(sheet));
}

SpriteSheetPtr SpriteAppearances::getSheetBySpriteId(int id, bool& busy, bool load)
{
    if(id == 0)
        return nullptr;
    SpriteSheetPtr sheet;
    {
        // The lock covers only the search, so a slow decode does not block other readers. The
        // shared pointer keeps the sheet alive if unload() clears the list meanwhile.
        std::shared_lock lock(m_mutex);
        for(const auto& candidate : m_sheets) {
            if(candidate->firstId <= id && id <= candidate->lastId) {
                sheet = candidate;
                break;
            }
        }
    }
    if(!sheet || !load)
        return sheet;
    if(!loadSpriteSheet(sheet)) {
        // Tells a sheet in the Loading state, worth asking for again, from a decode that failed
        // and went back to NotLoaded.
        busy = sheet->state.load(std::memory_order_acquire) == SpriteSheet::Loading;
        return nullptr;
    }
    return sheet;
}

bool SpriteAppearances::loadSpriteSheet(const SpriteSheetPtr& sheet)
{
    int32_t state = sheet->state.load(std::memory_order_acquire);
    if(state != SpriteSheet::NotLoaded)
        return state == SpriteSheet::Loaded;
    // One thread wins the step from NotLoaded to Loading. A loser finds the current value in
    // state, so it still succeeds if the winner has already finished.
    if(!sheet->state.compare_exchange_strong(state, SpriteSheet::Loading, std::memory_order_acquire))
        return state == SpriteSheet::Loaded;

    const std::string path = getPath() + sheet->file;
    // No line for a missing file, and the sheet stays Loading: its sprites are busy from now on.
    if(!g_resources.fileExists(path))
        return false;
    try {
        const std::string bytes = g_resources.readFileContents(path);
        auto data = std::make_unique<uint8_t[]>(SpriteSheet::DataSize);
        decodeSpriteSheet(bytes, data.get());
        // The pixels are attached before the release store of Loaded; a thread that reads Loaded
        // with acquire therefore sees them complete.
        sheet->data = std::move(data);
    } catch(const std::exception& e) {
        // Later requests try the decode again, so the flag keeps a damaged sheet from logging each
        // time.
        if(!sheet->failureReported.exchange(true))
            g_logger.errorFormatted("Failed to load single sprite sheet '{}': {}", sheet->file, e.what());
        sheet->state.store(SpriteSheet::NotLoaded, std::memory_order_release);
        return false;
    }
    sheet->state.store(SpriteSheet::Loaded, std::memory_order_release);
    return true;
}

ImagePtr SpriteAppearances::getSpriteImage(int id, bool& busy)
{
    try {
        const SpriteSheetPtr sheet = getSheetBySpriteId(id, busy, true);
        if(!sheet)
            return nullptr;

        const Size size = sheet->getSpriteSize();
        // A sheet's id range may be wider than its grid, so the index is checked before it becomes
        // a pixel offset.
        const int index = id - sheet->firstId;
        const int count = sheet->getSpritesPerSheet();
        if(index < 0 || index >= count) {
            if(!sheet->boundsReported.exchange(true))
                g_logger.errorFormatted("Sprite id {} is out of bounds for sheet {} (offset {}, max {})", id, sheet->file,
                                        index, count);
            return nullptr;
        }

        auto image = std::make_shared<Image>(size);
        const int column = index % sheet->getColumns();
        const int row = index / sheet->getColumns();
        const std::size_t lineBytes = std::size_t(size.width()) * 4;
        for(int line = 0; line < size.height(); ++line) {
            // With 32x32 sprites in 12 columns, index 14 is column 2, row 1: its first line starts
            // 2 * 128 bytes into pixel row 32.
            const std::size_t source = column * lineBytes + std::size_t(row * size.height() + line) * SpriteSheet::RowBytes;
            std::memcpy(image->getPixelData() + line * lineBytes, sheet->data.get() + source, lineBytes);
        }

        if(!image->hasTransparentPixel()) {
            // Counts alpha bytes of zero and stops at the fifth, which is enough to mark the image
            // as transparent.
            int clear = 0;
            const auto& pixels = image->getPixels();
            for(std::size_t i = 3; i < pixels.size() && clear <= 4; i += 4)
                clear += pixels[i] == 0;
            image->setTransparentPixel(clear > 4);
        }
        return image;
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to get sprite id {}: {}", id, e.what());
        return nullptr;
    }
}

bool SpriteAppearances::saveSpriteToFile(int id, const std::string& file)
{
    bool busy = false;
    const ImagePtr image = getSpriteImage(id, busy);
    if(!image)
        return false;
    try {
        return g_resources.writeFileContents(file, image->encodePNG());
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to save sprite id {} to '{}': {}", id, file, e.what());
        return false;
    }
}

bool SpriteAppearances::saveSheetToFileBySprite(int id, const std::string& file)
{
    // The flag is dropped: an export requested while another thread decodes the sheet simply
    // returns false.
    bool busy = false;
    const SpriteSheetPtr sheet = getSheetBySpriteId(id, busy, true);
    if(!sheet)
        return false;
    try {
        const Image image(Size(SpriteSheet::Side, SpriteSheet::Side), 4, sheet->data.get());
        return g_resources.writeFileContents(file, image.encodePNG());
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to save sprite sheet '{}' to '{}': {}", sheet->file, file, e.what());
        return false;
    }
}
