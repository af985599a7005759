// What a program pays to send a full-screen image: a 1920 × 1080 RGBA image
// as base64 through the stream in 4096-byte chunks, from the first byte to
// the stored image and its reply. Reported as MB/s of base64 payload. The
// smoke run sends an eighth of each side, still in many chunks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/bench_scale.h"
#include "engine/terminal/kitty/kitty_base64_test_util.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {
namespace {

constexpr size_t kChunk = 4096;

// The whole transmission as a program writes it, and its payload length.
std::string chunked_transmission(size_t& payload) {
  const uint32_t width = bench_size<uint32_t>(1920, 240);
  const uint32_t height = bench_size<uint32_t>(1080, 135);
  std::vector<uint8_t> pixels(size_t{width} * height * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 31 + (i >> 12));
  const std::string encoded = base64(pixels);
  payload = encoded.size();
  std::string out;
  for (size_t at = 0; at < encoded.size(); at += kChunk) {
    const bool last = at + kChunk >= encoded.size();
    out += "\x1b_G";
    out += at == 0 ? "a=t,i=1,f=32,s=" + std::to_string(width) + ",v=" + std::to_string(height) + "," : "";
    out += last ? "m=0;" : "m=1;";
    out.append(encoded, at, kChunk);
    out += "\x1b\\";
  }
  return out;
}

void BM_TransmitChunkedImage(benchmark::State& state) {
  size_t payload = 0;
  const std::string input = chunked_transmission(payload);
  BenchTerminal bench;
  bench.terminal.width_px = 800;
  bench.terminal.height_px = 480;
  static size_t replies;
  replies = 0;
  bench.stream.handler.callbacks.write = [](StreamTerminalHandler&, std::span<const uint8_t>) { ++replies; };
  for (auto _ : state) {
    stream_next_slice(bench.stream, input);
    benchmark::DoNotOptimize(replies);
  }
  if (replies != size_t(state.iterations())) state.SkipWithError("the transmission did not reply once");
  state.SetBytesProcessed(int64_t(payload) * int64_t(state.iterations()));
}
BENCHMARK(BM_TransmitChunkedImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::terminal
