#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/EventLog.h"
#include "kits/core/Parameters.h"

namespace kits {

// Every event any kit receives, appended to analytics.db in the data directory (in memory when
// there is none, or when the file cannot be used). Records wait in memory until the end of the
// frame, when the host writes the frame's batch in one transaction.
class AnalyticsRecorder {
 public:
  static constexpr std::string_view kFileName = "analytics.db";

  explicit AnalyticsRecorder(const std::filesystem::path& dataDirectory);
  ~AnalyticsRecorder();

  void Record(std::string_view kit, std::string_view eventName,
              const Parameters* parameters = nullptr);
  // A map passed as an optional would be copied into one first; these take it as it is.
  void Record(std::string_view kit, std::string_view eventName, const Parameters& parameters) {
    Record(kit, eventName, &parameters);
  }
  void Record(std::string_view kit, std::string_view eventName,
              const OptionalParameters& parameters) {
    Record(kit, eventName, parameters ? &*parameters : nullptr);
  }
  bool Flush();
  // The log itself, for reading back what was sent (tests, the report).
  engine::EventLog& Log() { return *log_; }

 private:
  std::unique_ptr<engine::EventLog> log_;
  std::string scratch_;  // one event's parameters as JSON, reused
};

}  // namespace kits
