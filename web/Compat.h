#pragma once

// Read before every source file of the browser build: emscripten's standard library (LLVM
// 14's) lacks a few C++20 pieces the game uses, added here in their standard form so that the
// code stays as the native compilers see it. Nothing here is built natively.

#include <atomic>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <ranges>
#include <system_error>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
#endif

namespace axel_web_detail {
// The shortest text that reads back as the same value, as to_chars writes it.
template <class T>
to_chars_result ShortestChars(char* first, char* last, T value, int maxDigits) {
  char text[64];
  int length = 0;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    length = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (static_cast<T>(strtod(text, nullptr)) == value) break;
  }
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  for (int i = 0; i < length; ++i)
    first[i] = text[i];
  return {first + length, errc()};
}
}  // namespace axel_web_detail

inline to_chars_result to_chars(char* first, char* last, float value) {
  return axel_web_detail::ShortestChars(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return axel_web_detail::ShortestChars(first, last, value, 17);
}

namespace ranges {
inline constexpr auto distance = [](auto&& range) {
  return std::distance(ranges::begin(range), ranges::end(range));
};
}  // namespace ranges

// The page has one thread, so the shared pointer's own atomic functions are all this needs.
template <class T>
struct atomic<shared_ptr<T>> {
  using value_type = shared_ptr<T>;
  constexpr atomic() noexcept = default;
  atomic(shared_ptr<T> value) noexcept : value_(std::move(value)) {}
  atomic(const atomic&) = delete;
  atomic& operator=(const atomic&) = delete;

  shared_ptr<T> load(memory_order order = memory_order_seq_cst) const noexcept {
    return atomic_load_explicit(&value_, order);
  }
  operator shared_ptr<T>() const noexcept { return load(); }
  void store(shared_ptr<T> value, memory_order order = memory_order_seq_cst) noexcept {
    atomic_store_explicit(&value_, std::move(value), order);
  }
  shared_ptr<T> exchange(shared_ptr<T> value, memory_order order = memory_order_seq_cst) noexcept {
    return atomic_exchange_explicit(&value_, std::move(value), order);
  }
  bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired, memory_order success,
                             memory_order failure) noexcept {
    return atomic_compare_exchange_weak_explicit(&value_, &expected, std::move(desired), success,
                                                 failure);
  }
  bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired, memory_order success,
                               memory_order failure) noexcept {
    return atomic_compare_exchange_strong_explicit(&value_, &expected, std::move(desired), success,
                                                   failure);
  }
  bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired,
                             memory_order order = memory_order_seq_cst) noexcept {
    return compare_exchange_weak(expected, std::move(desired), order, order);
  }
  bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired,
                               memory_order order = memory_order_seq_cst) noexcept {
    return compare_exchange_strong(expected, std::move(desired), order, order);
  }

 private:
  shared_ptr<T> value_;
};

}  // namespace std
