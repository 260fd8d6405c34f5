// The image keys of a style.

#include "foundation/text/stringutils.h"
#include "ui/uistylekeys.h"
#include "ui/uiwidget.h"

using namespace ui_style;

namespace {

// "none" or empty clears; "base64:<data>" is PNG data; anything else a path beside the style file.
void applyImageSource(UIWidget& widget, const ZRMLNode& entry)
{
    // A lone piece is a path. With a prefix, the second piece is the source, and only the prefix
    // "base64" marks it as data; the base64 alphabet has no colon, so the data stays in one piece.
    // No pieces at all leaves "none", which clears the image.
    const std::vector<std::string> pieces = stdext::split(text(entry), ":");
    std::string source = "none";
    bool base64 = false;
    if(pieces.size() == 1)
        source = pieces[0];
    else if(pieces.size() >= 2) {
        source = pieces[1];
        base64 = pieces[0] == "base64";
    }
    // setImageSource returns on an empty source before it looks at the flag, so the value of
    // base64 does not matter here.
    if(source.empty() || source == "none")
        widget.setImageSource({}, base64);
    else if(base64)
        widget.setImageSource(source, true);
    else
        widget.setImageSource(stdext::resolve_path(source, entry.source()), false);
}

// The lambdas capture nothing, so the table can be a compile-time constant. "image-smooth" is
// absent because parseImageStyle applies it in a pass of its own; a new key needs only a line here
// unless other keys depend on it.
constexpr Key ImageKeys[] = {
    {"image-source", applyImageSource},
    {"image-offset-x", [](UIWidget& w, const ZRMLNode& e) { w.setImageOffsetX(e.value<int>()); }},
    {"image-offset-y", [](UIWidget& w, const ZRMLNode& e) { w.setImageOffsetY(e.value<int>()); }},
    {"image-offset", [](UIWidget& w, const ZRMLNode& e) { w.setImageOffset(e.value<Point>()); }},
    {"image-width", [](UIWidget& w, const ZRMLNode& e) { w.setImageWidth(e.value<int>()); }},
    {"image-height", [](UIWidget& w, const ZRMLNode& e) { w.setImageHeight(e.value<int>()); }},
    {"image-size", [](UIWidget& w, const ZRMLNode& e) { w.setImageSize(e.value<Size>()); }},
    {"image-rect", [](UIWidget& w, const ZRMLNode& e) { w.setImageRect(e.value<Rect>()); }},
    {"image-clip", [](UIWidget& w, const ZRMLNode& e) { w.setImageClip(e.value<Rect>()); }},
    {"image-fixed-ratio", [](UIWidget& w, const ZRMLNode& e) { w.setImageFixedRatio(e.value<bool>()); }},
    {"image-repeated", [](UIWidget& w, const ZRMLNode& e) { w.setImageRepeated(e.value<bool>()); }},
    {"image-color", [](UIWidget& w, const ZRMLNode& e) { w.setImageColor(e.value<Color>()); }},
    {"image-border-top", [](UIWidget& w, const ZRMLNode& e) { w.setImageBorderTop(e.value<int>()); }},
    {"image-border-right", [](UIWidget& w, const ZRMLNode& e) { w.setImageBorderRight(e.value<int>()); }},
    {"image-border-bottom", [](UIWidget& w, const ZRMLNode& e) { w.setImageBorderBottom(e.value<int>()); }},
    {"image-border-left", [](UIWidget& w, const ZRMLNode& e) { w.setImageBorderLeft(e.value<int>()); }},
    {"image-border", [](UIWidget& w, const ZRMLNode& e) { w.setImageBorder(e.value<int>()); }},
    {"image-auto-resize", [](UIWidget& w, const ZRMLNode& e) { w.setImageAutoResize(e.value<bool>()); }},
    {"image-individual-animation", [](UIWidget& w, const ZRMLNode& e) { w.setImageIndividualAnimation(e.value<bool>()); }},
};

} // namespace

void UIWidget::parseImageStyle(const ZRMLNodePtr& styleNode)
{
    // Built on the first call and then shared by all widgets.
    static const KeyTable Keys{ImageKeys};

    // Smoothing first: the texture of a source in the same node is loaded with it.
    for(const ZRMLNodePtr& entry : styleNode->allChildren())
        if(!entry->isNull() && std::string_view(entry->tag()) == "image-smooth")
            setImageSmooth(entry->value<bool>());

    // Keys are applied in the order of the node, so later ones win: "image-border: 4" followed by
    // "image-border-top: 8" gives a top of 8 and 4 elsewhere, while the reverse order gives 4 on
    // all sides.
    for(const ZRMLNodePtr& entry : styleNode->allChildren()) {
        // A null entry leaves the earlier value as it is; it does not reset it.
        if(entry->isNull())
            continue;
        // Tags without a handler are passed over silently, as the node also carries keys that are
        // not about images.
        if(const KeyHandler apply = Keys.find(entry->tag()))
            apply(*this, *entry);
    }
}
