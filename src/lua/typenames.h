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

// The name under which a class is registered for scripts.
template<typename T>
std::string demangledClassName()
{
    return std::string(stdext::strip_class_keyword(stdext::demangle_type<T>()));
}
