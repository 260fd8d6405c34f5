// The style registry and the widgets built from zrui markup.

#include <algorithm>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/stringutils.h"
#include "lua/luainterface.h"
#include "platform/platform.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

constexpr std::string_view UIFileType = "zrui";

std::string lowered(std::string_view text)
{
    std::string lower(text);
    stdext::tolower(lower);
    return lower;
}

bool isScriptKey(std::string_view tag)
{
    return tag.starts_with('@') || tag.starts_with('&') || tag.starts_with('!');
}

// "Name < Base" at the top of a document; "&" entries there are variables.
bool isStyleDeclaration(const ZRMLNode& node)
{
    return !node.tag().starts_with('&') && node.tag().find('<') != std::string::npos;
}

ZRMLDocumentPtr parseUIFile(const std::string& file, const ZRMLVariables& variables)
{
    return ZRMLDocument::parse(ResourceManager::guessFilePath(file, std::string(UIFileType)), variables);
}

// A variable that set turns down is logged and left out; the ones after it are still copied.
void copyVariables(const ZRMLDocument& document, ZRMLVariables& into)
{
    document.variables().forEach([&into](std::string_view name, std::string_view value) {
        if(!into.set(name, value))
            g_logger.errorFormatted("Oversized ZRML variable: {}", name);
    });
}

} // namespace

// One node goes in under two keys, so "Button" is found as "Button" and as "button", though not as
// "BUTTON". Names that differ only in case share the lower-case key, where the last one registered
// wins.
void UIManager::registerStyle(const std::string& name, const ZRMLNodePtr& style)
{
    m_styles.insert_or_assign(name, style);
    m_styles.insert_or_assign(lowered(name), style);
}

// A lookup can write: an unregistered name that starts with "UI" gets a style made on the spot,
// whether or not Lua has such a class. createWidgetFromZRML finds that out when it calls create.
ZRMLNodePtr UIManager::getStyle(const std::string& name)
{
    if(const auto it = m_styles.find(name); it != m_styles.end())
        return it->second;
    if(name.size() <= 1 || !name.starts_with("UI"))
        return nullptr;
    // A widget class is a style of its own.
    const ZRMLNodePtr style = ZRMLNode::create(name, true);
    // Derived styles get __class through the clone of their base, so "Button < UIButton" still
    // tells createWidgetFromZRML to make a UIButton.
    style->addChild(ZRMLNode::create("__class", name));
    registerStyle(name, style);
    return style;
}

std::string UIManager::getStyleName(const std::string& name)
{
    const ZRMLNodePtr style = getStyle(name);
    return style ? style->tag() : std::string();
}

std::string UIManager::getStyleClass(const std::string& name)
{
    const ZRMLNodePtr style = getStyle(name);
    const ZRMLNodePtr widgetClass = style ? style->get("__class") : nullptr;
    return widgetClass ? widgetClass->rawValue() : std::string();
}

// Compares the node itself, not its contents: a clone of a registered style is not a defined
// style. Unlike getStyle, asking here creates nothing.
bool UIManager::isDefinedStyle(const ZRMLNodePtr& node) const
{
    const auto it = m_styles.find(node->tag());
    return it != m_styles.end() && it->second == node;
}

void UIManager::clearStyles()
{
    m_styles.clear();
    m_variables.clear();
}

// Registers a copy of the base with the declaration's entries merged in. The base has to be
// registered by then, through an earlier declaration or file, unless its name starts with "UI".
// Replacing the base later does not change this style, as the copy is already made.
void UIManager::importStyleFromZRML(const ZRMLNodePtr& declaration)
{
    const std::vector<std::string> parts = stdext::split(declaration->tag(), "<");
    if(parts.size() != 2)
        throw ZRMLException(*declaration, "not a valid style declaration");
    std::string name = parts[0];
    std::string base = parts[1];
    stdext::trim(name);
    stdext::trim(base);

    // The '#' of "#Name < Base" has to go before the lookup below, which knows styles by their
    // bare names. The mark lives on as the __unique entry, merged into the registered style.
    const bool unique = name.starts_with('#');
    if(unique) {
        name.erase(0, 1);
        declaration->setTag(name);
        declaration->addChild(ZRMLNode::create("__unique", "true"));
    }
    // A plain redeclaration of a unique style is dropped silently, while another one with '#'
    // replaces it.
    if(const auto old = m_styles.find(name); old != m_styles.end() && !unique) {
        const ZRMLNodePtr oldUnique = old->second->get("__unique");
        if(oldUnique && oldUnique->rawValue() == "true")
            return;
    }
    // Fetched before the new style is registered, so "Button < Button" extends the Button known so
    // far.
    const ZRMLNodePtr baseStyle = getStyle(base);
    if(!baseStyle)
        throw stdext::exception(fmt::format("base style '{}', is not defined", base));
    const ZRMLNodePtr style = baseStyle->clone();
    style->merge(declaration);
    // The registered node must carry the bare name: getStyleName answers with this tag and
    // isDefinedStyle looks the node up by it.
    style->setTag(name);
    registerStyle(name, style);
}

