// APC strings through the terminal's stream, in bytes per second: a kitty
// graphics transmission whose base64 payload arrives in one string (decoded
// in place when the string ends), and a run of glyph registrations.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/base/bench_scale.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {
namespace {

// The fixed seed gives the same text on every run, so timings stay comparable. Both lengths asked
// for below are multiples of 4, which makes the text valid base64 without padding.
std::string base64_text(size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 rng(5);
  std::string out(length, 'A');
  for (char& c : out) c = kAlphabet[rng() % 64];
  return out;
}

void run(benchmark::State& state, const std::string& input) {
  // One terminal serves all iterations, so whatever a pass leaves in it is still there when the
  // next one begins.
  BenchTerminal bench;
  for (auto _ : state) {
    stream_next_slice(bench.stream, input);
    benchmark::DoNotOptimize(bench.terminal.glyphs.count);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * input.size()));
}

void BM_ApcKittyPayload(benchmark::State& state) {
  // Static, so the text is built once even though the library may call this function several times
  // to settle the iteration count.
  static const std::string input =
      "\x1b_Ga=T,f=100,i=1,q=2;" + base64_text(bench_size<size_t>(16u << 20, 256u << 10)) + "\x1b\\";
  run(state, input);
}

// A 48-point outline registered again and again for 256 codepoints.
void BM_ApcGlyphRegister(benchmark::State& state) {
  static const std::string input = [] {
    std::string outline;
    auto put16 = [&](int v) {
      outline += char(v >> 8 & 0xFF);
      outline += char(v & 0xFF);
    };
    put16(1);
    for (int i = 0; i < 4; ++i) put16(0);
    put16(47);
    put16(0);
    for (int i = 0; i < 48; ++i) outline += char(0x01);
    for (int i = 0; i < 96; ++i) put16(i % 7 - 3);
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    // The outline is 2 + 8 + 2 + 2 + 48 + 192 = 254 bytes: 84 full groups and one of two bytes, so
    // 85 * 4 = 340 characters with a single '=' at the end.
    for (size_t i = 0; i < outline.size(); i += 3) {
      uint32_t n = uint32_t(uint8_t(outline[i])) << 16;
      if (i + 1 < outline.size()) n |= uint32_t(uint8_t(outline[i + 1])) << 8;
      if (i + 2 < outline.size()) n |= uint8_t(outline[i + 2]);
      encoded += kAlphabet[n >> 18 & 63];
      encoded += kAlphabet[n >> 12 & 63];
      encoded += i + 1 < outline.size() ? kAlphabet[n >> 6 & 63] : '=';
      encoded += i + 2 < outline.size() ? kAlphabet[n & 63] : '=';
    }
    std::string out;
    char cp[8];
    for (int i = 0; i < 256; ++i) {
      // 0xE000 to 0xE0FF print as four hex digits, which with the terminating zero fit the 8
      // bytes.
      std::snprintf(cp, sizeof cp, "%x", 0xE000 + i);
      out += "\x1b_25a1;r;reply=0;cp=" + std::string(cp) + ";upm=1000;" + encoded + "\x1b\\";
    }
    return out;
  }();
  run(state, input);
}

BENCHMARK(BM_ApcKittyPayload);
BENCHMARK(BM_ApcGlyphRegister);

}  // namespace
}  // namespace plinket::terminal
