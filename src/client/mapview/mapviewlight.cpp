// The ambient light of a map view and whether its light pass runs.
#include <algorithm>

#include "client/game/gameconfig.h"
#include "client/mapview/mapview.h"

// Combines the map's light, the camera's depth and the user's minimum into one ambient light, and
// enables the light pass only when lights are wanted and the result is dark.
void MapView::setDrawLights(bool enable)
{
    m_drawLights = enable;
    if(enable) {
        resizeLight();
        m_refreshVisibleTiles = true;
    }
    updateLight();
}

void MapView::setMinimumAmbientLight(float intensity)
{
    m_minimumAmbientLight = std::clamp(intensity, 0.0f, 1.0f);
    updateLight();
}

void MapView::updateLight()
{
    const Position camera = getCameraPosition();
    Light light = g_map.getLight();
    if(camera.z > g_gameConfig.getMapSeaFloor())
        light = Light{0, 215};
    // The stronger light wins: a minimum of 0.25 becomes 63 and lifts a map light of 40.
    const uint8_t intensity = std::max(uint8_t(int(m_minimumAmbientLight * 255.0f)), light.intensity);
    m_lightView.setDark(intensity < LightView::DarkLimit);
    m_lightView.setGlobalLight(Color::from8bit(light.color, float(intensity) / 255.0f));
    m_lightView.setEnabled(m_drawLights && m_lightView.isDark());
}

void MapView::onGlobalLightChange(const Light& /*light*/) { updateLight(); }