// Registers styles in document order and returns the widget node, or null if there is none. The
// widget may stand above the styles it uses, because it is built only after the whole document is
// read. An exception midway keeps the styles registered so far but skips the variables.
ZRMLNodePtr UIManager::readDocument(const ZRMLDocumentPtr& document)
{
    ZRMLNodePtr mainWidget;
    for(const ZRMLNodePtr& node : document->children()) {
        const std::string& tag = node->tag();
        if(tag.starts_with('&'))
            continue;
        if(tag.find('<') != std::string::npos)
            importStyleFromZRML(node);
        else if(mainWidget)
            throw stdext::exception("cannot have multiple main widgets in zrui files");
        else
            mainWidget = node;
    }
    copyVariables(*document, m_variables);
    return mainWidget;
}

void UIManager::importStylesFromDocument(const ZRMLDocumentPtr& document)
{
    for(const ZRMLNodePtr& node : document->children())
        if(isStyleDeclaration(*node))
            importStyleFromZRML(node);
    copyVariables(*document, m_variables);
}

// Registers nothing: declarations and variables are only counted for the log, and the main widget
// is still returned, to be built from styles already known.
ZRMLNodePtr UIManager::readDataDocument(const ZRMLDocumentPtr& document)
{
    const auto declarations = std::ranges::count_if(document->children(),
                                                    [](const ZRMLNodePtr& node) { return isStyleDeclaration(*node); });
    if(declarations > 0)
        g_logger.errorFormatted("Refused {} style declarations of UI markup loaded as data", declarations);
    if(!document->variables().empty())
        g_logger.errorFormatted("Refused {} global variables of UI markup loaded as data", document->variables().size());
    return findMainWidgetNode(document);
}

ZRMLNodePtr UIManager::findMainWidgetNode(const ZRMLDocumentPtr& document)
{
    ZRMLNodePtr mainWidget;
    for(const ZRMLNodePtr& node : document->children()) {
        if(node->tag().starts_with('&') || isStyleDeclaration(*node))
            continue;
        if(mainWidget)
            throw stdext::exception("cannot have multiple main widgets in zrui files");
        mainWidget = node;
    }
    return mainWidget;
}

// "/styles/buttons.zrui" and "mobile" give "/styles/mobile.buttons". The dot is sought in the file
// name only, so one in a directory name cuts nothing off.
std::string UIManager::getVariantFilePath(std::string_view file, std::string_view name)
{
    const std::size_t slash = file.rfind('/');
    const std::string_view directory = slash == std::string_view::npos ? std::string_view() : file.substr(0, slash + 1);
    std::string_view fileName = slash == std::string_view::npos ? file : file.substr(slash + 1);
    if(const std::size_t dot = fileName.rfind('.'); dot != std::string_view::npos)
        fileName = fileName.substr(0, dot);
    return fmt::format("{}{}.{}", directory, name, fileName);
}

// The result speaks for the main file alone: a variant that fails logs its own error and this
// still returns true. Styles declared before an error in a document stay registered.
bool UIManager::importStyle(const std::string& file, bool checkDeviceStyles)
{
    const std::string path = ResourceManager::guessFilePath(file, std::string(UIFileType));
    try {
        const ZRMLDocumentPtr document = ZRMLDocument::parse(path, m_variables);
        importStylesFromDocument(document);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to import UI styles from '{}': {}", path, e.what());
        return false;
    }
    if(checkDeviceStyles) {
        // Variants come after the main file, so their declarations can build on its styles.
        // Passing false keeps a variant from looking for variants of its own.
        for(const std::string& shortName : {g_platform.getDeviceShortName(), g_platform.getOsShortName()})
            if(!shortName.empty())
                importStyle(getVariantFilePath(file, shortName), false);
    }
    return true;
}

