// Where a benchmark puts a value it computes only to be measured: the
// compiler must treat the store as observed, so the work is not removed.
#pragma once

namespace plinket::bench {

template <typename T>
inline void bench_sink(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace plinket::bench
