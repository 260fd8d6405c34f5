#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "lua/bindings/frameworkbindings.h"
#include "luatest.h"

// The framework's whole scripting interface, as scripts find it after the registration.
namespace {

struct Table
{
    std::string name;
    std::vector<std::string> functions;
};

struct ClassEntry
{
    std::string name;
    std::string base;
    std::vector<std::string> functions;
};

const std::vector<std::string> globalFunctions{"torect",       "topoint",       "tocolor",       "tosize",
                                               "recttostring", "pointtostring", "colortostring", "sizetostring",
                                               "iptostring",   "stringtoip",    "listSubnetAddresses",
                                               "ucwords",      "regexMatch"};

// The singleton tables in registration order, each with its functions in registration order;
// the graphical application's functions are a second block of g_app.
const std::vector<Table> singletonTables{
    {"g_platform",
     {
        "spawnProcess", "getProcessId", "isProcessRunning", "copyFile", "fileExists", "removeFile", "killProcess",
        "getTempPath", "openUrl", "getCPUName", "getTotalSystemMemory", "getMemoryUsage", "getOSName",
        "getFileModificationTime", "getDevice", "getDeviceShortName", "getOsShortName", "isDesktop", "isMobile",
        "isBrowser", "isConsole", "openDir"}},
    {"g_app",
     {
        "setName", "setCompactName", "setOrganizationName", "isRunning", "isStopping", "getName", "getCompactName",
        "getVersion", "getBuildCompiler", "getBuildDate", "getBuildRevision", "getBuildCommit", "getBuildType",
        "getBuildArch", "getOs", "getStartupOptions", "exit", "restart"}},
    {"g_crypt",
     {
        "genUUID", "setMachineUUID", "getMachineUUID", "encrypt", "decrypt", "rsaSetPublicKey", "rsaSetPrivateKey",
        "rsaGetSize", "crc32", "sha256"}},
    {"g_clock",
     {
        "micros", "millis", "seconds", "realMillis", "realMicros"}},
    {"g_configs",
     {
        "getSettings", "get", "loadSettings", "load", "unload", "create", "saveSettings"}},
    {"g_logger",
     {
        "log", "fireOldMessages", "setLogFile", "setOnLog", "debug", "info", "warning", "error", "fatal", "setLevel",
        "getLevel"}},
    {"g_http",
     {
        "setUserAgent", "setEnableTimeOutOnReadWrite", "addCustomHeader", "get", "post", "download", "ws", "wsSend",
        "wsClose", "cancel"}},
    {"g_modules",
     {
        "discoverModules", "autoLoadModules", "discoverModule", "ensureModuleLoaded", "unloadModules",
        "reloadModules", "getModule", "getModules", "getCurrentModule", "enableAutoReload", "isAutoReloadEnabled"}},
    {"g_dispatcher",
     {
        "addEvent", "addEventEx", "scheduleEvent", "scheduleEventEx", "cycleEvent", "cycleEventEx", "deferEvent",
        "deferEventEx"}},
    {"g_resources",
     {
        "addSearchPath", "setupUserWriteDir", "setWriteDir", "searchAndAddPackages", "removeSearchPath",
        "fileExists", "fileExistsInWorkDir", "directoryExists", "getRealDir", "getWorkDir", "getUserDir",
        "getWriteDir", "getSearchPaths", "getRealPath", "listDirectoryFiles", "getDirectoryFiles",
        "readFileContents", "readFileContentsFromWorkDir", "writeFileContents", "guessFilePath", "isFileType",
        "getFileName", "getFileTime", "makeDir", "deleteFile", "resolvePath", "fileChecksum", "fileSha256",
        "fileSha256InWorkDir", "writeDownloadedFile", "writeDownloadedFileToWorkDir", "extractDownloadedArchive",
        "extractDownloadedArchiveToWorkDir", "extractDownloadedZip", "writeFileContentsToWorkDir", "filesChecksums",
        "selfChecksum", "updateFiles", "updateExecutable", "createArchive", "decompressArchive"}},
    {"g_stats",
     {
        "types", "get", "clear", "clearAll", "pause", "resume", "getSlow", "clearSlow", "getSleepTime",
        "resetSleepTime", "getWidgetsInfo"}},
    {"g_proxy",
     {
        "addProxy", "removeProxy", "clear", "setMaxActiveProxies", "getProxies", "getProxiesDebugInfo", "getPing"}},
    {"g_app",
     {
        "isOnInputEvent", "optimize", "forceEffectOptimization", "setDrawEffectOnTop", "getFps", "getGraphicsFps",
        "getProcessingFps", "getMaxFps", "setMaxFps", "getTargetFps", "setTargetFps", "resetTargetFps",
        "isDrawingTexts", "setDrawTexts", "setLoadingAsyncTexture", "isEncrypted", "isScaled", "setHUDScale",
        "setCreatureInformationScale", "setAnimatedTextScale", "setStaticTextScale", "doScreenshot",
        "doMapScreenshot"}},
    {"g_window",
     {
        "move", "resize", "show", "hide", "poll", "maximize", "restoreMouseCursor", "setSystemCursor", "showMouse",
        "hideMouse", "setTitle", "setMouseCursor", "setMinimumSize", "setFullscreen", "setVerticalSync", "setIcon",
        "setClipboardText", "getDisplaySize", "getClipboardText", "getPlatformType", "getDisplayWidth",
        "getDisplayHeight", "getUnmaximizedSize", "getSize", "getWidth", "getHeight", "getUnmaximizedPos",
        "getPosition", "getX", "getY", "getMousePosition", "getKeyboardModifiers", "isKeyPressed",
        "isMouseButtonPressed", "isVisible", "isFullscreen", "isMaximized", "hasFocus", "getDisplayDensity",
        "setKeyDelay"}},
    {"g_mouse",
     {
        "loadCursors", "addCursor", "pushCursor", "popCursor", "isCursorChanged", "setUseNativeCursor",
        "isUsingNativeCursor", "isPressed", "getCursorId"}},
    {"g_graphics",
     {
        "getViewportSize", "getVendor", "getRenderer", "getVersion"}},
    {"g_atlas",
     {
        "getStats"}},
    {"g_textures",
     {
        "preload", "clearCache", "liveReload"}},
    {"g_ui",
     {
        "clearStyles", "importStyle", "getStyle", "getStyleName", "getStyleClass", "loadUI", "loadUIFromString",
        "displayUI", "createWidget", "createWidgetFromZRML", "getRootWidget", "getDraggingWidget",
        "getPressedWidget", "setDebugBoxesDrawing", "isDrawingDebugBoxes", "isMouseGrabbed", "isKeyboardGrabbed"}},
    {"g_html",
     {
        "load", "destroy", "addGlobalStyle", "getRootWidget", "createWidgetFromHTML"}},
    {"g_fonts",
     {
        "clearFonts", "importFont", "importFontWithSize", "fontExists"}},
    {"g_particles",
     {
        "importParticle", "getEffectsTypes", "terminate"}},
    {"g_shaders",
     {
        "createShader", "createFragmentShader", "createFragmentShaderFromCode", "setupMapShader", "setupTextShader",
        "setupItemShader", "setupOutfitShader", "setupMountShader", "addMultiTexture", "getShader", "clear"}},
    {"g_sounds",
     {
        "preload", "play", "getChannel", "stopAll", "enableAudio", "disableAudio", "setAudioEnabled",
        "isAudioEnabled", "getAudioDevices", "getAudioDevice", "setAudioDevice", "setPosition", "createSoundEffect",
        "isEaxEnabled", "loadClientFiles", "getAudioFileNameById", "getRandomSoundIds", "getSoundEffectType",
        "refreshProtocolSoundSettings", "toggleDebugMode", "isDebugMode"}},
};

// The class tree in registration order: class, Lua base, and the functions bound on the class
// itself (a create first, where there is one).
const std::vector<ClassEntry> classTree{
    {"LoginHttp", "LuaObject",
     {
        "create", "httpLogin"}},
    {"Config", "LuaObject",
     {
        "save", "setValue", "setList", "getValue", "getList", "exists", "remove", "setNode", "mergeNode", "getNode",
        "getNodeSize", "getOrCreateNode", "getFileName", "clear"}},
    {"Module", "LuaObject",
     {
        "load", "reload", "canReload", "canUnload", "isLoaded", "isReloadble", "isSandboxed", "isAutoLoad", "unload",
        "getDescription", "getName", "getAuthor", "getWebsite", "getVersion", "getSandbox", "getAutoLoadPriority"}},
    {"Event", "LuaObject",
     {
        "cancel", "execute", "isCanceled", "isExecuted"}},
    {"ScheduledEvent", "Event",
     {
        "nextCycle", "ticks", "remainingTicks", "delay", "cyclesExecuted", "maxCycles"}},
    {"UIWidget", "LuaObject",
     {
        "create", "addChild", "insertChild", "removeChild", "removeChildByIndex", "focusChild", "focusNextChild",
        "focusPreviousChild", "lowerChild", "raiseChild", "moveChildToIndex", "reorderChildren", "lockChild",
        "unlockChild", "mergeStyle", "applyStyle", "addAnchor", "removeAnchor", "fill", "centerIn", "breakAnchors",
        "updateParentLayout", "updateLayout", "lock", "unlock", "focus", "lower", "raise", "grabMouse", "ungrabMouse",
        "grabKeyboard", "ungrabKeyboard", "bindRectToParent", "destroy", "destroyChildren", "removeChildren",
        "hideChildren", "showChildren", "setId", "setWidgetId", "setParent", "setLayout", "setRect", "setStyle",
        "setStyleFromNode", "setEnabled", "setDisabled", "setVisible", "setClickSound", "addSound", "removeSound",
        "setDisplay", "getDisplay", "setOverflow", "getOverflow", "setConditionIf", "setOn", "setChecked",
        "setFocusable", "setPhantom", "setDraggable", "setFixedSize", "setClipping", "setLastFocusReason",
        "setAutoFocusPolicy", "setAutoRepeatDelay", "setVirtualOffset", "isVisible", "isEffectivelyVisible",
        "isChildLocked", "hasChild", "getChildIndex", "getMarginRect", "getPaddingRect", "getChildrenRect",
        "getAnchoredLayout", "getAnchors", "getAnchorType", "getRootParent", "getChildAfter", "getChildBefore",
        "getChildById", "getChildByPos", "getChildByIndex", "getChildByState", "getChildByStyleName",
        "getNearestChild", "recursiveGetChildById", "recursiveGetChildByPos", "recursiveGetChildByState",
        "recursiveGetChildren", "recursiveGetChildrenByPos", "recursiveGetChildrenByMarginPos",
        "recursiveGetChildrenByState", "recursiveGetChildrenByStyleName", "backwardsGetWidgetById", "resize", "move",
        "rotate", "hide", "show", "disable", "enable", "isActive", "isEnabled", "isDisabled", "isFocused",
        "isHovered", "isChildHovered", "isPressed", "isFirst", "isMiddle", "isLast", "isAlternate", "isChecked",
        "isOn", "isDragging", "isHidden", "isExplicitlyEnabled", "isExplicitlyVisible", "isFocusable", "isPhantom",
        "isDraggable", "isFixedSize", "isClipping", "isDestroyed", "isFirstOnStyle", "isTextWrap", "hasChildren",
        "containsMarginPoint", "containsPaddingPoint", "containsPoint", "intersects", "intersectsMargin",
        "intersectsPadding", "getId", "getSource", "getParent", "getFocusedChild", "getHoveredChild", "getChildren",
        "getReverseChildren", "getFirstChild", "getLastChild", "getLayout", "getStyle", "getChildCount",
        "getLastFocusReason", "getAutoFocusPolicy", "getAutoRepeatDelay", "getVirtualOffset", "getStyleName",
        "getLastClickPosition", "setX", "setY", "setWidth", "setHeight", "setSize", "setMinWidth", "setMaxWidth",
        "setMinHeight", "setMaxHeight", "setMinSize", "setMaxSize", "setPosition", "setColor", "setBackgroundColor",
        "setBackgroundOffsetX", "setBackgroundOffsetY", "setBackgroundOffset", "setBackgroundWidth",
        "setBackgroundHeight", "setBackgroundSize", "setBackgroundRect", "setIcon", "setIconColor", "setIconOffsetX",
        "setIconOffsetY", "setIconOffset", "setIconWidth", "setIconHeight", "setIconSize", "setIconRect",
        "setIconClip", "setIconAlign", "setBorderWidth", "setBorderWidthTop", "setBorderWidthRight",
        "setBorderWidthBottom", "setBorderWidthLeft", "setBorderColor", "setBorderColorTop", "setBorderColorRight",
        "setBorderColorBottom", "setBorderColorLeft", "setMargin", "setMarginHorizontal", "setMarginVertical",
        "setMarginTop", "setMarginRight", "setMarginBottom", "setMarginLeft", "setPadding", "setPaddingHorizontal",
        "setPaddingVertical", "setPaddingTop", "setPaddingRight", "setPaddingBottom", "setPaddingLeft", "setOpacity",
        "setRotation", "setTop", "setBottom", "setRight", "setLeft", "setPlacement", "getX", "getY", "getPosition",
        "getCenter", "getWidth", "getHeight", "getSize", "getRect", "getMinWidth", "getMaxWidth", "getMinHeight",
        "getMaxHeight", "getMinSize", "getMaxSize", "getColor", "getBackgroundColor", "getBackgroundOffsetX",
        "getBackgroundOffsetY", "getBackgroundOffset", "getBackgroundWidth", "getBackgroundHeight",
        "getBackgroundSize", "getBackgroundRect", "getIconColor", "getIconOffsetX", "getIconOffsetY", "getIconOffset",
        "getIconWidth", "getIconHeight", "getIconSize", "getIconRect", "getIconClip", "getIconAlign",
        "getBorderTopColor", "getBorderRightColor", "getBorderBottomColor", "getBorderLeftColor", "getBorderTopWidth",
        "getBorderRightWidth", "getBorderBottomWidth", "getBorderLeftWidth", "getImageSource", "getMarginTop",
        "getMarginRight", "getMarginBottom", "getMarginLeft", "getPaddingTop", "getPaddingRight", "getPaddingBottom",
        "getPaddingLeft", "getOpacity", "getRotation", "setImageSource", "setImageClip", "setImageOffsetX",
        "setImageOffsetY", "setImageOffset", "setImageWidth", "setImageHeight", "setImageSize", "setImageRect",
        "setImageColor", "setImageFixedRatio", "setImageRepeated", "setImageSmooth", "setImageAutoResize",
        "setImageBorderTop", "setImageBorderRight", "setImageBorderBottom", "setImageBorderLeft", "setImageBorder",
        "getImageClip", "getImageOffsetX", "getImageOffsetY", "getImageOffset", "getImageWidth", "getImageHeight",
        "getImageSize", "getImageRect", "getImageColor", "isImageFixedRatio", "isImageSmooth", "isImageAutoResize",
        "getImageBorderTop", "getImageBorderRight", "getImageBorderBottom", "getImageBorderLeft",
        "getImageTextureWidth", "getImageTextureHeight", "resizeToText", "clearText", "setText", "setColoredText",
        "setTextAlign", "setTextOffset", "setTextWrap", "setTextAutoResize", "setTextVerticalAutoResize",
        "setTextHorizontalAutoResize", "setFont", "setFontScale", "setTTFFont", "setStroke", "setShader", "getText",
        "getDrawText", "getTextAlign", "getTextOffset", "getFont", "getTextSize", "hasShader",
        "disableUpdateTemporarily", "getNextWidget", "getPrevWidget", "hasAnchoredLayout", "isOnHtml", "append",
        "prepend", "insert", "html", "remove", "getHtmlId", "setBackgroundDrawOrder", "setImageDrawOrder",
        "setIconDrawOrder", "setTextDrawOrder", "setBorderDrawOrder", "querySelectorAll", "querySelector",
        "getTextByPos", "setEventListener", "removeEventListener", "hasEventListener", "setTextOverflowLength",
        "setTextOverflowCharacter"}},
    {"UILayout", "LuaObject",
     {
        "update", "updateLater", "applyStyle", "addWidget", "removeWidget", "disableUpdates", "enableUpdates",
        "setParent", "getParentWidget", "isUpdateDisabled", "isUpdating", "isUIAnchorLayout", "isUIBoxLayout",
        "isUIHorizontalLayout", "isUIVerticalLayout", "isUIGridLayout"}},
    {"UIBoxLayout", "UILayout",
     {
        "setSpacing", "setFitChildren"}},
    {"UIVerticalLayout", "UIBoxLayout",
     {
        "create", "setAlignBottom", "isAlignBottom"}},
    {"UIHorizontalLayout", "UIBoxLayout",
     {
        "create", "setAlignRight"}},
    {"UIGridLayout", "UILayout",
     {
        "create", "setCellSize", "setCellWidth", "setCellHeight", "setCellSpacing", "setFlow", "setNumColumns",
        "setNumLines", "getNumColumns", "getNumLines", "getCellSize", "getCellSpacing", "isUIGridLayout"}},
    {"UIAnchorLayout", "UILayout",
     {
        "create", "removeAnchors", "centerIn", "fill"}},
    {"UITextEdit", "UIWidget",
     {
        "create", "setCursorPos", "setSelection", "setCursorVisible", "setChangeCursorImage", "setTextHidden",
        "setValidCharacters", "setShiftNavigation", "setMultiline", "setEditable", "setSelectable", "setSelectionColor",
        "setSelectionBackgroundColor", "setMaxLength", "setTextVirtualOffset", "getTextVirtualOffset",
        "getTextVirtualSize", "getTextTotalSize", "moveCursorHorizontally", "moveCursorVertically", "appendText",
        "wrapText", "removeCharacter", "blinkCursor", "del", "paste", "copy", "cut", "selectAll", "clearSelection",
        "getDisplayedText", "getSelection", "getTextPos", "getCursorPos", "getMaxLength", "getSelectionStart",
        "getSelectionEnd", "getSelectionColor", "getSelectionBackgroundColor", "hasSelection", "isEditable",
        "isSelectable", "isCursorVisible", "isChangingCursorImage", "isTextHidden", "isShiftNavigation",
        "isMultiline"}},
    {"UIQrCode", "UIWidget",
     {
        "create", "getCode", "getCodeBorder", "setCode", "setCodeBorder"}},
    {"ShaderProgram", "LuaObject", {}},
    {"PainterShaderProgram", "LuaObject",
     {
        "addMultiTexture"}},
    {"ParticleEffectType", "LuaObject",
     {
        "create", "getName", "getDescription"}},
    {"UIParticles", "UIWidget",
     {
        "create", "addEffect", "setEffect", "clearEffects"}},
    {"Server", "LuaObject",
     {
        "create", "close", "acceptNext", "isOpen"}},
    {"Connection", "LuaObject",
     {
        "getIp"}},
    {"Protocol", "LuaObject",
     {
        "create", "connect", "disconnect", "recv", "generateXteaKey", "enableXteaEncryption",
        "enabledSequencedPackets", "enableChecksum", "isConnected", "isConnecting", "getConnection", "setConnection",
        "send", "setXteaKey", "getXteaKey"}},
    {"InputMessage", "LuaObject",
     {
        "create", "setBuffer", "getBuffer", "getString", "skipBytes", "getU8", "peekU8", "getU16", "peekU16",
        "getMessageSize", "getU32", "peekU32", "getU64", "peekU64", "decryptRsa", "getReadSize", "getUnreadSize",
        "eof"}},
    {"OutputMessage", "LuaObject",
     {
        "create", "setBuffer", "addString", "addBytes", "getBuffer", "reset", "encryptRsa", "addU8", "addU16",
        "setMessageSize", "setWritePos", "addU32", "addU64", "addPaddingBytes", "getMessageSize", "getWritePos"}},
    {"SoundSource", "LuaObject",
     {
        "create", "setName", "play", "stop", "removeEffect", "isPlaying", "setGain", "setReferenceDistance",
        "setPosition", "setVelocity", "setFading", "setLooping", "setRelative", "setEffect"}},
    {"CombinedSoundSource", "SoundSource", {}},
    {"StreamSoundSource", "SoundSource", {}},
    {"SoundEffect", "LuaObject",
     {
        "setPreset"}},
    {"SoundChannel", "LuaObject",
     {
        "play", "stop", "setGain", "enqueue", "enable", "disable", "getGain", "setEnabled", "isEnabled", "getId"}},
};

// Names whose engine side is not built yet (the game's sound catalogue, which the client
// registers). Binding one means moving it out of this list.
const std::set<std::string> notBuiltYet{
    "g_sounds.loadClientFiles",
    "g_sounds.getAudioFileNameById", "g_sounds.getRandomSoundIds", "g_sounds.getSoundEffectType",
    "g_sounds.refreshProtocolSoundSettings"};

// Functions beyond the interface's own: the port a server listens on, for scripts that ask for
// any free port; markup stripped from untrusted text; readers of the style values that style
// files set; the escape of outside text for HTML markup.
const std::set<std::string> additions{
    "Server.getPort", "g_html.escape", "UIWidget.stripTextMarkup", "UIWidget.getStateStyle", "UIWidget.updateStyle",
    "UIWidget.getFontScale", "UIWidget.getStrokeWidth", "UIWidget.getStrokeColor", "UIWidget.isImageRepeated",
    "UIWidget.isImageBordered", "UIWidget.getTextOverflowCharacter", "UIWidget.getTextOverflowLength",
    "UIWidget.isTextHorizontalAutoResize", "UIWidget.isTextVerticalAutoResize"};

class FrameworkManifestTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        registerFrameworkLuaFunctions();
    }

    bool isFunction(const std::string& table, const std::string& name)
    {
        return eval<bool>(fmt::format("local t = rawget(_G, '{}') return type(t) == 'table' and type(rawget(t, '{}')) == 'function'",
                                      table, name));
    }
    int functionCount(const std::string& table)
    {
        return eval<int>(fmt::format("local n = 0 for _, v in pairs(rawget(_G, '{}') or {{}}) do "
                                     "if type(v) == 'function' then n = n + 1 end end return n",
                                     table));
    }
    bool exists(const std::string& global) { return eval<bool>(fmt::format("return rawget(_G, '{}') ~= nil", global)); }

    // Checks that exactly the listed functions, less those not built yet, are bound.
    void expectExactly(const std::string& table, const std::vector<std::string>& functions)
    {
        int expected = 0;
        for(const std::string& name : functions) {
            const bool pending = notBuiltYet.contains(table + "." + name);
            EXPECT_EQ(isFunction(table, name), !pending) << table << "." << name;
            expected += pending ? 0 : 1;
        }
        for(const std::string& extra : additions)
            if(extra.starts_with(table + "."))
                ++expected;
        EXPECT_EQ(functionCount(table), expected) << table;
    }
};

