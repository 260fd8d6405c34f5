#include "lua/typenames.h"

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
