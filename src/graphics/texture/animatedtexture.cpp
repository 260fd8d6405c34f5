/*
 * Plays a list of frame textures by showing the current frame's OpenGL name as its own. create
 * uploads the frames in one pass; update then steps through them by their delays, borrows the name
 * and asks for a repaint. The frame position, loop count and timer are shared between threads
 * under m_updateMutex, while get advances a position and timer that its caller owns and takes no
 * lock.
 */
#include "graphics/texture/animatedtexture.h"

#include "foundation/dispatch/eventdispatcher.h"

AnimatedTexture::RepaintRequest AnimatedTexture::s_repaint;

AnimatedTexture::AnimatedTexture(const Size& size, const std::vector<ImagePtr>& frames, std::vector<uint16_t> delays,
                                 uint16_t plays, bool buildMipmaps, bool compress)
{
    if(!setupSize(size))
        return;
    for(const auto& image : frames)
        m_frames.push_back(std::make_shared<Texture>(image, buildMipmaps, compress));
    setFlag(HasMipmaps, buildMipmaps);
    // update and get index m_delays by frame, so the lengths must match: with three frames, {100}
    // becomes {100, 0, 0}, and surplus delays are dropped.
    delays.resize(m_frames.size(), 0);
    m_delays = std::move(delays);
    m_plays = plays;
    m_animTimer.restart();
}

AnimatedTexture::~AnimatedTexture() = default;

void AnimatedTexture::create()
{
    std::lock_guard lock(m_updateMutex);
    if(m_frames.empty() || m_frames[m_currentFrame]->getId() != 0)
        return;
    for(const auto& frame : m_frames)
        frame->create();
}

void AnimatedTexture::buildHardwareMipmaps()
{
    if(hasMipmaps())
        return;
    setFlag(HasMipmaps, true);
    // The event holds its own copy of the frame pointers, so the frames live until it runs even if
    // this texture is gone by then.
    g_graphicsDispatcher.addEvent([frames = m_frames] {
        for(const auto& frame : frames)
            frame->buildHardwareMipmaps();
    });
}

void AnimatedTexture::setSmooth(bool smooth)
{
    setFlag(Smooth, smooth);
    g_graphicsDispatcher.addEvent([frames = m_frames, smooth] {
        for(const auto& frame : frames)
            frame->setSmooth(smooth);
    });
}

void AnimatedTexture::setRepeat(bool repeat)
{
    setFlag(Repeat, repeat);
    g_graphicsDispatcher.addEvent([frames = m_frames, repeat] {
        for(const auto& frame : frames)
            frame->setRepeat(repeat);
    });
}

void AnimatedTexture::allowAtlasCache()
{
    for(const auto& frame : m_frames)
        frame->allowAtlasCache();
}

void AnimatedTexture::update()
{
    std::lock_guard lock(m_updateMutex);
    if(m_animTimer.isStopped() || m_frames.empty())
        return;
    // While no name is shown yet, the frame position stays put and the call only tries to borrow
    // the name.
    if(getId() != 0) {
        if(m_animTimer.ticksElapsed() < m_delays[m_currentFrame])
            return;
        m_animTimer.restart();
        // With two frames and m_plays 1, the step from frame 1 wraps to 0, counts one loop and
        // stops the timer; m_plays 0 repeats without end.
        if(++m_currentFrame >= m_frames.size()) {
            m_currentFrame = 0;
            // ">=": after a restart the loops already counted must still end the animation
            if(m_plays != 0 && ++m_completedLoops >= m_plays)
                m_animTimer.stop();
        }
    }
    borrowId(m_frames[m_currentFrame]->getId());
    if(s_repaint)
        s_repaint(m_onMap);
}

TexturePtr AnimatedTexture::get(uint32_t& frameIndex, Timer& timer) const
{
    if(frameIndex >= m_frames.size())
        return nullptr;
    // Moves one frame at most per call, however much time has passed.
    if(timer.ticksElapsed() >= m_delays[frameIndex]) {
        timer.restart();
        if(++frameIndex >= m_frames.size())
            frameIndex = 0;
    }
    return m_frames[frameIndex];
}

TexturePtr AnimatedTexture::getCurrentFrame() const
{
    std::lock_guard lock(m_updateMutex);
    return m_frames.empty() ? nullptr : m_frames[m_currentFrame];
}

uint32_t AnimatedTexture::getCurrentFrameIndex() const
{
    std::lock_guard lock(m_updateMutex);
    return m_currentFrame;
}

uint32_t AnimatedTexture::getCompletedLoops() const
{
    std::lock_guard lock(m_updateMutex);
    return m_completedLoops;
}

void AnimatedTexture::restart()
{
    std::lock_guard lock(m_updateMutex);
    m_animTimer.restart();
}

bool AnimatedTexture::isStopped() const
{
    std::lock_guard lock(m_updateMutex);
    return m_animTimer.isStopped();
}
