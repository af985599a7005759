// Frames and JSON text of the automation protocol.
#include "OrvaneApp/base/QueryCodec.h"

#include <fmt/format.h>

namespace orvane::QueryCodec {
namespace {

// Without this, dump throws on a string that is not valid UTF-8.
constexpr auto kReplaceInvalid = nlohmann::json::error_handler_t::replace;

std::string header(uint32_t length) {
  std::string out(4, '\0');
  // Most significant byte first: a length of 300 becomes the bytes 00 00 01 2c.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xff);
  return out;
}

// Our own records are shallow, so recursion here is bounded by the writer.
JsonIn sortedCopy(const JsonOut& value) {
  // JsonIn keeps object members in a sorted map, so copying into it is what sorts the keys. Arrays
  // keep their order.
  switch (value.type()) {
    case JsonOut::value_t::object: {
      JsonIn out = JsonIn::object();
      for (const auto& [key, member] : value.items()) out[key] = sortedCopy(member);
      return out;
    }
    case JsonOut::value_t::array: {
      JsonIn out = JsonIn::array();
      for (const JsonOut& element : value) out.push_back(sortedCopy(element));
      return out;
    }
    case JsonOut::value_t::string: return value.get_ref<const std::string&>();
    case JsonOut::value_t::boolean: return value.get<bool>();
    case JsonOut::value_t::number_integer: return value.get<int64_t>();
    case JsonOut::value_t::number_unsigned: return value.get<uint64_t>();
    case JsonOut::value_t::number_float: return value.get<double>();
    default: return nullptr;
  }
}

// The nesting depth of JSON text, counted outside strings; stops early past
// the limit.
bool nestsWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets inside strings are not counted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      // Only the depth is judged here; unmatched or mismatched brackets are left for the parser to
      // refuse.
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') --depth;
  }
  return true;
}

}  // namespace

std::string Failure::description() const {
  return fmt::format("A frame of {} bytes is over the limit.", length);
}

std::string json(const JsonOut& value) {
  // An indent of -1 gives one line without spaces, and false leaves non-ASCII characters as UTF-8.
  std::string compact = value.dump(-1, ' ', false, kReplaceInvalid);
  // Outside strings JSON never holds a slash, so every one is inside a string.
  std::string out;
  out.reserve(compact.size());
  for (char c : compact) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

std::string sortedJSON(const JsonOut& value) { return sortedCopy(value).dump(-1, ' ', false, kReplaceInvalid); }

std::expected<Parts, Failure> partsOfBody(std::string body, int64_t limit) {
  auto length = static_cast<int64_t>(body.size());
  // Two bounds: the caller's limit, and what the 4-byte header can express. The second keeps the
  // cast below from cutting the length short.
  if (length > limit || length > int64_t{UINT32_MAX}) return std::unexpected(Failure{length});
  return Parts{header(static_cast<uint32_t>(length)), std::move(body)};
}

std::expected<Parts, Failure> parts(const JsonOut& value, int64_t limit) { return partsOfBody(json(value), limit); }

std::expected<std::string, Failure> frame(const JsonOut& value, int64_t limit) {
  auto split = parts(value, limit);
  if (!split) return std::unexpected(split.error());
  return split->header + split->body;
}

std::optional<JsonIn> parse(std::string_view text) {
  // Must come before the parse, which would otherwise build a node for every bracket of a deeply
  // nested body.
  if (!nestsWithin(text, depthLimit)) return std::nullopt;
  // The false turns exceptions off, so bad input comes back as a discarded value.
  JsonIn value = JsonIn::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

void Decoder::feed(std::string_view bytes) {
  // Drop what was returned before growing, so a long stream of small frames
  // never shifts the same bytes twice.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    // At least half the buffer has been returned by now, so about as many bytes are moved as are
    // dropped, at most.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

// One feed can complete several frames, so a caller repeats this until it gives nothing.
std::expected<std::optional<std::string>, Failure> Decoder::next() {
  if (buffered() < 4) return std::nullopt;
  uint32_t length = 0;
  // The cast to uint8_t matters: a plain char of 0x80 or more can be negative and would set the
  // higher bits of the length.
  for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<uint8_t>(buffer_[start_ + i]);
  if (int64_t{length} > limit_) return std::unexpected(Failure{int64_t{length}});
  // Added as size_t, so that a length near the 32-bit maximum does not wrap around.
  if (buffered() < size_t{length} + 4) return std::nullopt;
  std::string body = buffer_.substr(start_ + 4, length);
  start_ += size_t{length} + 4;
  // With everything returned, the buffer can be emptied without moving a byte.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return body;
}

}  // namespace orvane::QueryCodec
