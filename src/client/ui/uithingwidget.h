#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "client/ui/thingframe.h"
#include "foundation/zrml/zrmlnode.h"
#include "ui/uiwidget.h"

// A widget showing one effect or missile (T) scaled into its padding rectangle, drawn in the
// foreground pool between the widget's image and its icon.
template<typename T>
class UIThingWidget : public UIWidget
{
public:
    UIThingWidget() { setDraggable(true); }

    void setShader(std::string_view name) override
    {
        m_shaderName = name;
        if(m_thing)
            m_thing->setShader(m_shaderName);
    }
    bool hasShader() const override { return m_thing && m_thing->getShader(); }

    // 0 drops the thing; otherwise the held one (or a new one) takes the id and the shader.
    void setThingId(int id)
    {
        if(id == 0) {
            m_thing = nullptr;
            return;
        }
        if(!m_thing)
            m_thing = std::make_shared<T>();
        m_thing->setId(uint32_t(id));
        m_thing->setShader(m_shaderName);
        onThingIdSet();
    }
    void setThing(const std::shared_ptr<T>& thing) { m_thing = thing; }
    void clearThing() { setThingId(0); }
    int getThingId() const { return m_thing ? int(m_thing->getId()) : 0; }
    const std::shared_ptr<T>& getThing() const { return m_thing; }
    void setThingVisible(bool visible) { m_visible = visible; }
    bool isThingVisible() const { return m_visible; }
    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    bool isVirtual() const { return m_virtual; }

    // The widget's own keys come first and the base style after them: a style's "@" handlers and
    // base keys are not yet in place while its thing keys apply.
    void onStyleApply(const std::string& styleName, const ZRMLNodePtr& styleNode) override
    {
        if(isDestroyed())
            return;
        parseOwnStyle(styleNode);
        if(!isDestroyed())
            UIWidget::onStyleApply(styleName, styleNode);
    }
    virtual void parseOwnStyle(const ZRMLNodePtr& styleNode) = 0;

    void drawSelf(DrawPoolType drawPane) override
    {
        if(drawPane != DrawPoolType::FOREGROUND || !g_drawPool.getCurrentPool())
            return;
        drawBackgroundLayer();
        drawImageLayer();
        if(m_visible && m_thing) {
            const int exactSize = m_thing->getExactSize(0, 0, 0, 0, 0);
            drawThingScaled(*m_thing, exactSize, getPaddingRect(), 0,
                            [&](const Point& dest) { m_thing->draw(dest, true, nullptr); });
        }
        drawOverlayLayers();
    }

protected:
    virtual void onThingIdSet() {}

    // The keys shared by both kinds; true when the node was one of them.
    bool parseThingStyle(const ZRMLNode& node, std::string_view idKey, std::string_view visibleKey)
    {
        const std::string& tag = node.tag();
        if(tag == idKey)
            setThingId(node.value<int>());
        else if(tag == visibleKey)
            m_visible = node.value<bool>();
        else if(tag == "virtual")
            m_virtual = node.value<bool>();
        else
            return tag == "show-id"; // accepted for older styles; shows nothing
        return true;
    }

    std::shared_ptr<T> m_thing;

private:
    std::string m_shaderName;
    bool m_virtual{false};
    bool m_visible{true};
};
