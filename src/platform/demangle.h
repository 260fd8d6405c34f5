#pragma once

#include <string>
#include <string_view>

// The readable form of a compiler-encoded name. A symbol ("_Z...") gives its signature; a type
// name as typeid gives it turns into "class " and the qualified name for classes, so that type
// names read the same everywhere; other types give their plain name.
std::string demangleName(const char* name);

// The location suffix the logger adds to messages logged with their function.
std::string formatCppTrace(std::string_view name);
