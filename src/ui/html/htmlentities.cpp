#include "ui/html/htmlentities.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// A reference longer than this is no reference: it keeps the search for its ";" short, so text
// full of bare "&" is read in linear time.
constexpr size_t MaxReferenceLength = 32;

void appendUtf8(std::string& out, uint32_t codePoint)
{
    if(codePoint >= 0xD800 && codePoint <= 0xDFFF)
        codePoint = 0xFFFD; // a lone surrogate has no UTF-8 form
    if(codePoint < 0x80) {
        out += char(codePoint);
    } else if(codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if(codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

// A number read as the standard conversion reads it: leading blanks and a sign, trailing bytes
// ignored; nothing when there are no digits or it does not fit 32 bits.
std::optional<int32_t> readNumber(const std::string& digits, int base)
{
    const char* start = digits.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, base);
    if(end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

// What the reference between "&" and ";" stands for.
std::optional<std::string> resolveReference(std::string_view name)
{
    if(name == "amp")
        return "&";
    if(name == "lt")
        return "<";
    if(name == "gt")
        return ">";
    if(name == "quot")
        return "\"";
    if(name == "apos")
        return "'";
    if(name.empty() || name[0] != '#')
        return std::nullopt;

    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::optional<int32_t> number = readNumber(std::string(name.substr(hex ? 2 : 1)), hex ? 16 : 10);
    if(!number || *number < 1 || *number > 0x10FFFF)
        return std::nullopt;
    std::string out;
    appendUtf8(out, uint32_t(*number));
    return out;
}

} // namespace

std::string decodeHtmlEntities(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for(size_t i = 0; i < text.size(); ++i) {
        if(text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::string_view window = text.substr(i + 1, MaxReferenceLength + 1);
        if(const size_t length = window.find(';'); length != std::string_view::npos) {
            if(const auto replacement = resolveReference(window.substr(0, length))) {
                out += *replacement;
                i += length + 1;
                continue;
            }
        }
        out += '&';
    }
    return out;
}

std::string escapeHtmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for(const char c : text) {
        switch(c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string escapeHtmlPlainText(std::string_view text)
{
    std::string out = escapeHtmlText(text);
    // Two braces in a row would open an expression when read again.
    for(size_t at = out.find("{{"); at != std::string::npos; at = out.find("{{", at))
        out.replace(at, 1, "&#123;");
    return out;
}

std::string escapeHtmlAttribute(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for(const char c : text) {
        switch(c) {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}
