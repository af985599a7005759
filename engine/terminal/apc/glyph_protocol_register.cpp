// The register command: options from the key fields, the base64 payload
// decoded into a block of the registration's own, and the outline read as one simple
// glyph description of a TrueType glyf table. The first failing check
// decides the reason the program is told.
#include <algorithm>
#include <array>
#include <charconv>

#include "engine/terminal/apc/apc_parse_int.h"
#include "engine/terminal/apc/glyph_protocol.h"
#include "engine/terminal/base64.h"

namespace plinket::terminal {
namespace {

// The limit is on the decoded bytes, so the base64 text may be longer: 65536 bytes take 87384
// characters.
inline constexpr size_t kPayloadMax = 65536;
inline constexpr uint32_t kPointsMax = 5461;  // 12-byte points within 64 KiB
inline constexpr size_t kFixedFlags = 4096;

// Views into the command's body, valid only while it lives. An absent key stays unset and leaves
// the default, while "width=" holds an empty text, which read_options refuses.
struct Fields {
  std::optional<std::string_view> reply, cp, fmt, upm, aw, lh, width, size, align, pad;
};

Fields read_fields(std::string_view text) {
  Fields f;
  glyph_protocol_fields(text, [&](std::string_view key, std::string_view value) {
    std::optional<std::string_view>* slot = key == "reply"   ? &f.reply
                                            : key == "cp"    ? &f.cp
                                            : key == "fmt"   ? &f.fmt
                                            : key == "upm"   ? &f.upm
                                            : key == "aw"    ? &f.aw
                                            : key == "lh"    ? &f.lh
                                            : key == "width" ? &f.width
                                            : key == "size"  ? &f.size
                                            : key == "align" ? &f.align
                                            : key == "pad"   ? &f.pad
                                                             : nullptr;
    // Assigning on every match lets the last of several equal keys win, and unknown keys are
    // passed over.
    if (slot != nullptr) *slot = value;
  });
  return f;
}

// A word of `words` by index, or nothing.
template <size_t N>
std::optional<uint8_t> word_index(std::string_view value, const std::array<std::string_view, N>& words) {
  for (size_t i = 0; i < N; ++i) {
    if (words[i] == value) return static_cast<uint8_t>(i);
  }
  return std::nullopt;
}

constexpr std::array<std::string_view, 3> kFormats = {"glyf", "colrv0", "colrv1"};
// In this and the two tables below, read_options casts a word's position straight to the enum, so
// the order here must follow the enumerators. A reordered word would still parse but store another
// setting.
constexpr std::array<std::string_view, 5> kSizes = {"height", "advance", "contain", "cover", "stretch"};
constexpr std::array<std::string_view, 3> kHorizontal = {"start", "center", "end"};
constexpr std::array<std::string_view, 4> kVertical = {"start", "center", "end", "baseline"};

// Sign, digits, optional "." and digits; at least one digit; within [0, 1].
// Digits past the fifteenth fractional one are dropped.
std::optional<double> parse_fraction(std::string_view text) {
  // The text is rewritten here because from_chars takes no leading "+": "+.25" becomes "0.25" and
  // "001." becomes "1.". At most 18 characters are stored, whatever the length of the input.
  std::array<char, 20> normal;  // sign, one integer digit, ".", 15 digits
  size_t length = 0;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal[length++] = '-';
    ++i;
  }
  size_t digits = 0;
  size_t significant = 0;  // integer digits after leading zeros
  char integer = '0';
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // One integer digit is enough to keep, since a second significant one is refused below: "001"
    // has one and "10" has two.
    if (significant > 0 || text[i] != '0') {
      ++significant;
      integer = text[i];
    }
  }
  normal[length++] = integer;
  if (i < text.size() && text[i] == '.') {
    normal[length++] = '.';
    size_t fraction = 0;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits, ++fraction) {
      // Later digits are still checked and counted, but not stored, so they cannot overrun the
      // buffer. "1.0000000000000001" is thus read as exactly 1 and passes the range check.
      if (fraction < 15) normal[length++] = text[i];
    }
  }
  // Refuses trailing text such as "0.5x" and a lone "." or sign, which has no digit.
  if (i != text.size() || digits == 0 || significant > 1) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + length, value);
  if (ec != std::errc{} || end != normal.data() + length) return std::nullopt;
  if (!(value >= 0.0 && value <= 1.0)) return std::nullopt;
  return value;
}

