#pragma once

#include <string>
#include <vector>

#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "ui/uimanager.h"

// The game client proper: what the application draws, and the game singletons it brings up.
// Until the game world exists it draws the interface alone.
class Client : public ApplicationDrawEvents
{
public:
    // Everything of the game client that scripts may call; once, before "init.lua" runs.
    static void registerLuaFunctions();

    void init(std::vector<std::string>& args);
    void terminate();

    void preLoad() override {}
    void draw(DrawPoolType type) override { g_ui.render(type); }
    bool canDraw(DrawPoolType type) const override
    {
        const DrawPool* pool = type == DrawPoolType::FOREGROUND ? g_drawPool.get(type) : nullptr;
        return pool && pool->canRepaint();
    }
    bool isLoadingAsyncTexture() override { return false; }
    bool isUsingProtobuf() override;
    void onLoadingAsyncTextureChanged(bool) override {}
    void doMapScreenshot(std::string) override {}
};

extern Client g_client;
