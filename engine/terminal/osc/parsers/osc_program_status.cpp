/*
 * Validates program status reports (OSC 7501) and hands them on undecoded. A payload is a
 * ":"-separated list of key=value fields that is walked afresh for each question asked of it, so
 * nothing is stored between checks. The parser refuses overlong payloads, answers "?" with a query
 * command, and otherwise demands that the field limits, the base64 texts and the state all hold. A
 * report keeps the raw payload, in which the two find functions and the decoder can later look up
 * the title and message again.
 */
#include "engine/terminal/osc/parsers/osc_program_status.h"

#include <array>

#include "engine/base/log.h"
#include "engine/terminal/base64.h"
#include "pkg/simdutf/simdutf.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "osc_program_status";

constexpr size_t kMaxKey = 16;
constexpr size_t kMaxId = 128;
constexpr size_t kMaxIdSegments = 8;
constexpr size_t kMaxIdSegment = 32;
constexpr size_t kMaxApp = 32;
// Caps the encoded value; the decoded title has a separate cap, applied after decoding.
constexpr size_t kMaxTitle = 256;
constexpr size_t kMaxMsg = 2732;

// In the order of ProgramStatusState: the index of a name is cast straight to the enum, so the two
// must change together.
constexpr std::array<std::string_view, 6> kStateNames = {"idle",    "working", "done",
                                                         "blocked", "error",   "clear"};

constexpr bool is_id_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '+' || c == '-';
}

// Takes in "+", "/" and "=", so that base64 values with padding pass.
constexpr bool is_value_char(char c) { return is_id_char(c) || c == ',' || c == '/' || c == '='; }

// True for an empty value, so "title=" counts as a valid, empty title.
bool all_value_chars(std::string_view value) {
  for (char c : value) {
    if (!is_value_char(c)) return false;
  }
  return true;
}

constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

struct Field {
  std::string_view key;
  std::string_view value;
};

// The key=value fields of a payload, trimmed; fields without '=' are skipped.
class Fields {
 public:
  explicit Fields(std::string_view payload) : rest_(payload), done_(false) {}

  // Splits at the first "=" only, so "msg=aGk=" keeps its padding and gives the value "aGk=". From
  // "a=1:b:c=2" the calls return a, then c, then none.
  std::optional<Field> next() {
    while (!done_) {
      size_t end = rest_.find(':');
      std::string_view field = rest_.substr(0, end);
      if (end == std::string_view::npos) {
        // Marks the last field, which is still handled below; the next call then returns none. A
        // flag is needed because an empty rest can still be a field, as after a trailing ":".
        done_ = true;
      } else {
        rest_.remove_prefix(end + 1);
      }
      size_t equals = field.find('=');
      if (equals == std::string_view::npos) continue;
      return Field{trim(field.substr(0, equals)), trim(field.substr(equals + 1))};
    }
    return std::nullopt;
  }

 private:
  std::string_view rest_;
  bool done_;
};

std::optional<std::string_view> find_last_valid(std::string_view payload, std::string_view key) {
  std::optional<std::string_view> found;
  Fields fields(payload);
  while (std::optional<Field> field = fields.next()) {
    // A later valid value replaces an earlier one, but an invalid one does not:
    // "state=done:state=!" still gives "done".
    if (field->key == key && all_value_chars(field->value)) found = field->value;
  }
  return found;
}

// Accepts 1 to 8 segments split by "/", each of 1 to 32 id characters, within 128 bytes overall.
// An empty id counts as one empty segment and is refused, as are "a//b" and "a/".
Result<void> check_id(std::string_view id) {
  if (id.size() > kMaxId) return fail(Error::TooLong);
  size_t segments = 0;
  for (bool more = true; more;) {
    size_t end = id.find('/');
    std::string_view segment = id.substr(0, end);
    more = end != std::string_view::npos;
    if (more) id.remove_prefix(end + 1);
    if (++segments > kMaxIdSegments) return fail(Error::TooLong);
    if (segment.size() > kMaxIdSegment) return fail(Error::TooLong);
    if (segment.empty()) return fail(Error::InvalidId);
    for (char c : segment) {
      if (!is_id_char(c)) return fail(Error::InvalidId);
    }
  }
  return {};
}

// The limits of every field, in one pass: the first fault wins.
Result<void> check_fields(std::string_view payload) {
  // All keys are checked before any id, and ids before app, title and msg. A long key late in the
  // payload is thus reported ahead of a bad id early in it.
  Fields fields(payload);
  while (std::optional<Field> field = fields.next()) {
    if (field->key.size() > kMaxKey) return fail(Error::TooLong);
  }
  struct Limit {
    std::string_view key;
    size_t max;
  };
  static constexpr Limit kLimits[] = {{"app", kMaxApp}, {"title", kMaxTitle}, {"msg", kMaxMsg}};
  // Iterating uses a Fields up, so every new pass starts again from the payload.
  fields = Fields(payload);
  while (std::optional<Field> field = fields.next()) {
    if (field->key != "id") continue;
    if (Result<void> ok = check_id(field->value); !ok) return ok;
  }
  for (const Limit& limit : kLimits) {
    fields = Fields(payload);
    while (std::optional<Field> field = fields.next()) {
      // Looks at each occurrence of the key, including those that find_last_valid would pass over,
      // so one overlong duplicate fails the whole report.
      if (field->key == limit.key && field->value.size() > limit.max) return fail(Error::TooLong);
    }
  }
  return {};
}

