#pragma once

#include <string>

namespace engine {

// The shortest text that reads back as the same number: "-1", "0.1", "1e+30", "nan", "inf".
// For messages, where std::to_string's six fixed decimals ("-1.000000", "0.000000" for 1e-7)
// say less and sometimes say something else.
std::string FormatNumber(float value);
std::string FormatNumber(double value);

}  // namespace engine
