// Decoder throughput on plain ASCII, mixed UTF-8 and CJK text, on the best
// target of the machine and on the scalar fallback.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/simd.h"
#include "pkg/highway/target_override.h"

namespace {

// Appends whole pieces, so no UTF-8 sequence is cut at the end; the text may exceed `size` by less
// than one piece.
std::string repeat_to(const std::vector<std::string>& pieces, size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; i++) text += pieces[i % pieces.size()];
  return text;
}

// None of the texts contains ESC and each ends on a complete character, so one call consumes the
// whole text and the byte count below holds.
std::string text_of_kind(int kind) {
  constexpr size_t kSize = 64 * 1024;
  switch (kind) {
    case 0:
      return repeat_to({"drwxr-xr-x  2 user staff   4096 Mar  3 10:12 src\r\n",
                        "-rw-r--r--  1 user staff  18342 Mar  3 10:12 README.md\r\n"},
                       kSize);
    case 1:
      return repeat_to({"Grüße aus Köln, ", "naïve café ", "Привет, мир! ", "日本語のテキスト ",
                        "status: \xE2\x9C\x93 ok ", "\xF0\x9F\x98\x80 done\r\n"},
                       kSize);
    default:
      return repeat_to({"終端装置の出力を高速に処理する。", "中文字符测试文本，", "한국어 텍스트"}, kSize);
  }
}

void Decode(benchmark::State& state, bool scalar) {
  const std::string text = text_of_kind(int(state.range(0)));
  // One slot per input byte is enough, as a codepoint takes at least one byte.
  std::vector<uint32_t> out(text.size());
  // The last runnable target serves as the scalar one; 0 is passed when no particular target is
  // wanted.
  const int64_t target = scalar ? plinket::highway::runnable_targets().back() : 0;
  plinket::highway::ScopedTargetForTest forced(target);
  for (auto _ : state) {
    size_t count = 0;
    bool ascii = false;
    const size_t consumed = plinket_simd_decode_utf8_until_control_seq(
        reinterpret_cast<const uint8_t*>(text.data()), text.size(), out.data(), &count, &ascii);
    benchmark::DoNotOptimize(consumed);
    // Keeps the written codepoints observable. For kind 0 the decoder leaves `out` untouched, so
    // that case measures the scan alone.
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  // The label has to be taken before `forced` goes out of scope, or it could name another target
  // than the one measured.
  state.SetLabel(hwy::TargetName(plinket_hwy_chosen_target()));
}

void BM_DecodeUtf8(benchmark::State& state) { Decode(state, false); }
void BM_DecodeUtf8Scalar(benchmark::State& state) { Decode(state, true); }

// 0 plain ASCII, 1 mixed UTF-8, 2 CJK.
BENCHMARK(BM_DecodeUtf8)->ArgName("kind")->DenseRange(0, 2);
BENCHMARK(BM_DecodeUtf8Scalar)->ArgName("kind")->DenseRange(0, 2);

}  // namespace
