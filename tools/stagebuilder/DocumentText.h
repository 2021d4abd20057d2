#pragma once

#include <string>

#include "engine/serial/Json.h"

namespace stagetool {

// Generated documents read like the hand-written ones: a value that fits on one line stays on
// one line, anything longer opens up one entry per line. Numbers are rounded to what a designer
// would write, so the committed files change only where the content does.
std::string FormatDocument(const engine::Json& document);

// Rounds to millimetres, which is as fine as placement needs and keeps diffs quiet.
double Round(double value);

}  // namespace stagetool
