// The widget's base style values: position, size, colours, background, icon, borders, margins,
// paddings, HTML offsets, opacity and rotation. Some getters do not mirror their setters' names
// (setBorderWidthTop, getBorderTopWidth); scripts know them as they are.

#include "lua/bindings/uiwidget/uiwidgetbind.h"
#include "lua/bindings/uiwidget/uiwidgetgroups.h"

namespace uiwidgetbindings {

namespace {

// Position and size, with their limits. Setting the whole rectangle at once is not here: setRect
// is bound with the settings of the tree group, and resize and move are in its geometry changes.
// The matching getters, getRect among them, are in registerGeometryGetters().
void registerGeometrySetters()
{
    bindMember("setX", &UIWidget::setX);
    bindMember("setY", &UIWidget::setY);
    bindMember("setWidth", &UIWidget::setWidth);
    bindMember("setHeight", &UIWidget::setHeight);
    bindMember("setSize", &UIWidget::setSize);
    // Each limit can be set for one dimension or, through setMinSize and setMaxSize, as a size;
    // the getters offer the same choice.
    bindMember("setMinWidth", &UIWidget::setMinWidth);
    bindMember("setMaxWidth", &UIWidget::setMaxWidth);
    bindMember("setMinHeight", &UIWidget::setMinHeight);
    bindMember("setMaxHeight", &UIWidget::setMaxHeight);
    bindMember("setMinSize", &UIWidget::setMinSize);
    bindMember("setMaxSize", &UIWidget::setMaxSize);
    bindMember("setPosition", &UIWidget::setPosition);
}

// Colours, background, icon and borders. The image has its own group in registerContent(),
// although its source getter is bound together with the getters for this one.
void registerLookSetters()
{
    bindMember("setColor", &UIWidget::setColor);
    bindMember("setBackgroundColor", &UIWidget::setBackgroundColor);
    // Offsets, sizes and rectangles come both as single numbers and as whole values. They are
    // separate C++ methods, so a change to how one of them behaves has to be checked against its
    // relatives, for example setBackgroundOffsetX against setBackgroundOffset.
    bindMember("setBackgroundOffsetX", &UIWidget::setBackgroundOffsetX);
    bindMember("setBackgroundOffsetY", &UIWidget::setBackgroundOffsetY);
    bindMember("setBackgroundOffset", &UIWidget::setBackgroundOffset);
    bindMember("setBackgroundWidth", &UIWidget::setBackgroundWidth);
    bindMember("setBackgroundHeight", &UIWidget::setBackgroundHeight);
    bindMember("setBackgroundSize", &UIWidget::setBackgroundSize);
    bindMember("setBackgroundRect", &UIWidget::setBackgroundRect);
    // The icon's colour, offset, size, rectangle, clip and alignment can be read back through
    // registerLookGetters(), but no getter is bound for the icon itself.
    bindMember("setIcon", &UIWidget::setIcon);
    bindMember("setIconColor", &UIWidget::setIconColor);
    bindMember("setIconOffsetX", &UIWidget::setIconOffsetX);
    bindMember("setIconOffsetY", &UIWidget::setIconOffsetY);
    bindMember("setIconOffset", &UIWidget::setIconOffset);
    bindMember("setIconWidth", &UIWidget::setIconWidth);
    bindMember("setIconHeight", &UIWidget::setIconHeight);
    bindMember("setIconSize", &UIWidget::setIconSize);
    bindMember("setIconRect", &UIWidget::setIconRect);
    bindMember("setIconClip", &UIWidget::setIconClip);
    bindMember("setIconAlign", &UIWidget::setIconAlign);
    // The form without a side has no reader of its own. After setBorderWidth a script reads the
    // result through the four per-side getters, and the same goes for setBorderColor.
    bindMember("setBorderWidth", &UIWidget::setBorderWidth);
    bindMember("setBorderWidthTop", &UIWidget::setBorderWidthTop);
    bindMember("setBorderWidthRight", &UIWidget::setBorderWidthRight);
    bindMember("setBorderWidthBottom", &UIWidget::setBorderWidthBottom);
    bindMember("setBorderWidthLeft", &UIWidget::setBorderWidthLeft);
    bindMember("setBorderColor", &UIWidget::setBorderColor);
    bindMember("setBorderColorTop", &UIWidget::setBorderColorTop);
    bindMember("setBorderColorRight", &UIWidget::setBorderColorRight);
    bindMember("setBorderColorBottom", &UIWidget::setBorderColorBottom);
    bindMember("setBorderColorLeft", &UIWidget::setBorderColorLeft);
}

// Margins, paddings, opacity, rotation and the offsets for HTML placement. The Lua name and the
// member pointer on a line are tied together only by hand: the compiler checks that the method
// exists, not that the string matches it. A slip such as "setMarginTop" beside
// &UIWidget::setMarginLeft would still compile, so compare both halves when copying a line.
void registerBoxSetters()
{
    bindMember("setMargin", &UIWidget::setMargin);
    // The horizontal and vertical forms are setters only. Reading is per side, so a script that
    // wants the total horizontal margin adds getMarginLeft and getMarginRight: 4 and 6 give 10.
    bindMember("setMarginHorizontal", &UIWidget::setMarginHorizontal);
    bindMember("setMarginVertical", &UIWidget::setMarginVertical);
    bindMember("setMarginTop", &UIWidget::setMarginTop);
    bindMember("setMarginRight", &UIWidget::setMarginRight);
    bindMember("setMarginBottom", &UIWidget::setMarginBottom);
    bindMember("setMarginLeft", &UIWidget::setMarginLeft);
    bindMember("setPadding", &UIWidget::setPadding);
    bindMember("setPaddingHorizontal", &UIWidget::setPaddingHorizontal);
    bindMember("setPaddingVertical", &UIWidget::setPaddingVertical);
    bindMember("setPaddingTop", &UIWidget::setPaddingTop);
    bindMember("setPaddingRight", &UIWidget::setPaddingRight);
    bindMember("setPaddingBottom", &UIWidget::setPaddingBottom);
    bindMember("setPaddingLeft", &UIWidget::setPaddingLeft);
    bindMember("setOpacity", &UIWidget::setOpacity);
    // The tree group binds this same method a second time under the name rotate.
    bindMember("setRotation", &UIWidget::setRotation);
    // These four and setPlacement have no getters in the groups, unlike the margins and paddings
    // above.
    bindMember("setTop", &UIWidget::setTop);
    bindMember("setBottom", &UIWidget::setBottom);
    bindMember("setRight", &UIWidget::setRight);
    bindMember("setLeft", &UIWidget::setLeft);
    bindMember("setPlacement", &UIWidget::setPlacement);
}

void registerGeometryGetters()
{
    bindMember("getX", &UIWidget::getX);
    bindMember("getY", &UIWidget::getY);
    bindMember("getPosition", &UIWidget::getPosition);
    // Has no setter counterpart here; scripts move the widget through its position or rectangle.
    bindMember("getCenter", &UIWidget::getCenter);
    bindMember("getWidth", &UIWidget::getWidth);
    bindMember("getHeight", &UIWidget::getHeight);
    bindMember("getSize", &UIWidget::getSize);
    // Pairs with setRect, which the tree group binds among its settings.
    bindMember("getRect", &UIWidget::getRect);
    bindMember("getMinWidth", &UIWidget::getMinWidth);
    bindMember("getMaxWidth", &UIWidget::getMaxWidth);
    bindMember("getMinHeight", &UIWidget::getMinHeight);
    bindMember("getMaxHeight", &UIWidget::getMaxHeight);
    bindMember("getMinSize", &UIWidget::getMinSize);
    bindMember("getMaxSize", &UIWidget::getMaxSize);
}

// Reads back what registerLookSetters() changes. When a property is added there, its reader
// belongs here, under a name that does not clash with one in the other groups, since all of them
// fill the same class.
void registerLookGetters()
{
    bindMember("getColor", &UIWidget::getColor);
    bindMember("getBackgroundColor", &UIWidget::getBackgroundColor);
    bindMember("getBackgroundOffsetX", &UIWidget::getBackgroundOffsetX);
    bindMember("getBackgroundOffsetY", &UIWidget::getBackgroundOffsetY);
    bindMember("getBackgroundOffset", &UIWidget::getBackgroundOffset);
    bindMember("getBackgroundWidth", &UIWidget::getBackgroundWidth);
    bindMember("getBackgroundHeight", &UIWidget::getBackgroundHeight);
    bindMember("getBackgroundSize", &UIWidget::getBackgroundSize);
    bindMember("getBackgroundRect", &UIWidget::getBackgroundRect);
    bindMember("getIconColor", &UIWidget::getIconColor);
    bindMember("getIconOffsetX", &UIWidget::getIconOffsetX);
    bindMember("getIconOffsetY", &UIWidget::getIconOffsetY);
    bindMember("getIconOffset", &UIWidget::getIconOffset);
    bindMember("getIconWidth", &UIWidget::getIconWidth);
    bindMember("getIconHeight", &UIWidget::getIconHeight);
    bindMember("getIconSize", &UIWidget::getIconSize);
    bindMember("getIconRect", &UIWidget::getIconRect);
    bindMember("getIconClip", &UIWidget::getIconClip);
    bindMember("getIconAlign", &UIWidget::getIconAlign);
    // Colours first, then widths, one entry per side. The side stands before the property in these
    // names, so a script cannot derive a getter's name by swapping set for get: setBorderColorLeft
    // pairs with getBorderLeftColor.
    bindMember("getBorderTopColor", &UIWidget::getBorderTopColor);
    bindMember("getBorderRightColor", &UIWidget::getBorderRightColor);
    bindMember("getBorderBottomColor", &UIWidget::getBorderBottomColor);
    bindMember("getBorderLeftColor", &UIWidget::getBorderLeftColor);
    bindMember("getBorderTopWidth", &UIWidget::getBorderTopWidth);
    bindMember("getBorderRightWidth", &UIWidget::getBorderRightWidth);
    bindMember("getBorderBottomWidth", &UIWidget::getBorderBottomWidth);
    bindMember("getBorderLeftWidth", &UIWidget::getBorderLeftWidth);
    // The reader for setImageSource, which is bound in registerImage() with the rest of the image
    // functions.
    bindMember("getImageSource", &UIWidget::getImageSource);
}

// One value per side for margins and paddings, then the two plain values. No getter returns the
// four sides together.
void registerBoxGetters()
{
    bindMember("getMarginTop", &UIWidget::getMarginTop);
    bindMember("getMarginRight", &UIWidget::getMarginRight);
    bindMember("getMarginBottom", &UIWidget::getMarginBottom);
    bindMember("getMarginLeft", &UIWidget::getMarginLeft);
    bindMember("getPaddingTop", &UIWidget::getPaddingTop);
    bindMember("getPaddingRight", &UIWidget::getPaddingRight);
    bindMember("getPaddingBottom", &UIWidget::getPaddingBottom);
    bindMember("getPaddingLeft", &UIWidget::getPaddingLeft);
    bindMember("getOpacity", &UIWidget::getOpacity);
    bindMember("getRotation", &UIWidget::getRotation);
}

} // namespace

// Setters go in before getters, each in the order geometry, look and box. The helpers do not
// depend on one another, so the sequence only decides the order in which the names are registered,
// which the groups keep as scripts list them.
void registerBaseStyle()
{
    registerGeometrySetters();
    registerLookSetters();
    registerBoxSetters();
    registerGeometryGetters();
    registerLookGetters();
    registerBoxGetters();
}

} // namespace uiwidgetbindings
