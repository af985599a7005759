// Base64 decoding throughput, plain and with line breaks every 76 characters.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/simd.h"
#include "pkg/highway/target_override.h"

namespace {

// Times the decoding of 64 Ki base64 characters; since that number is a multiple of four, the text
// is complete without padding.
void Decode(benchmark::State& state, bool scalar) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < 64 * 1024; i++) {
    // Stepping by 7, which shares no factor with 64, visits the whole alphabet, and i / 13 shifts
    // the pattern so that it does not repeat every 64 characters.
    text += alphabet[(i * 7 + i / 13) % 64];
    if (state.range(0) == 1 && i % 76 == 75) text += '\n';
  }
  std::vector<uint8_t> out(text.size());
  plinket::highway::ScopedTargetForTest forced(scalar ? plinket::highway::runnable_targets().back() : 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(plinket_simd_base64_decode(reinterpret_cast<const uint8_t*>(text.data()),
                                                        text.size(), out.data()));
  }
  // Throughput counts encoded input, line breaks included, not decoded bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  // Read while `forced` is still in scope, so the label names the target chosen during the run.
  state.SetLabel(hwy::TargetName(plinket_hwy_chosen_target()));
}

void BM_Base64Decode(benchmark::State& state) { Decode(state, false); }
void BM_Base64DecodeScalar(benchmark::State& state) { Decode(state, true); }

// 0 one line, 1 wrapped at 76 characters.
BENCHMARK(BM_Base64Decode)->ArgName("wrapped")->DenseRange(0, 1);
BENCHMARK(BM_Base64DecodeScalar)->ArgName("wrapped")->DenseRange(0, 1);

}  // namespace