TEST_F(FrameworkManifestTest, GlobalHelpers)
{
    for(const std::string& name : globalFunctions)
        EXPECT_TRUE(eval<bool>(fmt::format("return type(rawget(_G, '{}')) == 'function'", name))) << name;
}

TEST_F(FrameworkManifestTest, SingletonTablesHoldTheirFunctions)
{
    int listed = 0;
    std::vector<std::string> application;
    for(const Table& table : singletonTables) {
        listed += static_cast<int>(table.functions.size());
        if(table.name == "g_app") {
            application.insert(application.end(), table.functions.begin(), table.functions.end());
            continue;
        }
        if(notBuiltYet.contains(table.name)) {
            EXPECT_FALSE(exists(table.name)) << table.name;
            continue;
        }
        expectExactly(table.name, table.functions);
    }
    EXPECT_EQ(listed, 302);
    // Both blocks in the one table: the second block did not make it again.
    EXPECT_EQ(application.size(), 41u);
    expectExactly("g_app", application);
}

TEST_F(FrameworkManifestTest, ClassTreeWithBasesAndFunctions)
{
    EXPECT_EQ(classTree.size(), 28u);
    int listed = 0;
    for(const ClassEntry& entry : classTree)
        listed += static_cast<int>(entry.functions.size());
    // The class functions of the interface, the 351 of UIWidget among them.
    EXPECT_EQ(listed, 572);
    for(const ClassEntry& entry : classTree) {
        if(notBuiltYet.contains(entry.name)) {
            EXPECT_FALSE(exists(entry.name)) << entry.name;
            continue;
        }
        for(const char* suffix : {"", "_fieldmethods", "_mt"})
            EXPECT_TRUE(exists(entry.name + suffix)) << entry.name << suffix;
        EXPECT_EQ(eval<std::string>(fmt::format("return {}.__name", entry.name)), entry.name);
        EXPECT_EQ(eval<std::string>(fmt::format("return {}.__baseName", entry.name)), entry.base) << entry.name;
        // The base was registered first, so the inheritance chain reached it.
        EXPECT_TRUE(eval<bool>(fmt::format("return getmetatable({}).__index == {} and getmetatable({}_fieldmethods).__index == {}_fieldmethods",
                                           entry.name, entry.base, entry.name, entry.base)))
            << entry.name;
        expectExactly(entry.name, entry.functions);
    }
}

