#include "lua/typenames.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace stdext {

std::string demangle_name(const char* mangled)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    if(status != 0 || !readable)
        return mangled;
    return readable.get();
}

std::string_view strip_class_keyword(std::string_view readable)
{
    for(std::string_view keyword : {std::string_view("class "), std::string_view("struct ")}) {
        if(readable.starts_with(keyword))
            return readable.substr(keyword.size());
    }
    return readable;
}

} // namespace stdext
