// The automation protocol's wire format. Every message travels as a frame: a
// 4-byte big-endian length and that many bytes of JSON. This module writes
// frames, cuts them out of a byte stream that arrives in pieces, writes the
// compact JSON every record uses, and reads JSON that comes from another
// process without trusting it: sizes and nesting are bounded, invalid UTF-8
// is an error value, and nothing throws. It also holds what every record
// shares: the reply codes and failure value, the member-list writer and
// reader, and the Unicode rules for texts that callers send.
#pragma once

#include <array>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/base/TerminalLaunchFailure.h"

namespace orvane {

// Records are written with their keys in the order each record gives them.
using JsonOut = nlohmann::ordered_json;
// Received JSON is read by key; a sorted map keeps lookups cheap on big input.
using JsonIn = nlohmann::json;

// Why a received record did not decode.
struct DecodeError {
  std::string message;
  bool operator==(const DecodeError&) const = default;
};

template <class T>
using Decoded = std::expected<T, DecodeError>;

struct ReplyCode {
  static constexpr int64_t malformed = -1700;
  static constexpr int64_t cannotServe = -1708;
  static constexpr int64_t noMatch = -1728;
  static constexpr int64_t ambiguous = -10002;
  static constexpr int64_t unavailable = -10003;
  static constexpr int64_t notAllowed = -10005;
  static constexpr int64_t outside = -10007;
  static constexpr int64_t unknownVersion = -10008;
};

// A refusal: its reply code and one or more sentences for the user.
using QueryFailure = TerminalLaunchFailure;

namespace QueryCodec {

// Bodies of frames are byte strings held in std::string.
inline constexpr int64_t requestLimit = 4194304;
inline constexpr int64_t replyLimit = 536870912;
// Deeper input is refused before it is parsed: no record nests this far,
// and a body of brackets must not cost millions of nodes.
inline constexpr int depthLimit = 64;

struct Failure {
  int64_t length = 0;  // the body's size in bytes
  std::string description() const;
  bool operator==(const Failure&) const = default;
};

struct Parts {
  std::string header;  // 4 bytes
  std::string body;
};

// Compact JSON with "/" written as "\/"; invalid UTF-8 in a string is
// written as U+FFFD.
std::string json(const JsonOut& value);
// Keys sorted at every level, "/" left bare.
std::string sortedJSON(const JsonOut& value);

std::expected<Parts, Failure> parts(const JsonOut& value, int64_t limit);
std::expected<std::string, Failure> frame(const JsonOut& value, int64_t limit);
// The same for a body that is already JSON text.
std::expected<Parts, Failure> partsOfBody(std::string body, int64_t limit);

// Nothing for text that is not JSON, holds invalid UTF-8 or nests deeper
// than depthLimit.
std::optional<JsonIn> parse(std::string_view text);

// Cuts frames out of a stream. One reader per connection.
class Decoder {
 public:
  explicit Decoder(int64_t limit) : limit_(limit) {}

  int64_t limit() const { return limit_; }
  void feed(std::string_view bytes);
  // The body of the first complete frame, or nothing yet. A header over the
  // limit fails at once, before its body is buffered, and stays buffered.
  std::expected<std::optional<std::string>, Failure> next();
  size_t buffered() const { return buffer_.size() - start_; }

 private:
  int64_t limit_;
  std::string buffer_;
  size_t start_ = 0;  // bytes already returned, dropped lazily
};

// Reads the members of one received object by name, keeping the first
// problem; unknown keys are ignored, and null reads as absent.
class Fields {
 public:
  explicit Fields(const JsonIn& value);

  bool failed() const { return error_.has_value(); }
  void fail(std::string message);

  template <class T>
  Decoded<T> finish(T value) const {
    if (error_) return std::unexpected(*error_);
    return value;
  }

  std::string text(std::string_view key);
  std::optional<std::string> optionalText(std::string_view key);
  bool flag(std::string_view key);
  std::optional<bool> optionalFlag(std::string_view key);
  int64_t integer(std::string_view key, int64_t min = std::numeric_limits<int64_t>::min(),
                  int64_t max = std::numeric_limits<int64_t>::max());
  std::optional<int64_t> optionalInteger(std::string_view key,
                                         int64_t min = std::numeric_limits<int64_t>::min(),
                                         int64_t max = std::numeric_limits<int64_t>::max());
  uint64_t unsignedInteger(std::string_view key);
  std::optional<uint64_t> optionalUnsigned(std::string_view key);
  std::optional<double> optionalNumber(std::string_view key);
  std::vector<std::string> texts(std::string_view key);
  std::optional<std::vector<std::string>> optionalTexts(std::string_view key);
  std::optional<std::vector<int64_t>> optionalIntegers(std::string_view key);

