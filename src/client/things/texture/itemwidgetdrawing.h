#pragma once

// Set on a thread while an item widget draws its item: thing types then draw their composed
// frames, never their HD textures.
class ItemWidgetDrawing
{
public:
    ItemWidgetDrawing() : m_previous(s_active) { s_active = true; }
    ~ItemWidgetDrawing() { s_active = m_previous; }
    ItemWidgetDrawing(const ItemWidgetDrawing&) = delete;
    ItemWidgetDrawing& operator=(const ItemWidgetDrawing&) = delete;

    static bool isActive() { return s_active; }

private:
    static inline thread_local bool s_active __attribute__((tls_model("initial-exec"))) = false;
    bool m_previous;
};
