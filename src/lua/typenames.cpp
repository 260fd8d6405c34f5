#include "lua/typenames.h"

#include <typeindex>
#include <unordered_map>

namespace stdext {

std::string_view strip_class_keyword(std::string_view readable)
{
    for(std::string_view keyword : {std::string_view("class "), std::string_view("struct ")}) {
        if(readable.starts_with(keyword))
            return readable.substr(keyword.size());
    }
    return readable;
}

} // namespace stdext

std::string_view demangledClassName(const std::type_info& type)
{
    // Nodes keep their place as the map grows, so the views stay valid for the thread's life.
    thread_local std::unordered_map<std::type_index, std::string> names;
    auto [entry, added] = names.try_emplace(std::type_index(type));
    if(added)
        entry->second = stdext::strip_class_keyword(demangleName(type.name()));
    return entry->second;
}
