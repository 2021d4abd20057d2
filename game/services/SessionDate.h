#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Store;
}

// The first session's date, which retention events count from. Stored once, at the very first
// start, as UTC text ("2026-12-23T16:20:05Z").
using SessionClock = std::chrono::system_clock;

std::string FormatSessionDate(SessionClock::time_point time);
// Reads the stored form, with a space instead of the T, without the Z, or month first
// ("12/23/2026 16:20:05"); nothing for anything else.
std::optional<SessionClock::time_point> ParseSessionDate(std::string_view text);
// "d14_retained", "d7_retained", "d3_retained", "d1_retained" from 336, 168, 72 and 24 whole
// hours on, the highest reached; nullptr before a day has gone by.
const char* RetentionEventFor(long long hours);
// Stores now as the first session date unless one is stored already.
void RecordFirstSession(engine::Store& store, SessionClock::time_point now = SessionClock::now());
