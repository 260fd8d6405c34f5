// What a widget shows (image, text, font, shader), its neighbours, the HTML document it belongs
// to, its layers' draw orders and its text events.

#include "lua/bindings/uiwidget/uiwidgetbind.h"
#include "lua/bindings/uiwidget/uiwidgetgroups.h"

namespace uiwidgetbindings {

namespace {

// The image functions of a widget. Readers for this state are not all in this group:
// getImageSource is bound with the look getters of the base style, while isImageRepeated and
// isImageBordered come with the style readers below. Look in those places before adding a reader
// that seems to be absent.
void registerImage()
{
    // With the flag set the source is base64 PNG data from the script, decoded within the PNG
    // reader's limits; bad data leaves the widget without an image.
    bindMember("setImageSource", &UIWidget::setImageSource);
    // bindMember deduces the type of the function from the member pointer, so a bare name such as
    // &UIWidget::setImageClip works only while the method has a single overload. Adding a second
    // overload in UIWidget stops this line from compiling until a cast picks one.
    bindMember("setImageClip", &UIWidget::setImageClip);
    bindMember("setImageOffsetX", &UIWidget::setImageOffsetX);
    bindMember("setImageOffsetY", &UIWidget::setImageOffsetY);
    bindMember("setImageOffset", &UIWidget::setImageOffset);
    bindMember("setImageWidth", &UIWidget::setImageWidth);
    bindMember("setImageHeight", &UIWidget::setImageHeight);
    bindMember("setImageSize", &UIWidget::setImageSize);
    bindMember("setImageRect", &UIWidget::setImageRect);
    bindMember("setImageColor", &UIWidget::setImageColor);
    bindMember("setImageFixedRatio", &UIWidget::setImageFixedRatio);
    bindMember("setImageRepeated", &UIWidget::setImageRepeated);
    bindMember("setImageSmooth", &UIWidget::setImageSmooth);
    bindMember("setImageAutoResize", &UIWidget::setImageAutoResize);
    // The per-side setters each have a reader below, but setImageBorder has none of its own; a
    // script reads the four sides.
    bindMember("setImageBorderTop", &UIWidget::setImageBorderTop);
    bindMember("setImageBorderRight", &UIWidget::setImageBorderRight);
    bindMember("setImageBorderBottom", &UIWidget::setImageBorderBottom);
    bindMember("setImageBorderLeft", &UIWidget::setImageBorderLeft);
    bindMember("setImageBorder", &UIWidget::setImageBorder);
    bindMember("getImageClip", &UIWidget::getImageClip);
    bindMember("getImageOffsetX", &UIWidget::getImageOffsetX);
    bindMember("getImageOffsetY", &UIWidget::getImageOffsetY);
    bindMember("getImageOffset", &UIWidget::getImageOffset);
    bindMember("getImageWidth", &UIWidget::getImageWidth);
    bindMember("getImageHeight", &UIWidget::getImageHeight);
    bindMember("getImageSize", &UIWidget::getImageSize);
    bindMember("getImageRect", &UIWidget::getImageRect);
    bindMember("getImageColor", &UIWidget::getImageColor);
    bindMember("isImageFixedRatio", &UIWidget::isImageFixedRatio);
    bindMember("isImageSmooth", &UIWidget::isImageSmooth);
    bindMember("isImageAutoResize", &UIWidget::isImageAutoResize);
    bindMember("getImageBorderTop", &UIWidget::getImageBorderTop);
    bindMember("getImageBorderRight", &UIWidget::getImageBorderRight);
    bindMember("getImageBorderBottom", &UIWidget::getImageBorderBottom);
    bindMember("getImageBorderLeft", &UIWidget::getImageBorderLeft);
    // Read-only for scripts: no setter is bound for the texture's own dimensions, which are
    // separate from the width and height bound above.
    bindMember("getImageTextureWidth", &UIWidget::getImageTextureWidth);
    bindMember("getImageTextureHeight", &UIWidget::getImageTextureHeight);
}

// Text, font and shader functions. Some settings made here are read elsewhere: isTextWrap is among
// the state tests of the tree group, and the font scale, stroke and automatic resizing readers are
// in registerStyleReaders().
void registerTextFontAndShader()
{
    bindMember("resizeToText", &UIWidget::resizeToText);
    bindMember("clearText", &UIWidget::clearText);
    bindMember("setText", &UIWidget::setText);
    bindMember("setColoredText", &UIWidget::setColoredText);
    bindMember("setTextAlign", &UIWidget::setTextAlign);
    bindMember("setTextOffset", &UIWidget::setTextOffset);
    bindMember("setTextWrap", &UIWidget::setTextWrap);
    // Three separate methods cover automatic resizing. The style readers answer for the horizontal
    // and the vertical direction, with no combined reader, so a script that wants both asks twice.
    bindMember("setTextAutoResize", &UIWidget::setTextAutoResize);
    bindMember("setTextVerticalAutoResize", &UIWidget::setTextVerticalAutoResize);
    bindMember("setTextHorizontalAutoResize", &UIWidget::setTextHorizontalAutoResize);
    bindMember("setFont", &UIWidget::setFont);
    bindMember("setFontScale", &UIWidget::setFontScale);
    bindMember("setTTFFont", &UIWidget::setTTFFont);
    // One setter, but two readers: getStrokeWidth and getStrokeColor in registerStyleReaders().
    bindMember("setStroke", &UIWidget::setStroke);
    // Virtual: a widget class's own shader handling runs.
    bindMember("setShader", &UIWidget::setShader);
    bindMember("getText", &UIWidget::getText);
    bindMember("getDrawText", &UIWidget::getDrawText);
    bindMember("getTextAlign", &UIWidget::getTextAlign);
    bindMember("getTextOffset", &UIWidget::getTextOffset);
    bindMember("getFont", &UIWidget::getFont);
    bindMember("getTextSize", &UIWidget::getTextSize);
    bindMember("hasShader", &UIWidget::hasShader);
}

void registerUpdateAndNeighbours()
{
    // A member pointer carries no default arguments. If a method bound in these groups declares
    // any in C++, they are not part of the type that bindMember receives, so changing such a
    // default does not by itself change the binding.
    bindMember("disableUpdateTemporarily", &UIWidget::disableUpdateTemporarily);
    bindMember("getNextWidget", &UIWidget::getNextWidget);
    bindMember("getPrevWidget", &UIWidget::getPrevWidget);
    bindMember("hasAnchoredLayout", &UIWidget::hasAnchoredLayout);
    bindMember("isOnHtml", &UIWidget::isOnHtml);
}

// Short names such as insert, remove and html share the class table with the tree functions, for
// example insertChild and removeChild. One key in a Lua table holds one value, so a new binding
// must not reuse any of them.
void registerDocumentDrawOrderAndEvents()
{
    bindMember("append", &UIWidget::append);
    bindMember("prepend", &UIWidget::prepend);
    bindMember("insert", &UIWidget::insert);
    bindMember("html", &UIWidget::html);
    bindMember("remove", &UIWidget::remove);
    bindMember("getHtmlId", &UIWidget::getHtmlId);
    // Background, image, icon, text and border each have a draw order of their own, set one at a
    // time. The groups bind no getters for these orders, so a script that needs a value later has
    // to keep it.
    bindMember("setBackgroundDrawOrder", &UIWidget::setBackgroundDrawOrder);
    bindMember("setImageDrawOrder", &UIWidget::setImageDrawOrder);
    bindMember("setIconDrawOrder", &UIWidget::setIconDrawOrder);
    bindMember("setTextDrawOrder", &UIWidget::setTextDrawOrder);
    bindMember("setBorderDrawOrder", &UIWidget::setBorderDrawOrder);
    bindMember("querySelectorAll", &UIWidget::querySelectorAll);
    bindMember("querySelector", &UIWidget::querySelector);
    bindMember("getTextByPos", &UIWidget::getTextByPos);
    bindMember("setEventListener", &UIWidget::setEventListener);
    bindMember("removeEventListener", &UIWidget::removeEventListener);
    bindMember("hasEventListener", &UIWidget::hasEventListener);
    // Length and character are set by separate calls; their readers are in registerStyleReaders().
    bindMember("setTextOverflowLength", &UIWidget::setTextOverflowLength);
    bindMember("setTextOverflowCharacter", &UIWidget::setTextOverflowCharacter);
}

// Readers of values that style files set, for modules that show or copy them.
void registerStyleReaders()
{
    bindMember("getStateStyle", &UIWidget::getStateStyle);
    bindMember("updateStyle", &UIWidget::updateStyle);
    // From here on the entries read back what registerTextFontAndShader(), registerImage() and the
    // overflow setters above change, which is why they repeat those names with get or is in front.
    bindMember("getFontScale", &UIWidget::getFontScale);
    bindMember("getStrokeWidth", &UIWidget::getStrokeWidth);
    bindMember("getStrokeColor", &UIWidget::getStrokeColor);
    bindMember("isImageRepeated", &UIWidget::isImageRepeated);
    bindMember("isImageBordered", &UIWidget::isImageBordered);
    bindMember("getTextOverflowCharacter", &UIWidget::getTextOverflowCharacter);
    bindMember("getTextOverflowLength", &UIWidget::getTextOverflowLength);
    bindMember("isTextHorizontalAutoResize", &UIWidget::isTextHorizontalAutoResize);
    bindMember("isTextVerticalAutoResize", &UIWidget::isTextVerticalAutoResize);
}

} // namespace

// Runs as the last of the three member groups. The helpers only add functions to a class that
// already exists, so registerClass<UIWidget>() must have run before this.
void registerContent()
{
    registerImage();
    registerTextFontAndShader();
    registerUpdateAndNeighbours();
    registerDocumentDrawOrderAndEvents();
    registerStyleReaders();
}

} // namespace uiwidgetbindings
