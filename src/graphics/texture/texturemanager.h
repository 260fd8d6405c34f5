#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "foundation/dispatch/scheduledevent.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"
#include "graphics/painter/matrix3.h"

// Loads textures by file name and caches them, builds animated textures from APNG files and
// advances them, reloads edited files, sweeps unused textures and keeps the matrices that
// map texture pixels to OpenGL's 0..1 coordinates.
class TextureManager
{
public:
    static constexpr int64_t UnusedMillis = 1500000; // 25 minutes

    // Any thread. Null (with a logged error) when the file is missing or does not decode.
    TexturePtr getTexture(const std::string& fileName, bool smooth = false);
    // Decodes PNG or APNG bytes into a texture or an animated texture; any thread. A file refused
    // for its size gives the reason in refusal.
    TexturePtr loadTexture(std::string_view bytes, std::string* refusal = nullptr);
    void preload(const std::string& fileName, bool smooth = false) { getTexture(fileName, smooth); }

    uint16_t getMatrixIndex(const Size& size, bool upsideDown);
    const Matrix3* getMatrix(uint16_t index);

    // The main loop's texture poll: advances the animated textures at most every 16 ms.
    void poll();
    // Checks the cached files every second and uploads the ones edited since they were loaded.
    void liveReload();
    void clearCache();
    // Drops cached and animated textures that nobody else holds and that were unused for 25 minutes.
    std::size_t sweepUnused();
    void terminate();

    std::size_t cachedCount() const;
    std::size_t animatedCount() const;

private:
    void reloadChangedFiles();
    // The texture cached under a resolved name, or null.
    TexturePtr cached(const std::string& path) const;

    mutable std::shared_mutex m_lock; // guards the cache and the animated textures
    // std's map: a hit hashes and compares a short name in half the work of absl's here
    std::unordered_map<std::string, TexturePtr> m_cache;
    std::vector<AnimatedTexturePtr> m_animatedTextures;
    ScheduledEventPtr m_liveReloadEvent;
    int64_t m_lastPoll{0};

    std::mutex m_matrixLock;
    absl::flat_hash_map<uint64_t, uint16_t> m_matrixIndexByKey;
    std::vector<std::unique_ptr<Matrix3>> m_matrices; // never moved once made: the painter keeps pointers
};

extern TextureManager g_textures;
