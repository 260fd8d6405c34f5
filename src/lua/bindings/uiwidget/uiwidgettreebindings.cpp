// The widget tree, its focus, anchors, settings, searches and states, as scripts reach them.

#include "lua/bindings/uiwidget/uiwidgetbind.h"
#include "lua/bindings/uiwidget/uiwidgetgroups.h"
#include "ui/layout/uianchorlayout.h"

namespace uiwidgetbindings {

namespace {

// Functions a parent uses on its children: adding and removing, focus, stacking order and locking.
// Several have a counterpart that the child calls on itself, bound in registerActions():
// focusChild and focus, lowerChild and lower, raiseChild and raise, lockChild and lock. These are
// separate C++ methods, so both need a look when one changes.
void registerTreeAndFocus()
{
    bindMember("addChild", &UIWidget::addChild);
    bindMember("insertChild", &UIWidget::insertChild);
    bindMember("removeChild", &UIWidget::removeChild);
    // A signed position: -1 is the last child.
    bindMember("removeChildByIndex", &UIWidget::removeChildByIndex);
    bindMember("focusChild", &UIWidget::focusChild);
    bindMember("focusNextChild", &UIWidget::focusNextChild);
    bindMember("focusPreviousChild", &UIWidget::focusPreviousChild);
    bindMember("lowerChild", &UIWidget::lowerChild);
    bindMember("raiseChild", &UIWidget::raiseChild);
    // moveChildToIndex and reorderChildren work on the child order directly, beside the lower and
    // raise pair above. Whatever stores a child's index in a script has to fetch it again with
    // getChildIndex after such a change.
    bindMember("moveChildToIndex", &UIWidget::moveChildToIndex);
    bindMember("reorderChildren", &UIWidget::reorderChildren);
    bindMember("lockChild", &UIWidget::lockChild);
    bindMember("unlockChild", &UIWidget::unlockChild);
}

// Style merging and the anchor functions a widget offers about itself. The names fill and centerIn
// are bound on UIAnchorLayout as well; the entries here are called on the widget, the others on
// the layout object.
void registerStyleAndAnchors()
{
    bindMember("mergeStyle", &UIWidget::mergeStyle);
    bindMember("applyStyle", &UIWidget::applyStyle);
    bindMember("addAnchor", &UIWidget::addAnchor);
    bindMember("removeAnchor", &UIWidget::removeAnchor);
    bindMember("fill", &UIWidget::fill);
    bindMember("centerIn", &UIWidget::centerIn);
    bindMember("breakAnchors", &UIWidget::breakAnchors);
    // Two different targets: the first goes by the parent's layout, the second by the widget's
    // own.
    bindMember("updateParentLayout", &UIWidget::updateParentLayout);
    bindMember("updateLayout", &UIWidget::updateLayout);
}

// Actions that a widget performs on itself or on its children as a whole.
void registerActions()
{
    bindMember("lock", &UIWidget::lock);
    bindMember("unlock", &UIWidget::unlock);
    bindMember("focus", &UIWidget::focus);
    bindMember("lower", &UIWidget::lower);
    bindMember("raise", &UIWidget::raise);
    // Mouse and keyboard are grabbed and released through separate pairs, so a script that takes
    // both has to release both.
    bindMember("grabMouse", &UIWidget::grabMouse);
    bindMember("ungrabMouse", &UIWidget::ungrabMouse);
    bindMember("grabKeyboard", &UIWidget::grabKeyboard);
    bindMember("ungrabKeyboard", &UIWidget::ungrabKeyboard);
    bindMember("bindRectToParent", &UIWidget::bindRectToParent);
    // destroyChildren and removeChildren are separate methods and not two names for one. A script
    // can ask isDestroyed, bound with the state tests, about a widget it still holds after
    // destroy.
    bindMember("destroy", &UIWidget::destroy);
    bindMember("destroyChildren", &UIWidget::destroyChildren);
    bindMember("removeChildren", &UIWidget::removeChildren);
    bindMember("hideChildren", &UIWidget::hideChildren);
    bindMember("showChildren", &UIWidget::showChildren);
}

// Identity, parent, style, state flags and behaviour. The flags are mostly read through the is
// functions of registerStateTests(), while the other values are mostly read through
// registerGetters(); display and overflow are the exceptions, with their getters right beside the
// setters here.
void registerSettings()
{
    bindMember("setId", &UIWidget::setId);
    // A second Lua name for setId: both strings lead to the same method, so setWidgetId("a") and
    // setId("a") do the same. The id is read back through getId under either name. Keep both
    // entries pointing at one method.
    bindMember("setWidgetId", &UIWidget::setId);
    bindMember("setParent", &UIWidget::setParent);
    bindMember("setLayout", &UIWidget::setLayout);
    bindMember("setRect", &UIWidget::setRect);
    bindMember("setStyle", &UIWidget::setStyle);
    bindMember("setStyleFromNode", &UIWidget::setStyleFromNode);
    // setEnabled and setDisabled are bound to separate methods, and
    // registerGeometryAndStateChanges() adds enable and disable as two more. A change to how the
    // enabled state works has to cover all four ways in.
    bindMember("setEnabled", &UIWidget::setEnabled);
    bindMember("setDisabled", &UIWidget::setDisabled);
    // hide and show, bound further down, are the forms without an argument.
    bindMember("setVisible", &UIWidget::setVisible);
    bindMember("setClickSound", &UIWidget::setClickSound);
    bindMember("addSound", &UIWidget::addSound);
    bindMember("removeSound", &UIWidget::removeSound);
    bindMember("setDisplay", &UIWidget::setDisplay);
    bindMember("getDisplay", &UIWidget::getDisplay);
    bindMember("setOverflow", &UIWidget::setOverflow);
    bindMember("getOverflow", &UIWidget::getOverflow);
    bindMember("setConditionIf", &UIWidget::setConditionIf);
    bindMember("setOn", &UIWidget::setOn);
    bindMember("setChecked", &UIWidget::setChecked);
    bindMember("setFocusable", &UIWidget::setFocusable);
    bindMember("setPhantom", &UIWidget::setPhantom);
    bindMember("setDraggable", &UIWidget::setDraggable);
    bindMember("setFixedSize", &UIWidget::setFixedSize);
    bindMember("setClipping", &UIWidget::setClipping);
    bindMember("setLastFocusReason", &UIWidget::setLastFocusReason);
    bindMember("setAutoFocusPolicy", &UIWidget::setAutoFocusPolicy);
    bindMember("setAutoRepeatDelay", &UIWidget::setAutoRepeatDelay);
    bindMember("setVirtualOffset", &UIWidget::setVirtualOffset);
}

// Visibility and child tests, rectangles, anchors and the searches through the tree. The recursive
// names are bound to methods of their own, not to the plain ones with a flag, so a fix to the
// matching rule of getChildById does not by itself reach recursiveGetChildById.
void registerTreeQueries()
{
    bindMember("isVisible", &UIWidget::isVisible);
    bindMember("isEffectivelyVisible", &UIWidget::isEffectivelyVisible);
    bindMember("isChildLocked", &UIWidget::isChildLocked);
    bindMember("hasChild", &UIWidget::hasChild);
    bindMember("getChildIndex", &UIWidget::getChildIndex);
    bindMember("getMarginRect", &UIWidget::getMarginRect);
    bindMember("getPaddingRect", &UIWidget::getPaddingRect);
    bindMember("getChildrenRect", &UIWidget::getChildrenRect);
    bindMember("getAnchoredLayout", &UIWidget::getAnchoredLayout);
    bindMember("getAnchors", &UIWidget::getAnchors);
    bindMember("getAnchorType", &UIWidget::getAnchorType);
    bindMember("getRootParent", &UIWidget::getRootParent);
    bindMember("getChildAfter", &UIWidget::getChildAfter);
    bindMember("getChildBefore", &UIWidget::getChildBefore);
    bindMember("getChildById", &UIWidget::getChildById);
    bindMember("getChildByPos", &UIWidget::getChildByPos);
    bindMember("getChildByIndex", &UIWidget::getChildByIndex);
    bindMember("getChildByState", &UIWidget::getChildByState);
    bindMember("getChildByStyleName", &UIWidget::getChildByStyleName);
    bindMember("getNearestChild", &UIWidget::getNearestChild);
    bindMember("recursiveGetChildById", &UIWidget::recursiveGetChildById);
    bindMember("recursiveGetChildByPos", &UIWidget::recursiveGetChildByPos);
    bindMember("recursiveGetChildByState", &UIWidget::recursiveGetChildByState);
    // The names in the plural, getChildren included, are for scripts that want a collection of
    // matches; the singular ones above ask for one widget.
    bindMember("recursiveGetChildren", &UIWidget::recursiveGetChildren);
    bindMember("recursiveGetChildrenByPos", &UIWidget::recursiveGetChildrenByPos);
    bindMember("recursiveGetChildrenByMarginPos", &UIWidget::recursiveGetChildrenByMarginPos);
    bindMember("recursiveGetChildrenByState", &UIWidget::recursiveGetChildrenByState);
    bindMember("recursiveGetChildrenByStyleName", &UIWidget::recursiveGetChildrenByStyleName);
    // Searches by id like getChildById and recursiveGetChildById, but through a third method of
    // its own.
    bindMember("backwardsGetWidgetById", &UIWidget::backwardsGetWidgetById);
}

void registerGeometryAndStateChanges()
{
    bindMember("resize", &UIWidget::resize);
    bindMember("move", &UIWidget::move);
    // An alias: rotate(90) makes the same call as setRotation(90), which the base style group
    // binds. A change to setRotation therefore reaches scripts under both names.
    bindMember("rotate", &UIWidget::setRotation);
    bindMember("hide", &UIWidget::hide);
    bindMember("show", &UIWidget::show);
    bindMember("disable", &UIWidget::disable);
    bindMember("enable", &UIWidget::enable);
}

// Yes-or-no questions about the widget. They answer for the flags set in registerSettings(), for
// the pointer and focus, for the place among siblings, and for points and rectangles. isVisible
// and isEffectivelyVisible are bound with the tree queries instead.
void registerStateTests()
{
    bindMember("isActive", &UIWidget::isActive);
    bindMember("isEnabled", &UIWidget::isEnabled);
    bindMember("isDisabled", &UIWidget::isDisabled);
    bindMember("isFocused", &UIWidget::isFocused);
    bindMember("isHovered", &UIWidget::isHovered);
    bindMember("isChildHovered", &UIWidget::isChildHovered);
    bindMember("isPressed", &UIWidget::isPressed);
    bindMember("isFirst", &UIWidget::isFirst);
    bindMember("isMiddle", &UIWidget::isMiddle);
    bindMember("isLast", &UIWidget::isLast);
    bindMember("isAlternate", &UIWidget::isAlternate);
    bindMember("isChecked", &UIWidget::isChecked);
    bindMember("isOn", &UIWidget::isOn);
    bindMember("isDragging", &UIWidget::isDragging);
    bindMember("isHidden", &UIWidget::isHidden);
    // The explicit tests are bound beside isEnabled and isHidden as methods of their own, so
    // scripts can tell the two kinds of answer apart; do not turn one into an alias of the other.
    bindMember("isExplicitlyEnabled", &UIWidget::isExplicitlyEnabled);
    bindMember("isExplicitlyVisible", &UIWidget::isExplicitlyVisible);
    bindMember("isFocusable", &UIWidget::isFocusable);
    bindMember("isPhantom", &UIWidget::isPhantom);
    bindMember("isDraggable", &UIWidget::isDraggable);
    bindMember("isFixedSize", &UIWidget::isFixedSize);
    bindMember("isClipping", &UIWidget::isClipping);
    bindMember("isDestroyed", &UIWidget::isDestroyed);
    bindMember("isFirstOnStyle", &UIWidget::isFirstOnStyle);
    // Reads what setTextWrap sets in the content group.
    bindMember("isTextWrap", &UIWidget::isTextWrap);
    bindMember("hasChildren", &UIWidget::hasChildren);
    // Point tests and intersection tests each come in three forms: the plain one, one for the
    // margin and one for the padding. getRect, getMarginRect and getPaddingRect are bound along
    // the same lines.
    bindMember("containsMarginPoint", &UIWidget::containsMarginPoint);
    bindMember("containsPaddingPoint", &UIWidget::containsPaddingPoint);
    bindMember("containsPoint", &UIWidget::containsPoint);
    bindMember("intersects", &UIWidget::intersects);
    bindMember("intersectsMargin", &UIWidget::intersectsMargin);
    bindMember("intersectsPadding", &UIWidget::intersectsPadding);
}

// Plain values of the widget, its relatives and its input state. Most of the settings that have a
// getter rather than an is test are read here.
void registerGetters()
{
    bindMember("getId", &UIWidget::getId);
    bindMember("getSource", &UIWidget::getSource);
    bindMember("getParent", &UIWidget::getParent);
    bindMember("getFocusedChild", &UIWidget::getFocusedChild);
    bindMember("getHoveredChild", &UIWidget::getHoveredChild);
    bindMember("getChildren", &UIWidget::getChildren);
    bindMember("getReverseChildren", &UIWidget::getReverseChildren);
    bindMember("getFirstChild", &UIWidget::getFirstChild);
    bindMember("getLastChild", &UIWidget::getLastChild);
    // Gives the script the layout object, whose own functions, including the tests for its kind,
    // come from registerUILayoutLuaFunctions().
    bindMember("getLayout", &UIWidget::getLayout);
    bindMember("getStyle", &UIWidget::getStyle);
    bindMember("getChildCount", &UIWidget::getChildCount);
    bindMember("getLastFocusReason", &UIWidget::getLastFocusReason);
    bindMember("getAutoFocusPolicy", &UIWidget::getAutoFocusPolicy);
    bindMember("getAutoRepeatDelay", &UIWidget::getAutoRepeatDelay);
    bindMember("getVirtualOffset", &UIWidget::getVirtualOffset);
    bindMember("getStyleName", &UIWidget::getStyleName);
    bindMember("getLastClickPosition", &UIWidget::getLastClickPosition);
}

} // namespace

// The first member group to run, directly after the class and its static functions are registered.
// A new helper in this file has no effect until it is called here.
void registerTree()
{
    registerTreeAndFocus();
    registerStyleAndAnchors();
    registerActions();
    registerSettings();
    registerTreeQueries();
    registerGeometryAndStateChanges();
    registerStateTests();
    registerGetters();
}

} // namespace uiwidgetbindings