// Here the short name goes last, unlike in getVariantFilePath: "/ui/login.zrui" and "mobile" give
// "/ui/login.mobile". A failed parse throws, which loadUI takes as no variant.
ZRMLNodePtr UIManager::loadVariantUI(const std::string& file, const std::string& shortName, std::string_view kind)
{
    const std::size_t dot = file.rfind('.');
    const std::size_t slash = file.rfind('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string variant = fmt::format("{}.{}", hasExtension ? file.substr(0, dot) : file, shortName);
    const ZRMLDocumentPtr document = parseUIFile(variant, m_variables);
    g_logger.infoFormatted("Found {} style '{}' for '{}'", kind, shortName, file);
    importStylesFromDocument(document);
    return findMainWidgetNode(document);
}

ZRMLNodePtr UIManager::loadDeviceUI(const std::string& file)
{
    return loadVariantUI(file, g_platform.getDeviceShortName(), "device");
}

ZRMLNodePtr UIManager::loadOsUI(const std::string& file)
{
    return loadVariantUI(file, g_platform.getOsShortName(), "os");
}

// The file's own widget is the fallback: a device variant's widget replaces it, and an os
// variant's replaces either. A variant that holds only styles returns null and leaves the choice
// as it was.
UIWidgetPtr UIManager::loadUI(const std::string& file, const UIWidgetPtr& parent)
{
    try {
        ZRMLNodePtr mainWidget = readDocument(parseUIFile(file, m_variables));
        // Variants are optional, so each has a try of its own: otherwise a failure would reach the
        // outer catch and lose the main widget.
        try {
            if(const ZRMLNodePtr node = loadDeviceUI(file))
                mainWidget = node;
        } catch(const std::exception& e) {
            g_logger.logFormatted(Fw::LogTrace, "No device ui found for '{}', reason: '{}'", file, e.what());
        }
        try {
            if(const ZRMLNodePtr node = loadOsUI(file))
                mainWidget = node;
        } catch(const std::exception& e) {
            g_logger.logFormatted(Fw::LogTrace, "No os ui found for '{}', reason: '{}'", file, e.what());
        }
        if(!mainWidget) {
            g_logger.debugFormatted("Failed to load a widget from '{}'", file);
            return nullptr;
        }
        return createWidgetFromZRML(mainWidget, parent);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load UI from '{}': {}", file, e.what());
        return nullptr;
    }
}

UIWidgetPtr UIManager::loadUIFromString(const std::string& text, const UIWidgetPtr& parent, bool dataOnly)
{
    try {
        const ZRMLDocumentPtr document = ZRMLDocument::parseText(text, "(string)", m_variables);
        if(dataOnly) {
            int refused = 0;
            for(const ZRMLNodePtr& node : document->children())
                refused += removeScriptEntries(node);
            if(refused > 0)
                g_logger.errorFormatted("Refused {} script entries of UI markup loaded as data", refused);
        }
        // Data changes no global state: its style declarations and variables would apply to
        // every widget made later.
        const ZRMLNodePtr mainWidget = dataOnly ? readDataDocument(document) : readDocument(document);
        return mainWidget ? createWidgetFromZRML(mainWidget, parent) : nullptr;
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to load UI from string: {}", e.what());
        return nullptr;
    }
}

// Returns the number found in the whole subtree: a node with "@onClick" and a child holding "&x"
// and "!text" gives 1 + 2 = 3. The node's own tag is not tested, and nothing below a script entry
// is counted.
int UIManager::removeScriptEntries(const ZRMLNodePtr& node)
{
    int removed = 0;
    for(const ZRMLNodePtr& child : node->allChildren()) {
        if(isScriptKey(child->tag()))
            ++removed;
        else
            removed += removeScriptEntries(child);
    }
    if(removed > 0)
        for(const ZRMLNodePtr& child : node->children())
            if(isScriptKey(child->tag()))
                node->removeChild(child);
    return removed;
}

// An undefined style throws to the caller here, where loadUI and loadUIFromString log the error
// and return null.
UIWidgetPtr UIManager::createWidget(const std::string& styleName, const UIWidgetPtr& parent)
{
    return createWidgetFromZRML(ZRMLNode::create(styleName), parent);
}

UIWidgetPtr UIManager::createWidgetFromZRML(const ZRMLNodePtr& node, const UIWidgetPtr& parent)
{
    const ZRMLNodePtr style = getStyle(node->tag());
    if(!style)
        throw stdext::exception(fmt::format("'{}' is not a defined style", node->tag()));
    // Cloned, because the merge and the removal of children below would otherwise change the
    // registered style for later widgets.
    const ZRMLNodePtr widgetStyle = style->clone();
    widgetStyle->merge(node);

    const std::string className = widgetStyle->at("__class")->rawValue();
    const UIWidgetPtr widget = g_lua.callGlobalField<UIWidgetPtr>(className, "create");
    if(!widget)
        throw stdext::exception(fmt::format("unable to create widget of type '{}'", className));

    // Every step runs scripts, which may destroy the widget (or the window it goes into, which
    // destroys it too): building stops there, and the widget is answered destroyed.
    try {
        if(parent) {
            // The insert position serves one child: it goes back to -1, so that the next one is
            // added by addChild again.
            if(parent->getInsertPosition() >= 0) {
                parent->insertChild(parent->getInsertPosition(), widget);
                parent->setInsertPosition(-1);
            } else
                parent->addChild(widget);
        }
        if(widget->isDestroyed())
            return widget;
        widget->callLuaField("onCreate");
        if(widget->isDestroyed())
            return widget;
        widget->setStyleFromNode(widgetStyle);
        // Children are built after the widget's own style is applied, and each runs its onSetup
        // before the parent's, so the parent's handler can already reach them.
        for(const ZRMLNodePtr& child : widgetStyle->children()) {
            if(widget->isDestroyed())
                return widget;
            if(child->isUnique())
                continue;
            createWidgetFromZRML(child, widget);
            widgetStyle->removeChild(child);
        }
        if(!widget->isDestroyed())
            widget->callLuaField("onSetup");
    } catch(...) {
        // A half-built window would stay on screen out of the caller's reach.
        if(!widget->isDestroyed())
            widget->destroy();
        // A failing child destroys itself first; the exception then passes through the catch of
        // each widget above it, so the whole tree under construction goes.
        throw;
    }
    return widget;
}