TEST_F(FrameworkManifestTest, InheritanceReachesBaseFunctions)
{
    EXPECT_TRUE(eval<bool>("return UIVerticalLayout.setSpacing == UIBoxLayout.setSpacing and UIVerticalLayout.update == UILayout.update"));
    EXPECT_TRUE(eval<bool>("return ScheduledEvent.isCanceled == Event.isCanceled"));
    // A layout's own binding of a name stands beside the one it inherits, or a widget's.
    EXPECT_TRUE(eval<bool>("return UIGridLayout.isUIGridLayout ~= UILayout.isUIGridLayout and UIAnchorLayout.centerIn ~= UIWidget.centerIn"));
    EXPECT_TRUE(eval<bool>("return StreamSoundSource.play == SoundSource.play and CombinedSoundSource.setGain == SoundSource.setGain"));
    EXPECT_TRUE(eval<bool>("return UIWidget.getClassName == LuaObject.getClassName"));
    // The painter's programs do not inherit from the plain program's table.
    EXPECT_TRUE(eval<bool>("ShaderProgram.scriptOnly = function() end return PainterShaderProgram.scriptOnly == nil"));
}

TEST_F(FrameworkManifestTest, NamesAreCaseSensitiveAndSpelledAsScriptsKnowThem)
{
    EXPECT_TRUE(eval<bool>("return g_platform.getOsShortName ~= g_platform.getOSName"));
    EXPECT_TRUE(isFunction("Module", "isReloadble"));
    EXPECT_TRUE(isFunction("Protocol", "enabledSequencedPackets"));
    EXPECT_FALSE(isFunction("Config", "create"));
    EXPECT_TRUE(isFunction("g_configs", "create"));
}

} // namespace