Result<uint32_t> parse_units(std::string_view text) {
  // The upper bound makes the narrowing cast below lossless.
  Result<uint64_t> value = apc_parse_unsigned(text, 10, UINT32_MAX);
  if (!value) return fail(Error::InvalidOptions);
  return static_cast<uint32_t>(*value);
}

Result<void> read_options(const Fields& f, GlyphRecord& record) {
  // A word outside the table fails at once, while a known format other than "glyf" fails only
  // after the other options have been checked.
  if (f.fmt && !word_index(*f.fmt, kFormats)) return fail(Error::InvalidOptions);

  // The units per em stand in for a missing aw or lh. With aw=600 alone the record gets upm 1000,
  // aw 600 and lh 1000; with upm=2048 alone all three are 2048.
  std::string_view fallback = f.upm.value_or("1000");
  Result<uint32_t> upm = parse_units(fallback);
  Result<uint32_t> aw = parse_units(f.aw.value_or(fallback));
  Result<uint32_t> lh = parse_units(f.lh.value_or(fallback));
  if (!upm || !aw || !lh || *upm == 0 || *aw == 0 || *lh == 0) return fail(Error::InvalidOptions);
  record.upm = *upm;
  record.aw = *aw;
  record.lh = *lh;

  if (f.width) {
    if (*f.width != "1" && *f.width != "2") return fail(Error::InvalidOptions);
    record.width = static_cast<uint8_t>((*f.width)[0] - '0');
  }
  if (f.size) {
    std::optional<uint8_t> size = word_index(*f.size, kSizes);
    if (!size) return fail(Error::InvalidOptions);
    record.size = static_cast<GlyphSize>(*size);
  }
  if (f.align) {
    size_t comma = f.align->find(',');
    if (comma == std::string_view::npos) return fail(Error::InvalidOptions);
    std::optional<uint8_t> h = word_index(f.align->substr(0, comma), kHorizontal);
    std::optional<uint8_t> v = word_index(f.align->substr(comma + 1), kVertical);
    if (!h || !v) return fail(Error::InvalidOptions);
    record.horizontal_align = static_cast<GlyphHorizontalAlign>(*h);
    record.vertical_align = static_cast<GlyphVerticalAlign>(*v);
  }
  if (f.pad) {
    std::array<double, 4> pad{};
    std::string_view rest = *f.pad;
    for (size_t i = 0; i < 4; ++i) {
      size_t comma = rest.find(',');
      // The first three values must be followed by a comma and the fourth must not, so both
      // "0,0,0" and "0,0,0,0,0" are refused.
      if ((i < 3) == (comma == std::string_view::npos)) return fail(Error::InvalidOptions);
      std::optional<double> value = parse_fraction(rest.substr(0, comma));
      if (!value) return fail(Error::InvalidOptions);
      pad[i] = *value;
      if (i < 3) rest.remove_prefix(comma + 1);
    }
    // The first and third values share one axis, the second and fourth the other. If either pair
    // uses up the whole extent, all four are cleared and the registration goes on: "0.5,0,0.5,0"
    // gives no padding.
    if (pad[0] + pad[2] >= 1.0 || pad[1] + pad[3] >= 1.0) pad = {};
    // The record keeps the values in another order than the text: "0.1,0.2,0.3,0.4" is stored as
    // 0.1, 0.4, 0.2, 0.3.
    record.padding[0] = pad[0];
    record.padding[1] = pad[3];
    record.padding[2] = pad[1];
    record.padding[3] = pad[2];
  }
  if (f.fmt && *f.fmt != "glyf") return fail(Error::UnsupportedFormat);
  return {};
}

