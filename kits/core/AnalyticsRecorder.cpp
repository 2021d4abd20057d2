/*
 * Stamps kit events with wall-clock time, turns their parameters into JSON and appends them to a
 * log whose storage, file or memory, is settled once in the constructor.
 */
#include "kits/core/AnalyticsRecorder.h"

#include <chrono>

#include "engine/core/Log.h"

namespace kits {

AnalyticsRecorder::AnalyticsRecorder(const std::filesystem::path& dataDirectory) {
  if (!dataDirectory.empty()) {
    std::string problem;
    log_ = engine::EventLog::Open(dataDirectory / kFileName, std::chrono::system_clock::now(),
                                  &problem);
    if (!log_) engine::Log::Error(problem + "; analytics are kept in memory this session");
  }
  // Covers both an empty directory and a failed open.
  if (!log_) log_ = engine::EventLog::OpenInMemory();
}

AnalyticsRecorder::~AnalyticsRecorder() = default;

void AnalyticsRecorder::Record(std::string_view kit, std::string_view eventName,
                               const Parameters* parameters) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // AppendJson adds to what is there, so without this the previous event's parameters would lead
  // the new ones.
  scratch_.clear();
  AppendJson(scratch_, parameters);
  log_->Append(std::chrono::duration<double>(now).count(), kit, eventName, scratch_);
}

bool AnalyticsRecorder::Flush() {
  return log_->Flush();
}

}  // namespace kits
