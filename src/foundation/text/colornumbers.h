#pragma once

#include <optional>
#include <string_view>

// Number reading for colour components, independent of the process locale. The raising forms
// take the leading number of the text, as the standard conversions do, and raise their errors.
namespace stdext {

int leading_int(std::string_view text);
double leading_real(std::string_view text);
std::optional<double> try_leading_real(std::string_view text);

} // namespace stdext
