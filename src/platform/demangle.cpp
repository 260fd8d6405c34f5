#include "platform/demangle.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <cxxabi.h>

namespace {

// Encoded names of classes (and enumerations) start with a length, a nested name, a standard
// abbreviation or a local name; built-in, pointer and function types start otherwise.
bool namesClass(const char* name)
{
    const char first = name[0];
    return (first >= '0' && first <= '9') || first == 'N' || first == 'S' || first == 'Z';
}

} // namespace

std::string demangleName(const char* name)
{
    if(!name || !*name)
        return {};
    const bool symbol = std::strncmp(name, "_Z", 2) == 0;
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    if(status != 0 || !readable)
        return name;
    if(!symbol && namesClass(name))
        return std::string("class ") + readable.get();
    return readable.get();
}

std::string formatCppTrace(std::string_view name)
{
    std::string trace("\nat:\n\t[C++]: ");
    trace += name;
    return trace;
}
