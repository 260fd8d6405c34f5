#include "graphics/texture/texturemanager.h"

#include <algorithm>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/image/apng.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"

TexturePtr TextureManager::getTexture(const std::string& fileName, bool smooth)
{
    // The keys are resolved names, which resolving leaves as they are: an absolute name found as it
    // is needs no resolving (nor a copy); any other is resolved and looked up again.
    const bool absolute = fileName.starts_with('/');
    TexturePtr texture = absolute ? cached(fileName) : nullptr;
    std::string resolved;
    if(!texture) {
        resolved = g_resources.resolvePath(fileName);
        if(!absolute || resolved != fileName)
            texture = cached(resolved);
    }
    if(!texture) {
        const std::string& path = resolved;
        // Downloaded files come from memory and change from one download to the next: never cached.
        const bool downloaded = path.starts_with("/downloads/");
        const std::string filePath = ResourceManager::guessFilePath(path, "png");
        try {
            std::string refusal;
            // A download is asked for by the name it was stored under; ".png" is only tried after.
            if(downloaded)
                if(const std::string* bytes = g_resources.getDownloadedFile(path))
                    texture = loadTexture(*bytes, &refusal);
            if(!texture && refusal.empty())
                texture = loadTexture(g_resources.readFileContents(filePath), &refusal);
            if(!texture)
                throw stdext::exception(apngFailureText(refusal));
        } catch(const std::exception& e) {
            g_logger.errorFormatted("Unable to load texture '{}': {}", fileName, e.what());
            return nullptr;
        }
        // nobody else holds it yet, so it is changed here
        texture->setSmooth(smooth);
        if(!downloaded) {
            texture->setTime(g_resources.getFileTime(filePath));
            texture->allowAtlasCache();
            std::unique_lock lock(m_lock);
            m_cache[path] = texture;
        }
    }
    texture->markUsed();
    // A cached texture may be created and placed in an atlas by the main thread at any moment,
    // so only that thread changes it (at once when it asks, at its next poll otherwise).
    if(texture->isSmooth() != smooth)
        g_graphicsDispatcher.addEvent([texture, smooth] { texture->setSmooth(smooth); });
    return texture;
}

TexturePtr TextureManager::cached(const std::string& path) const
{
    std::shared_lock lock(m_lock);
    const auto it = m_cache.find(path);
    return it != m_cache.end() ? it->second : nullptr;
}

TexturePtr TextureManager::loadTexture(std::string_view bytes, std::string* refusal)
{
    ApngData apng;
    if(readApng(bytes, &apng, refusal) != 0)
        return nullptr;
    const Size size(int(apng.width), int(apng.height));
    const uint32_t frames = apng.heldAnimationFrames();
    if(frames > 1 && apng.delays) {
        std::vector<ImagePtr> images;
        std::vector<uint16_t> delays;
        for(uint32_t i = 0; i < frames; ++i) {
            images.push_back(std::make_shared<Image>(size, apng.bytesPerPixel, apng.frame(apng.firstFrame + i)));
            delays.push_back(apng.delays[i]);
        }
        auto animated = std::make_shared<AnimatedTexture>(size, images, std::move(delays), uint16_t(std::min<uint32_t>(apng.plays, 65535)));
        std::unique_lock lock(m_lock);
        m_animatedTextures.push_back(animated);
        return animated;
    }
    const uint32_t shown = apng.stillFrame();
    return std::make_shared<Texture>(std::make_shared<Image>(size, apng.bytesPerPixel, apng.frame(shown)));
}

uint16_t TextureManager::getMatrixIndex(const Size& size, bool upsideDown)
{
    const uint64_t key = uint64_t(upsideDown) | uint64_t(uint32_t(size.width())) << 1 | uint64_t(uint32_t(size.height())) << 33;
    std::lock_guard lock(m_matrixLock);
    if(const auto it = m_matrixIndexByKey.find(key); it != m_matrixIndexByKey.end())
        return it->second;
    const float w = 1.0f / float(size.width()), h = 1.0f / float(size.height());
    const auto index = uint16_t(m_matrices.size());
    m_matrices.push_back(std::make_unique<Matrix3>(upsideDown ? Matrix3::Columns{w, 0, 0, 0, -h, 0, 0, 1, 1}
                                                              : Matrix3::Columns{w, 0, 0, 0, h, 0, 0, 0, 1}));
    m_matrixIndexByKey.emplace(key, index);
    return index;
}

const Matrix3* TextureManager::getMatrix(uint16_t index)
{
    std::lock_guard lock(m_matrixLock);
    return index < m_matrices.size() ? m_matrices[index].get() : nullptr;
}

void TextureManager::poll()
{
    const int64_t now = g_clock.millis();
    if(now - m_lastPoll <= 15)
        return;
    m_lastPoll = now;
    std::shared_lock lock(m_lock);
    for(const auto& texture : m_animatedTextures)
        texture->update();
}

void TextureManager::liveReload()
{
    if(m_liveReloadEvent)
        return;
    m_liveReloadEvent = g_graphicsDispatcher.cycleEvent([this] { reloadChangedFiles(); }, 1000);
}

void TextureManager::reloadChangedFiles()
{
    std::shared_lock lock(m_lock);
    for(const auto& [path, texture] : m_cache) {
        // animated textures would need new frames, and one never drawn still uploads its file on first use
        if(texture->isAnimatedTexture() || texture->getId() == 0)
            continue;
        const std::string filePath = ResourceManager::guessFilePath(path, "png");
        const int64_t fileTime = g_resources.getFileTime(filePath);
        if(fileTime <= texture->getTime())
            continue;
        if(const auto image = Image::load(filePath)) {
            texture->uploadImage(image, texture->hasMipmaps(), false);
            // widgets draw the atlas copy of the old pixels
            texture->leaveAtlas();
            texture->setTime(fileTime);
        }
    }
}

void TextureManager::clearCache()
{
    std::unique_lock lock(m_lock);
    m_animatedTextures.clear();
    m_cache.clear();
}

std::size_t TextureManager::sweepUnused()
{
    std::unique_lock lock(m_lock);
    std::size_t removed = 0;
    for(auto it = m_cache.begin(); it != m_cache.end();) {
        if(it->second.use_count() == 1 && it->second->millisSinceUsed() > UnusedMillis) {
            m_cache.erase(it++);
            ++removed;
        } else {
            ++it;
        }
    }
    std::erase_if(m_animatedTextures, [](const AnimatedTexturePtr& texture) {
        return texture.use_count() == 1 && texture->millisSinceUsed() > UnusedMillis;
    });
    return removed;
}

void TextureManager::terminate()
{
    if(m_liveReloadEvent) {
        m_liveReloadEvent->cancel();
        m_liveReloadEvent = nullptr;
    }
    {
        std::unique_lock lock(m_lock);
        m_cache.clear();
        m_animatedTextures.clear();
    }
    std::lock_guard lock(m_matrixLock);
    m_matrixIndexByKey.clear();
    m_matrices.clear();
}

std::size_t TextureManager::cachedCount() const
{
    std::shared_lock lock(m_lock);
    return m_cache.size();
}

std::size_t TextureManager::animatedCount() const
{
    std::shared_lock lock(m_lock);
    return m_animatedTextures.size();
}
