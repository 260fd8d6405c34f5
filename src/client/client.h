#pragma once

#include <string>
#include <vector>

#include "graphics/app/graphicalapplication.h"

// The game client proper: what the application draws, and the game singletons it brings up.
// It draws nothing until the game world exists.
class Client : public ApplicationDrawEvents
{
public:
    void init(std::vector<std::string>& args);
    void terminate();

    void preLoad() override {}
    void draw(DrawPoolType) override {}
    bool canDraw(DrawPoolType) const override { return false; }
    bool isLoadingAsyncTexture() override { return false; }
    bool isUsingProtobuf() override;
    void onLoadingAsyncTextureChanged(bool) override {}
    void doMapScreenshot(std::string) override {}
};

extern Client g_client;
