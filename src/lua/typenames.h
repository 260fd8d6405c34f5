#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/demangle.h"

namespace stdext {

// A class name as scripts see it: the readable name without its leading "class " or "struct ".
std::string_view strip_class_keyword(std::string_view readable);

// The readable name of a type, as cast errors show it.
template<typename T>
std::string demangle_type()
{
    return demangleName(typeid(T).name());
}

} // namespace stdext

// The name under which a class is registered for scripts, demangled once per type and thread:
// event calls name their timings by it.
std::string_view demangledClassName(const std::type_info& type);

template<typename T>
std::string demangledClassName()
{
    return std::string(demangledClassName(typeid(T)));
}