// Into a block of `allocator` as large as the decoded bytes, which the
// caller frees. A buffer kept per thread would take 64 KiB of static TLS in
// every thread of the process.
Result<std::span<uint8_t>> decode_payload(std::string_view payload, const Allocator& allocator) {
  if (payload.size() % 4 != 0) return fail(Error::MalformedPayload);
  size_t trailing = 0;
  // At most two "=" are counted, as valid base64 has no more. "A===" is therefore sized as one
  // byte and left for the decoder to refuse.
  for (size_t i = payload.size(); i > 0 && trailing < 2 && payload[i - 1] == '='; --i) ++trailing;
  size_t decoded = payload.size() / 4 * 3 - trailing;
  // Checked from the text's length alone, before anything is allocated or decoded.
  if (decoded > kPayloadMax) return fail(Error::PayloadTooLarge);
  // An empty span from the allocator means failure, so an empty payload must return before the
  // request. It then fails in read_outline, which needs ten bytes.
  if (decoded == 0) return std::span<uint8_t>{};
  std::span<uint8_t> bytes = allocator.alloc_array<uint8_t>(decoded);
  if (bytes.empty()) return fail(Error::OutOfMemory);
  std::optional<size_t> length = base64_decode(payload, Base64Padding::required, bytes.data());
  // An unset length compares unequal, so this one test covers both a decoding error and a count
  // other than the one the block was sized for.
  if (length == decoded) return bytes;
  allocator.free_array(bytes);
  return fail(Error::MalformedPayload);
}

// A bounds-checked cursor over big-endian data. `at` must never pass the end of `data`, or the
// unsigned subtraction in left() would wrap and let reads through; a failed read does not move it.
struct Reader {
  std::span<const uint8_t> data;
  size_t at = 0;

  size_t left() const { return data.size() - at; }
  Result<uint8_t> u8() {
    if (left() < 1) return fail(Error::MalformedPayload);
    return data[at++];
  }
  Result<uint16_t> u16() {
    if (left() < 2) return fail(Error::MalformedPayload);
    // The high byte comes first: 0x01 0xF4 is 500.
    uint16_t value = uint16_t(data[at] << 8 | data[at + 1]);
    at += 2;
    return value;
  }
  Result<int16_t> i16() {
    Result<uint16_t> value = u16();
    if (!value) return fail(value.error());
    return static_cast<int16_t>(*value);
  }
};

inline constexpr uint8_t kOnCurve = 0x01;
inline constexpr uint8_t kXShort = 0x02;
inline constexpr uint8_t kYShort = 0x04;
inline constexpr uint8_t kRepeat = 0x08;
// Without the short bit, the same bit means a delta of zero that takes no bytes.
inline constexpr uint8_t kXSame = 0x10;  // or positive, with the short bit
inline constexpr uint8_t kYSame = 0x20;

Result<void> read_flags(Reader& in, std::span<uint8_t> flags) {
  for (size_t i = 0; i < flags.size();) {
    Result<uint8_t> flag = in.u8();
    if (!flag) return fail(flag.error());
    flags[i++] = *flag;
    if ((*flag & kRepeat) == 0) continue;
    Result<uint8_t> count = in.u8();
    if (!count) return fail(count.error());
    // The count is of further copies after the flag just stored. With two points, a flag followed
    // by 5 leaves room for one copy and is refused, which keeps the fill inside the span.
    if (*count > flags.size() - i) return fail(Error::MalformedPayload);
    std::fill_n(flags.begin() + static_cast<ptrdiff_t>(i), *count, *flag);
    i += *count;
  }
  return {};
}

