// A value that two threads of an interface share: the input reader sets the
// detected capabilities while the drawing thread reads them. It behaves as
// the plain value it holds (copies, assignments and reads convert), but
// every access is atomic, so a late capability reply is never a data race.
#pragma once

#include <atomic>

namespace plinket::tui {

template <typename T>
struct TuiShared {
  std::atomic<T> value;

  constexpr TuiShared(T initial = T{}) : value(initial) {}  // NOLINT: converts like T
  TuiShared(const TuiShared& other) : value(other.value.load()) {}
  TuiShared& operator=(const TuiShared& other) {
    value.store(other.value.load());
    return *this;
  }
  TuiShared& operator=(T next) {
    value.store(next);
    return *this;
  }
  operator T() const { return value.load(); }  // NOLINT: reads like T
  T load() const { return value.load(); }
};

}  // namespace plinket::tui
