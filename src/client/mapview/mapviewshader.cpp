// The map shader a view draws its frame buffer through, cross-faded when it changes.
#include "client/game/creature/creature.h"
#include "client/mapview/mapview.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/painter.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/shadermanager.h"

// Swaps the shader a map view is drawn through and feeds that shader its uniforms on each draw.
// setShader hands the change to the graphics dispatcher: with a shader in place and a positive
// fade-out, the new one waits in m_nextShader, otherwise it takes over at once. registerEvents
// then hangs two hooks on the current draw pool; the one before the draw works out the fade from
// m_shaderTimer and makes the waiting swap, the one after it resets the painter. Both sides share
// the fade times, the timer and m_shaderStartPosition, from which the walk offset is measured.
void MapView::setShader(const std::string& name, float fadeIn, float fadeOut)
{
    const PainterShaderProgramPtr shader = g_shaders.getShader(name);
    if(shader == m_shader)
        return;
    const std::weak_ptr<LuaObject> weak = weak_from_this();
    g_graphicsDispatcher.addEvent([weak, shader, fadeIn, fadeOut] {
        const auto self = std::static_pointer_cast<MapView>(weak.lock());
        if(!self)
            return;
        if(fadeOut > 0.0f && self->m_shader) {
            self->m_nextShader = shader;
            self->m_shaderSwitchDone = false;
        } else {
            self->m_shader = shader;
            self->m_nextShader = nullptr;
            self->m_shaderSwitchDone = true;
        }
        self->m_shaderTimer.restart();
        self->m_shaderFadeInTime = fadeIn;
        self->m_shaderFadeOutTime = fadeOut;
    });
    if(shader)
        m_shaderStartPosition = m_followingCreature ? m_followingCreature->getPosition() : m_customCameraPosition;
}

void MapView::registerEvents()
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    const std::weak_ptr<LuaObject> weak = weak_from_this();
    // Source rectangle and camera are copied now, so the hooks use the values of this recording
    // even if m_posInfo changes before the draw.
    const Rect src = m_posInfo.srcRect;
    const Position camera = m_posInfo.camera;
    pool->addAction([pool, weak, src, camera] {
        pool->setOnBeforeDraw([weak, src, camera] {
            const auto self = std::static_pointer_cast<MapView>(weak.lock());
            if(!self)
                return;
            float alpha = 1.0f;
            const float elapsed = float(self->m_shaderTimer.ticksElapsed()) / 1000.0f;
            if(!self->m_shaderSwitchDone && self->m_shaderFadeOutTime > 0.0f) {
                // With a fade-out of 0.5 s, 0.2 s after the restart gives 1 - 0.2 / 0.5 = 0.6; the
                // swap waits until the result drops below zero.
                alpha = 1.0f - elapsed / self->m_shaderFadeOutTime;
                if(alpha < 0.0f) {
                    self->m_shader = self->m_nextShader;
                    self->m_nextShader = nullptr;
                    self->m_shaderSwitchDone = true;
                    self->m_shaderTimer.restart();
                }
            }
            if(self->m_shaderSwitchDone && self->m_shader && self->m_shaderFadeInTime > 0.0f)
                alpha = std::min(1.0f, elapsed / self->m_shaderFadeInTime);
            if(PainterShaderProgram* shader = self->m_shader.get()) {
                const float w = float(self->m_rectDimension.width()), h = float(self->m_rectDimension.height());
                const Position& start = self->m_shaderStartPosition;
                const int tile = self->m_tileSize;
                const Size& draw = self->m_drawDimension;
                const Point& offset = self->m_virtualCenterOffset;
                // glUniform calls write to the program in use, so the bind has to come before
                // them.
                shader->bind();
                glUniform2f(shader->getUniformLocation(PainterShaderProgram::MapCenterCoordUniform),
                            float((src.left() + src.right()) / 2) / w, 1.0f - float((src.top() + src.bottom()) / 2) / h);
                // The left edge of the drawn area in map pixels, as a fraction of the width:
                // camera x 100, 20 tiles drawn and 32-pixel tiles give (100 - 10) * 32 = 2880,
                // which over a width of 640 is 4.5. The y term has its sign turned.
                glUniform2f(shader->getUniformLocation(PainterShaderProgram::MapGlobalCoordUniform),
                            float(int((camera.x - draw.width() / 2) * tile)) / w,
                            float(int((draw.height() / 2 - camera.y) * tile)) / h);
                glUniform1f(shader->getUniformLocation(PainterShaderProgram::MapZoomUniform),
                            self->m_mapPool ? self->m_mapPool->getScaleFactor() : 1.0f);
                // The floor counts towards both axes, so going up one floor while x and y each
                // grow by one leaves the sum unchanged and the effect does not jump.
                const int walkX = camera.z + offset.x + camera.x - start.z - start.x;
                const int walkY = camera.z + offset.y + camera.y - start.z - start.y;
                glUniform2f(shader->getUniformLocation(PainterShaderProgram::WalkOffsetUniform),
                            float(walkX * tile) / w, -float(walkY * tile) / h);
                g_painter->setShaderProgram(shader);
            }
            g_painter->setOpacity(alpha);
        });
        // The painter is shared, so shader and opacity are put back here; otherwise whatever is
        // drawn next would inherit them.
        pool->setOnAfterDraw([] {
            g_painter->setShaderProgram(nullptr);
            g_painter->setOpacity(1.0f);
        });
    });
}
