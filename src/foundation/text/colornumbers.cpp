/*
 * Turns std::from_chars results into the errors of the standard conversions, or into an empty
 * optional. Each reader drops a leading plus, then takes the longest numeric prefix and ignores
 * the rest, so "12px" reads as 12.
 */
#include "foundation/text/colornumbers.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

namespace stdext {

namespace {

// from_chars takes no leading "+", which the standard conversions accept.
std::string_view withoutPlus(std::string_view text)
{
    // "+-5" keeps its plus so that from_chars rejects it; stripped, it would read as -5.
    if(text.starts_with('+') && !text.substr(1).starts_with('-'))
        text.remove_prefix(1);
    return text;
}

} // namespace

int leading_int(std::string_view text)
{
    text = withoutPlus(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if(error == std::errc::invalid_argument)
        throw std::invalid_argument("invalid stoi argument");
    if(error == std::errc::result_out_of_range)
        throw std::out_of_range("stoi argument out of range");
    return value;
}

std::optional<double> try_leading_real(std::string_view text)
{
    text = withoutPlus(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow counts as failure too, so "1e999" gives nothing and leading_real raises
    // invalid_argument for it.
    if(error != std::errc())
        return std::nullopt;
    return value;
}

double leading_real(std::string_view text)
{
    const auto value = try_leading_real(text);
    if(!value)
        throw std::invalid_argument("invalid stod argument");
    return *value;
}

} // namespace stdext
