#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

// Parses the whole text as JSON; syntax errors throw the library's parse error. The library's
// lexer takes a zero byte as the end of its input, whatever length it was given, and would read
// only what comes before one: no JSON text holds a raw zero byte (inside a string it must be
// escaped), so a text holding one is refused as not JSON.
nlohmann::json parseWholeJson(std::string_view text);
