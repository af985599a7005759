// How big a benchmark's inputs are. The tests run each benchmark once with
// PLINKET_BENCH_SMOKE set, only to see that it still runs its path; there
// each input takes the small size its benchmark gives, still big enough for
// that path (a stream still scrolls into its history, a reflow still moves
// wrapped lines), since under the sanitizers making the full one costs more
// than the run. Without it every input keeps its full size.
// For the benchmark files only.
#pragma once

#include <cstdlib>

namespace plinket {

inline bool bench_smoke() {
  static const bool smoke = std::getenv("PLINKET_BENCH_SMOKE") != nullptr;
  return smoke;
}

// `full`, or `smoke` in the smoke run.
template <typename T>
T bench_size(T full, T smoke) {
  return bench_smoke() ? smoke : full;
}

}  // namespace plinket
