#pragma once

#include "graphics/drawpool/drawpoolmanager.h"
#include "ui/uiwidget.h"

// Records the widget tree into the foreground pool and shows it (needs an OpenGL context).
inline void showWidget(const UIWidgetPtr& root)
{
    g_drawPool.get(DrawPoolType::FOREGROUND)->repaint();
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { root->draw(root->getRect(), DrawPoolType::FOREGROUND); });
    g_drawPool.draw();
}