  template <class T>
  T record(std::string_view key) {
    return optionalRecordOr<T>(member(key, true)).value_or(T{});
  }
  template <class T>
  std::optional<T> optionalRecord(std::string_view key) {
    return optionalRecordOr<T>(member(key, false));
  }
  template <class T>
  std::vector<T> records(std::string_view key) {
    return optionalRecordsOr<T>(member(key, true)).value_or(std::vector<T>{});
  }
  template <class T>
  std::optional<std::vector<T>> optionalRecords(std::string_view key) {
    return optionalRecordsOr<T>(member(key, false));
  }

 private:
  // The member's value, or null when absent or JSON null (a failure too
  // when `required`).
  const JsonIn* member(std::string_view key, bool required);
  const JsonIn* array(std::string_view key, bool required);
  void wrongType(std::string_view key);

  template <class T>
  std::optional<T> optionalRecordOr(const JsonIn* value) {
    if (!value) return std::nullopt;
    Decoded<T> decoded = T::fromJSON(*value);
    if (!decoded) {
      fail(decoded.error().message);
      return std::nullopt;
    }
    return std::move(*decoded);
  }
  template <class T>
  std::optional<std::vector<T>> optionalRecordsOr(const JsonIn* value) {
    if (!value) return std::nullopt;
    if (!value->is_array()) {
      fail("An array was expected.");
      return std::nullopt;
    }
    std::vector<T> out;
    out.reserve(value->size());
    for (const JsonIn& element : *value) {
      std::optional<T> decoded = optionalRecordOr<T>(&element);
      if (!decoded) return std::nullopt;
      out.push_back(std::move(*decoded));
    }
    return out;
  }

  const JsonIn& object_;
  std::optional<DecodeError> error_;
};

// Each record lists its members once, in writing order, as
//   template <class V, class Self> static void members(V& v, Self& self);
// calling v(key, self.member) for each; Writer and Reader derive the JSON
// form and its decoding from that one list, so the two cannot drift.
// Optional members are left out when absent unless listed with orNull.

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool isVector = false;
template <class T>
inline constexpr bool isVector<std::vector<T>> = true;
template <class T>
concept Record = requires(const T& record) {
  { record.toJSON() } -> std::same_as<JsonOut>;
};

// The position of `text` in a table of names, the form enumerations travel in.
template <size_t N>
std::optional<size_t> indexOfName(const std::array<std::string_view, N>& names, std::string_view text) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == text) return i;
  return std::nullopt;
}

template <class T>
JsonOut jsonValue(const T& value) {
  if constexpr (Record<T>) {
    return value.toJSON();
  } else if constexpr (std::is_same_v<T, Uuid>) {
    return TerminalID::string(value);
  } else if constexpr (std::is_same_v<T, double>) {
    // A whole number is written without a fraction, as readers of the
    // protocol have always seen it.
    if (value == static_cast<double>(static_cast<int64_t>(value)) && value > -9007199254740992.0 &&
        value < 9007199254740992.0)
      return static_cast<int64_t>(value);
    return value;
  } else if constexpr (isVector<T>) {
    JsonOut out = JsonOut::array();
    for (const auto& element : value) out.push_back(jsonValue(element));
    return out;
  } else {
    return JsonOut(value);
  }
}

class Writer {
 public:
  template <class T>
  void operator()(std::string_view key, const T& value) {
    if constexpr (isOptional<T>) {
      if (value) out_[std::string(key)] = jsonValue(*value);
    } else {
      out_[std::string(key)] = jsonValue(value);
    }
  }
  // An absent value is written as null, for readers that want every key.
  template <class T>
  void orNull(std::string_view key, const std::optional<T>& value) {
    out_[std::string(key)] = value ? jsonValue(*value) : JsonOut(nullptr);
  }
  // A list written only when it holds something, read back as empty.
  template <class T>
  void unlessEmpty(std::string_view key, const std::vector<T>& value) {
    if (!value.empty()) out_[std::string(key)] = jsonValue(value);
  }
  // A flag written only when true, read back as false.
  void whenTrue(std::string_view key, bool value) {
    if (value) out_[std::string(key)] = true;
  }
  // A full identifier; `invalid` says why a reader refuses another text.
  void id(std::string_view key, const Uuid& value, std::string_view) { out_[std::string(key)] = TerminalID::string(value); }
  // An enumeration written as its name.
  template <class E, size_t N>
  void named(std::string_view key, E value, const std::array<std::string_view, N>& names, std::string_view) {
    out_[std::string(key)] = std::string(names[static_cast<size_t>(value)]);
  }

  JsonOut take() { return std::move(out_); }

 private:
  JsonOut out_ = JsonOut::object();
};

class Reader {
 public:
  explicit Reader(Fields& in) : in_(in) {}

