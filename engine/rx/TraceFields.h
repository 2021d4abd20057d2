#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace engine::rx {

// The fields of one traced record, filled by the record's own member
//
//   template <typename F> void TraceFields(F& fields) const { fields.Add("Amount", Amount); }
//
// References are written as the hierarchy path of the object they name, or with AddType as
// the type name of the component; empty ones as null. Only made while a trace is written.
class TraceFields {
 public:
  TraceFields();
  ~TraceFields();
  TraceFields(const TraceFields&) = delete;
  TraceFields& operator=(const TraceFields&) = delete;

  void Add(std::string_view name, int value);
  void Add(std::string_view name, int64_t value);
  void Add(std::string_view name, float value);
  void Add(std::string_view name, double value);
  void Add(std::string_view name, bool value);
  void Add(std::string_view name, std::string_view value);
  void Add(std::string_view name, const std::string& value) { Add(name, std::string_view(value)); }
  void Add(std::string_view name, const char* value) { Add(name, std::string_view(value)); }
  template <typename T>
  void Add(std::string_view name, const Ref<T>& reference) {
    AddPath(name, reference.Target());
  }
  template <typename T>
  void AddType(std::string_view name, const Ref<T>& reference) {
    AddTypeName(name, reference.Target());
  }

  // The fields as one JSON object's text.
  std::string Dump() const;
  bool Empty() const;

 private:
  void AddPath(std::string_view name, const Object* target);
  void AddTypeName(std::string_view name, const Object* target);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

template <typename T>
concept HasTraceFields = requires(const T& record, TraceFields& fields) {
  record.TraceFields(fields);
};

}  // namespace engine::rx