// Valid UTF-8 without C0 controls, DEL or C1 controls.
bool is_plain_text(std::span<const uint8_t> bytes) {
  auto* text = reinterpret_cast<const char*>(bytes.data());
  // Must come first: in valid UTF-8 the byte C2 can only be a lead byte, which is what makes the
  // two-byte test below sound.
  if (simdutf::validate_utf8_with_errors(text, bytes.size()).error != simdutf::SUCCESS) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = bytes[i];
    if (b < 0x20 || b == 0x7F) return false;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F.
    if (b == 0xC2 && i + 1 < bytes.size() && bytes[i + 1] <= 0x9F) return false;
  }
  return true;
}

}  // namespace

Result<std::span<const uint8_t>> program_status_decode_text(
    std::string_view encoded, std::span<uint8_t, kProgramStatusDecodeBytes> out) {
  if (encoded.empty()) return std::span<const uint8_t>{};
  const std::optional<size_t> length = base64_decoded_length(encoded, Base64Padding::optional);
  if (!length) return fail(Error::InvalidText);
  // Has to precede the decoding, which gets only a pointer and no size for `out`.
  if (*length > out.size()) return fail(Error::TooLong);
  const std::optional<size_t> decoded = base64_decode(encoded, Base64Padding::optional, out.data());
  if (!decoded) return fail(Error::InvalidText);
  std::span<const uint8_t> text{out.data(), *decoded};
  if (!is_plain_text(text)) return fail(Error::InvalidText);
  // The result views `out`, so it lasts only until that buffer is reused or goes away.
  return text;
}

std::optional<std::string_view> program_status_find_msg(std::string_view payload) {
  return find_last_valid(payload, "msg");
}

std::optional<std::string_view> program_status_find_title(std::string_view payload) {
  return find_last_valid(payload, "title");
}

Result<ProgramStatusState> program_status_check_report(std::string_view payload) {
  if (Result<void> ok = check_fields(payload); !ok) return fail(ok.error());
  // One buffer serves both texts, as each is finished with before the next is decoded. The decoded
  // bytes are only checked here and then dropped.
  std::array<uint8_t, kProgramStatusDecodeBytes> buffer;
  if (std::optional<std::string_view> title = program_status_find_title(payload)) {
    Result<std::span<const uint8_t>> text = program_status_decode_text(*title, buffer);
    if (!text) return fail(text.error());
    if (text->size() > kProgramStatusMaxTitleBytes) return fail(Error::TooLong);
  }
  if (std::optional<std::string_view> msg = program_status_find_msg(payload)) {
    Result<std::span<const uint8_t>> text = program_status_decode_text(*msg, buffer);
    if (!text) return fail(text.error());
  }
  // Title and message may be missing, but a state may not. The last well-formed value decides even
  // if it names no state: "state=done:state=foo" fails.
  std::optional<std::string_view> state = find_last_valid(payload, "state");
  if (!state) return fail(Error::InvalidState);
  for (size_t i = 0; i < kStateNames.size(); ++i) {
    if (kStateNames[i] == *state) return static_cast<ProgramStatusState>(i);
  }
  return fail(Error::InvalidState);
}

const OscCommand* osc_parse_program_status(OscParser& parser, OscTerminator terminator) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  std::string_view payload = osc_text(osc_parser_captured(parser));
  // Bounds the work first, since the checks below walk the payload many times.
  if (payload.size() > kProgramStatusMaxPayload) {
    log_warn(kScope, "OSC 7501 sequence too long len={}", payload.size());
    return osc_parser_reject(parser);
  }
  // Only a lone "?" is a query; "?:state=idle" goes through the report checks.
  if (payload == "?") {
    parser.command.tag = OscCommandTag::program_status;
    parser.command.program_status = OscProgramStatus{.kind = OscProgramStatus::Kind::query,
                                                     .terminator = terminator};
    return &parser.command;
  }
  Result<ProgramStatusState> state = program_status_check_report(payload);
  if (!state) {
    log_warn(kScope, "invalid OSC 7501 report err={}", state.error());
    return osc_parser_reject(parser);
  }
  // The command is written only once every check has passed, and `raw` keeps the payload with its
  // texts still encoded.
  parser.command.tag = OscCommandTag::program_status;
  parser.command.program_status = OscProgramStatus{.kind = OscProgramStatus::Kind::report,
                                                   .terminator = terminator,
                                                   .state = *state,
                                                   .raw = payload};
  return &parser.command;
}

}  // namespace plinket::terminal