// One coordinate axis: deltas accumulated in 32 bits.
Result<void> read_axis(Reader& in, std::span<const uint8_t> flags, std::span<GlyphPoint> points, bool x) {
  uint8_t short_bit = x ? kXShort : kYShort;
  uint8_t same_bit = x ? kXSame : kYSame;
  int32_t value = 0;
  for (size_t i = 0; i < flags.size(); ++i) {
    int32_t delta = 0;
    // A short delta is one unsigned byte whose sign is in the same bit. With neither bit set the
    // delta is a signed 16-bit number; with only the same bit the point repeats the previous
    // coordinate.
    if ((flags[i] & short_bit) != 0) {
      Result<uint8_t> magnitude = in.u8();
      if (!magnitude) return fail(magnitude.error());
      delta = (flags[i] & same_bit) != 0 ? *magnitude : -int32_t(*magnitude);
    } else if ((flags[i] & same_bit) == 0) {
      Result<int16_t> read = in.i16();
      if (!read) return fail(read.error());
      delta = *read;
    }
    // The running sum may leave the 16-bit range of a single delta: 5461 points moving by 32768
    // each come to just under 179 million.
    if (__builtin_add_overflow(value, delta, &value)) return fail(Error::MalformedPayload);
    (x ? points[i].x : points[i].y) = value;
  }
  return {};
}

Result<void> read_points(Reader& in, GlyphRecord& record, std::span<uint8_t> flags) {
  // The three runs follow each other in the data, all flags, then all x, then all y, with no
  // offsets between them. Each read starts where the last one stopped, so the order cannot change.
  if (Result<void> read = read_flags(in, flags); !read) return read;
  if (Result<void> read = read_axis(in, flags, record.points, true); !read) return read;
  if (Result<void> read = read_axis(in, flags, record.points, false); !read) return read;
  for (size_t i = 0; i < flags.size(); ++i) record.points[i].on_curve = (flags[i] & kOnCurve) != 0;
  return {};
}

// Fills the record's arrays; on failure they are freed.
Result<void> read_outline(std::span<const uint8_t> data, const Allocator& allocator, GlyphRecord& record) {
  Reader in{data};
  if (data.size() < 10) return fail(Error::MalformedPayload);
  // The size check above guarantees these two bytes, so the result is used untested.
  int16_t contours = *in.i16();
  in.at = 10;  // the bounding box says nothing we keep
  if (contours < 0) return fail(Error::CompositeUnsupported);
  if (contours == 0) {
    // A glyph without contours may end after its header or go on with an instruction count, which
    // must be zero. The record then keeps its empty arrays and the glyph counts as registered.
    if (in.left() >= 2 && *in.u16() != 0) return fail(Error::HintingUnsupported);
    return {};
  }
  std::span<uint16_t> ends = allocator.alloc_array<uint16_t>(size_t(contours));
  if (ends.empty()) return fail(Error::OutOfMemory);
  // The record owns the array from here on, so that `failed` releases it on each later error.
  record.contour_ends = ends;
  auto failed = [&](Error error) -> Result<void> {
    glyph_record_deinit(record, allocator);
    return fail(error);
  };
  for (size_t i = 0; i < ends.size(); ++i) {
    Result<uint16_t> end = in.u16();
    if (!end) return failed(end.error());
    // The ends must rise strictly, which makes the last one the highest point index. The point
    // count below relies on that.
    if (i > 0 && *end <= ends[i - 1]) return failed(Error::MalformedPayload);
    ends[i] = *end;
  }
  Result<uint16_t> instructions = in.u16();
  if (!instructions) return failed(instructions.error());
  if (*instructions != 0) return failed(Error::HintingUnsupported);
  // The last end is an index: 5460 gives the 5461 points allowed, and 5461 is one too many.
  // Testing it here bounds the allocations that follow.
  if (ends.back() >= kPointsMax) return failed(Error::PayloadTooLarge);

  size_t count = size_t(ends.back()) + 1;
  record.points = allocator.alloc_array<GlyphPoint>(count);
  if (record.points.empty()) return failed(Error::OutOfMemory);
  std::array<uint8_t, kFixedFlags> fixed;
  // Fewer than 4096 flags fit the array on the stack and larger outlines take a temporary block.
  // The test before free_array must stay the exact opposite of this one, or stack memory would be
  // freed or the block leaked.
  std::span<uint8_t> flags = count < kFixedFlags ? std::span(fixed.data(), count) : allocator.alloc_array<uint8_t>(count);
  if (flags.empty()) return failed(Error::OutOfMemory);
  Result<void> read = read_points(in, record, flags);
  if (count >= kFixedFlags) allocator.free_array(flags);
  if (!read) return failed(read.error());
  return {};
}