  template <class T>
  void operator()(std::string_view key, T& value) {
    value = read<T>(key);
  }
  template <class T>
  void orNull(std::string_view key, std::optional<T>& value) {
    value = read<std::optional<T>>(key);
  }
  template <class T>
  void unlessEmpty(std::string_view key, std::vector<T>& value) {
    value = read<std::optional<std::vector<T>>>(key).value_or(std::vector<T>{});
  }
  void whenTrue(std::string_view key, bool& value) { value = in_.optionalFlag(key).value_or(false); }
  void id(std::string_view key, Uuid& value, std::string_view invalid);
  template <class E, size_t N>
  void named(std::string_view key, E& value, const std::array<std::string_view, N>& names, std::string_view unknown) {
    std::string text = in_.text(key);
    if (in_.failed()) return;
    if (std::optional<size_t> index = indexOfName(names, text)) value = static_cast<E>(*index);
    else in_.fail(std::string(unknown));
  }

 private:
  std::optional<Uuid> lenientID(std::string_view key);

  template <class T>
  T read(std::string_view key) {
    if constexpr (std::is_same_v<T, std::string>) return in_.text(key);
    else if constexpr (std::is_same_v<T, bool>) return in_.flag(key);
    else if constexpr (std::is_same_v<T, int64_t>) return in_.integer(key);
    else if constexpr (std::is_same_v<T, uint64_t>) return in_.unsignedInteger(key);
    else if constexpr (std::is_same_v<T, std::vector<std::string>>) return in_.texts(key);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return in_.optionalText(key);
    else if constexpr (std::is_same_v<T, std::optional<bool>>) return in_.optionalFlag(key);
    else if constexpr (std::is_same_v<T, std::optional<int64_t>>) return in_.optionalInteger(key);
    else if constexpr (std::is_same_v<T, std::optional<int32_t>>) {
      std::optional<int64_t> n = in_.optionalInteger(key, INT32_MIN, INT32_MAX);
      return n ? std::optional<int32_t>(static_cast<int32_t>(*n)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, std::optional<uint64_t>>) return in_.optionalUnsigned(key);
    else if constexpr (std::is_same_v<T, std::optional<double>>) return in_.optionalNumber(key);
    else if constexpr (std::is_same_v<T, std::optional<std::vector<std::string>>>) return in_.optionalTexts(key);
    else if constexpr (std::is_same_v<T, std::optional<std::vector<int64_t>>>) return in_.optionalIntegers(key);
    // An optional identifier that does not parse is absent, not an error.
    else if constexpr (std::is_same_v<T, std::optional<Uuid>>) return lenientID(key);
    else if constexpr (isOptional<T>) {
      if constexpr (isVector<typename T::value_type>) return in_.optionalRecords<typename T::value_type::value_type>(key);
      else return in_.optionalRecord<typename T::value_type>(key);
    }
    else if constexpr (isVector<T>) return in_.records<typename T::value_type>(key);
    else return in_.record<T>(key);
  }

  Fields& in_;
};

template <class R>
JsonOut encodeRecord(const R& record) {
  Writer writer;
  R::members(writer, record);
  return writer.take();
}

template <class R>
Decoded<R> decodeRecord(const JsonIn& value) {
  Fields in(value);
  Reader reader(in);
  R record;
  R::members(reader, record);
  return in.finish(std::move(record));
}

}  // namespace QueryCodec
}  // namespace orvane

namespace orvane::QueryText {

// Text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string utf8Repaired(std::string_view text);
// A caller's text as failure messages repeat it: in double quotes, with
// backslash, quotes and control characters escaped.
std::string quoted(std::string_view text);
bool isValidUTF8(std::string_view text);
// Whether the text holds a control character (general category Cc).
bool hasControls(std::string_view text);
// Whether the text is valid UTF-8 with no control, format, line-separator or
// paragraph-separator character: what a display leaves unchanged.
bool isDisplaySafe(std::string_view text);
// Whether the text holds a character with the White_Space property.
bool hasWhiteSpace(std::string_view text);
bool isWhiteSpaceAt(std::string_view text, bool atEnd);
// The text without leading and trailing white space and newlines.
std::string trimmed(std::string_view text);
// The text without leading and trailing tabs and space separators; line
// breaks stay.
std::string trimmedBlanks(std::string_view text);
// Equality of Unicode canonically equivalent texts.
bool canonicallyEqual(std::string_view a, std::string_view b);
// A time in UTC as YYYY-MM-DDTHH:MM:SS, then ".mmm" when asked, then "Z";
// the year has at least four digits.
std::string utcTime(std::chrono::sys_time<std::chrono::milliseconds> time, bool withMilliseconds);

}  // namespace orvane::QueryText
