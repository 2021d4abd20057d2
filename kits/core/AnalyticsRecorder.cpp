#include "kits/core/AnalyticsRecorder.h"

#include <chrono>

#include "engine/core/Log.h"

namespace kits {

AnalyticsRecorder::AnalyticsRecorder(const std::filesystem::path& dataDirectory) {
  if (!dataDirectory.empty()) log_ = engine::EventLog::Open(dataDirectory / kFileName);
  if (!log_) {
    if (!dataDirectory.empty()) engine::Log::Warning("analytics are kept in memory this session");
    log_ = engine::EventLog::OpenInMemory();
  }
}

AnalyticsRecorder::~AnalyticsRecorder() = default;

void AnalyticsRecorder::Record(std::string_view kit, std::string_view eventName,
                               const OptionalParameters& parameters) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  log_->Append({std::chrono::duration<double>(now).count(), std::string(kit),
                std::string(eventName), ToJson(parameters)});
}

bool AnalyticsRecorder::Flush() {
  return log_->Flush();
}

}  // namespace kits
