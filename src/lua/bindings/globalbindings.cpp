#include "lua/bindings/globalbindings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/color.h"
#include "foundation/text/ipv4.h"
#include "foundation/text/regexmatch.h"
#include "foundation/text/stringutils.h"
#include "lua/luainterface.h"
#include "lua/textcasts.h"

namespace {

// A text that does not read whole gives the type's default; a colour's bad hex digit still raises.
void registerTextToValue()
{
    g_lua.bindGlobalFunction("torect", [](std::string_view text) { return valueFromString<TRect<int>>(text); });
    g_lua.bindGlobalFunction("topoint", [](std::string_view text) { return valueFromString<TPoint<int>>(text); });
    g_lua.bindGlobalFunction("tocolor", [](std::string_view text) { return valueFromString<Color>(text, Color::white); });
    g_lua.bindGlobalFunction("tosize", [](std::string_view text) { return valueFromString<TSize<int>>(text); });
}

void registerValueToText()
{
    g_lua.bindGlobalFunction("recttostring", [](const TRect<int>& rect) { return valueToString(rect); });
    g_lua.bindGlobalFunction("pointtostring", [](const TPoint<int>& point) { return valueToString(point); });
    g_lua.bindGlobalFunction("colortostring", [](const Color& color) { return valueToString(color); });
    g_lua.bindGlobalFunction("sizetostring", [](const TSize<int>& size) { return valueToString(size); });
}

void registerAddresses()
{
    g_lua.bindGlobalFunction("iptostring", [](uint32_t address) { return stdext::ip_to_string(address); });
    g_lua.bindGlobalFunction("stringtoip", [](std::string_view text) { return stdext::string_to_ip(std::string(text)); });
    g_lua.bindGlobalFunction("listSubnetAddresses", [](uint32_t address, uint8_t prefix) {
        return stdext::listSubnetAddresses(address, prefix);
    });
}

void registerWords()
{
    g_lua.bindGlobalFunction("ucwords", [](std::string text) {
        stdext::ucwords(text);
        return text;
    });
    g_lua.bindGlobalFunction("regexMatch", [](const std::string& text, const std::string& pattern) {
        return stdext::regexMatch(text, pattern);
    });
}

} // namespace

void registerGlobalLuaFunctions()
{
    registerTextToValue();
    registerValueToText();
    registerAddresses();
    registerWords();
}
