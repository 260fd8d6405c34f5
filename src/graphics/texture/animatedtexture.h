#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "foundation/dispatch/timer.h"
#include "graphics/texture/texture.h"

// A texture made of frame textures with a display time each (from an APNG file). Drawing it
// draws the current frame, whose OpenGL name it shows as its own.
class AnimatedTexture : public Texture
{
public:
    // Asks the draw pool that shows the texture to record again: the map pool when onMap, else
    // the foreground pool. Installed by the draw-pool manager; unset, frame changes repaint nothing.
    using RepaintRequest = std::function<void(bool onMap)>;
    static void setRepaintRequest(RepaintRequest request) { s_repaint = std::move(request); }

    AnimatedTexture(const Size& size, const std::vector<ImagePtr>& frames, std::vector<uint16_t> delays,
                    uint16_t plays, bool buildMipmaps = false, bool compress = false);
    ~AnimatedTexture() override;

    void create() override;
    void buildHardwareMipmaps() override;
    void setSmooth(bool smooth) override;
    void setRepeat(bool repeat) override;
    bool isAnimatedTexture() const override { return true; }
    void allowAtlasCache() override;

    // Advances by time; called by the texture poll and by particle updates.
    void update();
    // Advances an external frame position; empty when the index names no frame.
    TexturePtr get(uint32_t& frameIndex, Timer& timer) const;
    TexturePtr getCurrentFrame() const;

    void setOnMap(bool onMap) { m_onMap = onMap; }
    bool isOnMap() const { return m_onMap; }
    uint32_t getCurrentFrameIndex() const;
    uint32_t getFrameCount() const { return uint32_t(m_frames.size()); }
    uint32_t getCompletedLoops() const;
    // Runs the animation again from the current frame (attached effects do this).
    void restart();
    bool isStopped() const;

private:
    std::vector<TexturePtr> m_frames;
    std::vector<uint16_t> m_delays;
    std::atomic<bool> m_onMap{false}; // set on the processing thread, read by the texture poll
    uint32_t m_currentFrame{0};
    uint32_t m_completedLoops{0};
    uint32_t m_plays{0};
    Timer m_animTimer;
    mutable std::mutex m_updateMutex; // update runs on the main and the processing thread

    static RepaintRequest s_repaint;
};
