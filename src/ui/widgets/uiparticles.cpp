#include "ui/widgets/uiparticles.h"

#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/particles/particlemanager.h"

UIParticles::UIParticles()
{
    // Runs while the widget is still whole, before its fields are released.
    addOnDestroyCallback("particles", [this] { clearEffects(); });
}

UIParticles::~UIParticles()
{
    clearEffects();
}

void UIParticles::addEffect(const std::string& name)
{
    if(const ParticleEffectPtr effect = g_particles.createEffect(name))
        m_effects.push_back(effect);
}

void UIParticles::setEffect(const std::string& name)
{
    clearEffects();
    addEffect(name);
}

void UIParticles::clearEffects()
{
    for(const ParticleEffectPtr& effect : m_effects)
        g_particles.removeEffect(effect);
    m_effects.clear();
}

PointF UIParticles::getEffectsOrigin() const
{
    const Rect& rect = getRect();
    if(m_referencePos.x < 0 && m_referencePos.y < 0)
        return PointF(float((rect.left() + rect.right()) / 2), float((rect.top() + rect.bottom()) / 2));
    return PointF(float(rect.left()) + float(rect.width()) * m_referencePos.x,
                  float(rect.top()) + float(rect.height()) * m_referencePos.y);
}

void UIParticles::onStyleApply(const std::string& styleName, const ZRMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for(const ZRMLNodePtr& node : styleNode->children()) {
        if(node->tag() == "effect")
            addEffect(node->rawValue());
        else if(node->tag() == "reference-pos")
            setReferencePos(node->value<PointF>());
    }
}

void UIParticles::drawSelf(DrawPoolType drawPane)
{
    if(drawPane != DrawPoolType::FOREGROUND)
        return;
    // The effects play over the widget's own background, image and text.
    UIWidget::drawSelf(drawPane);
    if(!m_effects.empty())
        drawEffects();
}

void UIParticles::drawEffects()
{
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    const Rect oldClipRect = pool->getClipRect();
    pool->setClipRect(getPaddingRect());
    pool->pushTransformMatrix();
    const PointF origin = getEffectsOrigin();
    pool->translate(origin.x, origin.y);
    for(const ParticleEffectPtr& effect : m_effects)
        effect->render();
    pool->popTransformMatrix();
    pool->setClipRect(oldClipRect);
}
