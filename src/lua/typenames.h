#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace stdext {

// The readable form of a compiler type name ("UIWidget", "std::vector<int, ...>").
std::string demangle_name(const char* mangled);

// A class name as scripts see it: the readable name without a leading "class " or "struct ",
// which only some compilers write.
std::string_view strip_class_keyword(std::string_view readable);

template<typename T>
std::string demangle_type()
{
    return demangle_name(typeid(T).name());
}

} // namespace stdext

template<typename T>
std::string demangledClassName()
{
    return std::string(stdext::strip_class_keyword(stdext::demangle_type<T>()));
}
