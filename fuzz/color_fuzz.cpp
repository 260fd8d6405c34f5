// Colour texts come from styles, HTML/CSS and scripts: any text either parses, is refused with
// the stream rewound, or raises one of the documented errors; a parsed colour survives its text
// form.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "foundation/text/color.h"
#include "foundation/text/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    Color color = Color::teal;
    try {
        in >> color;
    } catch(const stdext::exception&) {
        return 0;
    } catch(const std::invalid_argument&) {
        return 0;
    } catch(const std::out_of_range&) {
        return 0;
    }
    if(Color(std::string_view(color.toString())).rgba() != color.rgba())
        std::abort();
    return 0;
}