Result<void> register_glyph(const Allocator& allocator, GlyphRegistry& registry, const Fields& fields,
                            std::string_view payload, uint32_t& codepoint) {
  // Read before the options and the payload, so that a later failure can still be answered with
  // the codepoint. If it is missing or invalid, the caller's zero stays.
  std::optional<uint32_t> cp = fields.cp ? glyph_protocol_parse_cp(*fields.cp) : std::nullopt;
  if (!cp) return fail(Error::MalformedPayload);
  codepoint = *cp;
  GlyphRecord record;
  if (Result<void> options = read_options(fields, record); !options) return options;
  Result<std::span<uint8_t>> outline = decode_payload(payload, allocator);
  if (!outline) return fail(outline.error());
  Result<void> read = read_outline(*outline, allocator, record);
  // The outline now lives in the record's own arrays, so the decoded bytes can go whether or not
  // reading succeeded.
  allocator.free_array(*outline);
  if (!read) return read;
  Error error = Error::OutOfMemory;
  // The namespace is tested after the outline, so codepoint 41 with a broken outline is answered
  // with the outline's error.
  if (!glyph_protocol_in_namespace(codepoint)) {
    error = Error::OutOfNamespace;
  } else if (glyph_registry_put(registry, allocator, codepoint, record)) {
    return {};
  }
  // Reached only when the registry did not take the record; after a successful put the arrays are
  // the registry's.
  glyph_record_deinit(record, allocator);
  return fail(error);
}

std::string_view failure_reason(Error error) {
  switch (error) {
    case Error::OutOfNamespace:
      return "out_of_namespace";
    case Error::PayloadTooLarge:
      return "payload_too_large";
    case Error::CompositeUnsupported:
      return "composite_unsupported";
    case Error::HintingUnsupported:
      return "hinting_unsupported";
    case Error::OutOfMemory:
      return "out_of_memory";
    // Bad options and unsupported formats are reported as a malformed payload too.
    default:
      return "malformed_payload";
  }
}

}  // namespace

GlyphProtocolReply glyph_protocol_parse_register(const Allocator& allocator, GlyphRegistry& registry,
                                                 const GlyphProtocolCommand& command) {
  std::string_view body = byte_list_text(command.body);
  size_t separator = command.payload_separator;
  // In "r;cp=e000;AAAA" the separator is at 9, so the keys are the 7 characters from index 2. In
  // "r;AAAA" it is at 1 and there are no keys.
  std::string_view keys = separator > 2 ? body.substr(2, separator - 2) : std::string_view{};
  Fields fields = read_fields(keys);
  uint8_t mode = 1;
  // Mode 0 silences every answer, 2 leaves only failures, and 1 answers both. Other values, the
  // empty one included, count as 1.
  if (fields.reply && (*fields.reply == "0" || *fields.reply == "2")) mode = uint8_t((*fields.reply)[0] - '0');

  uint32_t codepoint = 0;
  Result<void> registered = register_glyph(allocator, registry, fields, body.substr(separator + 1), codepoint);
  GlyphProtocolReply reply{.present = true, .kind = GlyphProtocolKind::register_, .codepoint = codepoint};
  if (registered) {
    reply.present = mode == 1;
    return reply;
  }
  reply.present = mode != 0;
  reply.status = 1;
  reply.reason = failure_reason(registered.error());
  return reply;
}

}  // namespace plinket::terminal
