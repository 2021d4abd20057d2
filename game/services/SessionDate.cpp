/*
 * Turns session times into text and back, and picks the retention event for an elapsed number of
 * hours. Formatting writes one UTC form; parsing accepts that form and a slash-separated,
 * month-first one, and yields no value for anything else. The first-session date goes through the
 * formatter into the store once and is then left alone.
 */
#include "game/services/SessionDate.h"

#include <array>
#include <cstdio>
#include <utility>

#include "engine/store/Store.h"
#include "game/services/SDKInitializer.h"

std::string FormatSessionDate(SessionClock::time_point time) {
  // Flooring, unlike truncation, keeps times before 1970 on the right day with a clock part that
  // is not negative.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto day = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(seconds - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<SessionClock::time_point> ParseSessionDate(std::string_view text) {
  const std::string copy(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
  char separator = 0;
  bool read = std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &year, &month, &day,
                          &separator, &hour, &minute, &second, &used) == 7 &&
              (separator == 'T' || separator == ' ');
  if (read) {
    // With used at 19, a 20-character text ending in Z passes, while a trailing fraction or offset
    // fails. Without a suffix, index used reads the string's terminating null.
    if (copy.size() >
        static_cast<size_t>(used) + (copy[static_cast<size_t>(used)] == 'Z' ? 1 : 0)) {
      read = false;
    }
  } else {
    used = 0;
    read = std::sscanf(copy.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &month, &day, &year, &hour,
                       &minute, &second, &used) == 6 &&
           static_cast<size_t>(used) == copy.size();
  }
  if (!read) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // A second of 60 is let through and carries over, so 23:59:60 becomes midnight of the next day.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0 ||
      second < 0) {
    return std::nullopt;
  }
  return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

const char* RetentionEventFor(long long hours) {
  static constexpr std::array<std::pair<long long, const char*>, 4> kThresholds{{
      {336, "d14_retained"},
      {168, "d7_retained"},
      {72, "d3_retained"},
      {24, "d1_retained"},
  }};
  // The largest threshold comes first, so 100 hours gives d3_retained and not d1_retained;
  // anything under 24 falls through to null.
  for (const auto& [threshold, event] : kThresholds) {
    if (hours >= threshold) return event;
  }
  return nullptr;
}

void RecordFirstSession(engine::Store& store, SessionClock::time_point now) {
  if (!store.HasKey(SDKInitializer::kFirstSessionDateKey)) {
    store.SetString(SDKInitializer::kFirstSessionDateKey, FormatSessionDate(now));
  }
}
