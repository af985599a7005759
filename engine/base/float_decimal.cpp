#include "engine/base/float_decimal.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace plinket {

namespace {

// Room for the widest positional form: 309 integer digits of a double, or
// "0." with 323 zeros and 17 digits of the smallest subnormal.
constexpr size_t kOutSize = 360;

template <typename T>
Result<void> write_shortest(ByteWriter& writer, T value) {
  char out[kOutSize];
  size_t length = 0;
  if (std::signbit(value)) out[length++] = '-';
  if (std::isinf(value) || std::isnan(value)) {
    std::memcpy(out + length, std::isinf(value) ? "inf" : "nan", 3);
    return byte_writer_write_text(writer, {out, length + 3});
  }
  // The fixed form of the standard library prints every digit of the
  // binary value (1e20f as 100000002004087734272); the scientific one gives
  // the shortest digits, which are laid out here.
  char scientific[40];
  auto [end, ec] = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value), std::chars_format::scientific);
  if (ec != std::errc{}) return fail(Error::Unexpected);
  char digits[24];
  int k = 0;
  const char* at = scientific;
  for (; at < end && *at != 'e'; ++at) {
    if (*at != '.') digits[k++] = *at;
  }
  int exponent = 0;
  std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), end, exponent);
  int e = exponent - (k - 1);
  auto put = [&](char c, int times) {
    for (int i = 0; i < times; ++i) out[length++] = c;
  };
  if (k + e <= 0) {
    put('0', 1);
    put('.', 1);
    put('0', -(k + e));
    std::memcpy(out + length, digits, static_cast<size_t>(k));
    length += static_cast<size_t>(k);
  } else if (e < 0) {
    std::memcpy(out + length, digits, static_cast<size_t>(k + e));
    length += static_cast<size_t>(k + e);
    put('.', 1);
    std::memcpy(out + length, digits + k + e, static_cast<size_t>(-e));
    length += static_cast<size_t>(-e);
  } else {
    std::memcpy(out + length, digits, static_cast<size_t>(k));
    length += static_cast<size_t>(k);
    put('0', e);
  }
  return byte_writer_write_text(writer, {out, length});
}

}  // namespace

Result<void> float_decimal_write(ByteWriter& writer, float value) { return write_shortest(writer, value); }

Result<void> float_decimal_write(ByteWriter& writer, double value) { return write_shortest(writer, value); }

}  // namespace plinket
