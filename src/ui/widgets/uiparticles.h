#pragma once

#include <string>
#include <vector>

#include "foundation/zrml/zrmlnode.h"
#include "graphics/particles/particleeffect.h"
#include "ui/uiwidget.h"

// A widget that shows running particle effects of g_particles, clipped to its padding rectangle
// and centred at a reference point. The manager advances them; the widget only draws them, and
// gives them back to the manager when it is destroyed, so no emitter runs on unseen.
class UIParticles : public UIWidget
{
public:
    UIParticles();
    ~UIParticles() override;

    void addEffect(const std::string& name);
    void setEffect(const std::string& name);
    void clearEffects();
    const std::vector<ParticleEffectPtr>& getEffects() const { return m_effects; }

    // Fractions of the width and height; both negative centres the effects in the rectangle.
    void setReferencePos(const PointF& position) { m_referencePos = position; }
    const PointF& getReferencePos() const { return m_referencePos; }
    // Where the effects are drawn around, in screen coordinates.
    PointF getEffectsOrigin() const;

    // The style keys "effect" (one more effect each) and "reference-pos" ("x y"); a position that
    // is not two numbers throws ZRMLException.
    void onStyleApply(const std::string& styleName, const ZRMLNodePtr& styleNode) override;

    // The effects under the widget's own layers.
    void drawSelf(DrawPoolType drawPane) override;

private:
    void drawEffects();

    std::vector<ParticleEffectPtr> m_effects;
    PointF m_referencePos{-1.0f, -1.0f};
};
