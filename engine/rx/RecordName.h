#pragma once

#include <string>
#include <typeinfo>

namespace engine::rx {

namespace detail {
// The C++ name of a type as written in code, e.g. "GameEvents::AddToWallet".
std::string CxxName(const std::type_info& type);
}  // namespace detail

// The name a message record type goes by in traces, before a broker's naming style applies.
// Specialise it for a record whose C++ name should not show.
template <typename T>
struct RecordName {
  static std::string Get() { return detail::CxxName(typeid(T)); }
};

}  // namespace engine::rx
