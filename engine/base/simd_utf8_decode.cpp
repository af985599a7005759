// Decoding of a run that holds non-ASCII bytes: simdutf converts the valid
// stretches, and each ill-formed maximal subpart becomes one U+FFFD.
#include "engine/base/simd_utf8.h"
#include "pkg/simdutf/simdutf.h"

namespace plinket {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Allowed range of the byte after `lead`; the later bytes are 0x80..0xBF.
bool second_byte_ok(uint8_t lead, uint8_t b) {
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return is_continuation(b);
  }
}

}  // namespace

size_t MaximalSubpart(const uint8_t* bytes, size_t len) {
  if (len == 0) return 0;
  const uint8_t lead = bytes[0];
  if (lead < 0xC2 || lead > 0xF4) return 1;
  if (len == 1 || !second_byte_ok(lead, bytes[1])) return 1;
  if (lead < 0xE0 || len == 2) return 2;
  if (!is_continuation(bytes[2])) return 2;
  if (lead >= 0xF0 && len > 3) return is_continuation(bytes[3]) ? 4 : 3;
  return 3;
}

size_t DecodeUTF8(const uint8_t* bytes, size_t len, uint32_t* out) {
  const char* text = reinterpret_cast<const char*>(bytes);
  simdutf::result r = simdutf::convert_utf8_to_utf32_with_errors(text, len, out);
  if (r.error == simdutf::SUCCESS) return r.count;
  size_t pos = 0;
  size_t written = 0;
  while (true) {
    const size_t fault = pos + r.count;
    written += simdutf::convert_valid_utf8_to_utf32(text + pos, fault - pos, out + written);
    out[written++] = kReplacement;
    pos = fault + MaximalSubpart(bytes + fault, len - fault);
    r = simdutf::validate_utf8_with_errors(text + pos, len - pos);
    if (r.error == simdutf::SUCCESS) {
      return written + simdutf::convert_valid_utf8_to_utf32(text + pos, len - pos, out + written);
    }
  }
}

}  // namespace plinket
