#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "ui/uimanager.h"

class UIMap;

// The game client proper: what the application draws, and the game singletons it brings up.
// Until the game world exists it draws the interface alone.
class Client : public ApplicationDrawEvents
{
public:
    // Everything of the game client that scripts may call; once, before "init.lua" runs.
    static void registerLuaFunctions();

    void init(std::vector<std::string>& args);
    void terminate();

    // The frame's hooks: the game map widget's update, its pools and the interface.
    void preLoad() override;
    void draw(DrawPoolType type) override;
    bool canDraw(DrawPoolType type) const override;
    // The newer asset generation (appearances and sprite sheets), whose textures load on the
    // workers: both of the application's questions about it.
    static bool isModernClient();
    bool isLoadingAsyncTexture() override { return isModernClient(); }
    bool isUsingProtobuf() override { return isModernClient(); }
    // The loaded sprite file is opened again for the new setting.
    void onLoadingAsyncTextureChanged(bool) override;
    // The map pool's frame buffer without the tiles drawn around the view, into the write directory.
    void doMapScreenshot(std::string fileName) override;
    // The game map widget found by the last map pass, if any.
    std::shared_ptr<UIMap> getMapWidget() const;

    // Opacities of effects by their source kind (0 plain, 1 own spell, 2 another player's spell,
    // 3 a creature's spell, 4 a creature in a boss area) and of plain missiles; kinds above 4
    // and kind 0 draw opaque. Not clamped: below 1.0 they apply.
    static constexpr uint8_t SourceKinds = 5;
    void setEffectAlpha(uint8_t kind, float alpha)
    {
        if(kind > 0 && kind < SourceKinds)
            m_effectAlphas[kind] = alpha;
    }
    float getEffectAlpha(uint8_t kind) const { return kind < SourceKinds ? m_effectAlphas[kind] : 1.0f; }
    void setMissileAlpha(float alpha) { m_missileAlpha = alpha; }
    // A missile of kind 0 takes the missile alpha, the others their effect alpha.
    float getMissileAlpha(uint8_t kind) const { return kind == 0 ? m_missileAlpha : getEffectAlpha(kind); }

private:
    void setMapWidget(std::shared_ptr<UIMap> widget);
    // The cached widget, released when destroyed; passes on other threads take their own copy.
    std::shared_ptr<UIMap> liveMapWidget();

    // Filled by the map pass and read by the others, which run on worker threads.
    mutable std::mutex m_mapWidgetLock;
    std::shared_ptr<UIMap> m_mapWidget;
    std::array<float, SourceKinds> m_effectAlphas{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float m_missileAlpha{1.0f};
};

extern Client g_client;
