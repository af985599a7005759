/*
 * Builds each host message as JSON in a stack buffer, where every write runs only if the one
 * before it succeeded, and program_status_send then copies the finished text into a surface
 * message. A report's raw text is searched afresh for each key, and a member that is absent or not
 * accepted is written as null, so the host sees the same seven members in the same order. A query
 * takes another path and becomes a short reply to the program. No state is kept here between
 * calls.
 */
#include "engine/termio/program_status.h"

#include <array>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/osc/parsers/osc_program_status.h"
#include "engine/termio/json_writer.h"

namespace plinket::termio {

namespace {

using terminal::ProgramStatusState;

constexpr std::string_view kIdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.+-";
// Indexed by the numeric value of ProgramStatusState, so the order here must follow the enum.
constexpr std::string_view kStateNames[] = {"idle", "working", "done", "blocked", "error", "clear"};
constexpr std::string_view kKinds[] = {"permission", "question", "auth"};

// True for an empty text, which is why write_report turns an empty app into none before asking.
bool all_of(std::string_view text, std::string_view alphabet) {
  return text.find_first_not_of(alphabet) == std::string_view::npos;
}

// Wider than kIdAlphabet by ',', '/' and '='. A space is refused, and an empty value passes, so
// "id=" counts as a field with an empty value.
bool field_value_ok(std::string_view value) {
  for (char c : value) {
    if (kIdAlphabet.find(c) == std::string_view::npos && c != ',' && c != '/' && c != '=') return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  size_t first = text.find_first_not_of(kSpace);
  // An all-blank text has to leave here: substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Accepts digits only, so "+5" gives none, while leading zeros are harmless: "007" gives 7.
std::optional<uint8_t> progress_value(std::string_view value) {
  if (value.empty()) return std::nullopt;
  unsigned total = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    total = total * 10 + unsigned(c - '0');
    // Checked at each digit, so total never goes above 1009 (100 * 10 + 9) and a long run of
    // digits cannot overflow it.
    if (total > 100) return std::nullopt;
  }
  return static_cast<uint8_t>(total);
}

Result<void> optional_string(JsonWriter& writer, std::string_view name, std::optional<std::string_view> value) {
  if (Result<void> ok = json_object_field(writer, name); !ok) return ok;
  if (!value) return json_write_null(writer);
  return json_write_string_value(writer, *value);
}

// The value becomes a filled optional, so an empty text is written as "" and not as null.
Result<void> string_member(JsonWriter& writer, std::string_view name, std::string_view value) {
  return optional_string(writer, name, value);
}

std::optional<std::string_view> non_empty(std::optional<std::string_view> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

Result<void> write_report(JsonWriter& writer, const terminal::OscProgramStatus& report) {
  std::string_view text = report.raw;
  const ProgramStatusState state = report.state;
  // The id does not go through non_empty: "id=" is reported as "", whereas an empty app, title or
  // msg becomes null.
  std::optional<std::string_view> id = program_status_field(text, "id");
  std::optional<std::string_view> app = non_empty(program_status_field(text, "app"));
  // A refused app does not bring back an earlier one: "app=vim:app=a/b" gives null, because the
  // field lookup already settled on "a/b".
  if (app && !all_of(*app, kIdAlphabet)) app.reset();
  std::optional<std::string_view> kind;
  if (std::optional<std::string_view> value = program_status_field(text, "kind");
      value && state == ProgramStatusState::blocked) {
    for (std::string_view known : kKinds) {
      // The match is exact, so "Question" stays null.
      if (*value == known) kind = known;
    }
  }
  std::optional<uint8_t> progress;
  if (std::optional<std::string_view> value = program_status_field(text, "progress");
      value && (state == ProgramStatusState::working || state == ProgramStatusState::blocked)) {
    progress = progress_value(*value);
  }
  Result<void> ok = json_begin_object(writer);
  if (ok) ok = string_member(writer, "state", kStateNames[static_cast<size_t>(state)]);
  if (ok) ok = optional_string(writer, "id", id);
  if (ok) ok = optional_string(writer, "app", app);
  if (ok) ok = optional_string(writer, "kind", kind);
  if (ok) ok = json_object_field(writer, "progress");
  if (ok) ok = progress ? json_write_integer(writer, *progress) : json_write_null(writer);
  if (ok) ok = optional_string(writer, "title", non_empty(terminal::program_status_find_title(text)));
  if (ok) ok = optional_string(writer, "msg", non_empty(terminal::program_status_find_msg(text)));
  if (ok) ok = json_end_object(writer);
  return ok;
}

// Sends the query's own 8 bytes back, closed the way the query was: 9 bytes with BEL, 10 with ESC
// and a backslash.
void answer_query(TermioStreamHandler& handler, terminal::OscTerminator terminator) {
  std::array<uint8_t, kWriteInlineCapacity> reply;
  constexpr std::string_view kQuery = "\x1b]7501;?";
  std::memcpy(reply.data(), kQuery.data(), kQuery.size());
  size_t len = kQuery.size();
  if (terminator == terminal::OscTerminator::bel) {
    reply[len++] = 0x07;
  } else {
    reply[len++] = 0x1B;
    reply[len++] = '\\';
  }
  handler_queue_message(handler, termio_message_write_inline({reply.data(), len}));
}

}  // namespace

// The result is a view into `text` and lives no longer than it. For "id=a:id=b c" the second piece
// is refused because of its space, so "a" stays the answer.
std::optional<std::string_view> program_status_field(std::string_view text, std::string_view key) {
  std::optional<std::string_view> found;
  while (!text.empty()) {
    size_t colon = text.find(':');
    std::string_view piece = text.substr(0, colon);
    // The last piece has no colon; emptying the text then ends the loop.
    text = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    // Splitting at the first '=' leaves later ones in the value: "id=a=b" gives "a=b".
    size_t equals = piece.find('=');
    if (piece.empty() || equals == std::string_view::npos) continue;
    if (trim(piece.substr(0, equals)) != key) continue;
    std::string_view value = trim(piece.substr(equals + 1));
    if (field_value_ok(value)) found = value;
  }
  return found;
}

void program_status_send(TermioStreamHandler& handler, std::string_view text) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::program_status;
  // The callers' text lies in a stack buffer that is gone once they return, so the message needs
  // its own copy.
  Result<runtime::MessageData> data = runtime::message_data_copy(handler.alloc, text);
  if (!data) return log_warn(TermioStreamHandler::kLogScope, "error sending program status err={}", data.error());
  message.data = *data;
  handler_send_surface_message(handler, message);
}

// Returns nothing, so a report that does not fit is logged here and no part of it is sent.
void handler_program_status(TermioStreamHandler& handler, const terminal::OscProgramStatus& report) {
  if (report.kind == terminal::OscProgramStatus::Kind::query) return answer_query(handler, report.terminator);
  std::array<char, kProgramStatusBufferBytes> buffer;
  JsonWriter writer{.output = buffer};
  if (Result<void> written = write_report(writer, report); !written) {
    return log_io_handler_action_error(terminal::StreamActionTag::program_status, written.error());
  }
  program_status_send(handler, writer.text());
}

Result<void> handler_hierarchical_context(TermioStreamHandler& handler,
                                          const terminal::HierarchicalContext& context) {
  std::array<char, kProgramStatusBufferBytes> buffer;
  JsonWriter writer{.output = buffer};
  bool start = context.action == terminal::HierarchicalContext::Action::start;
  Result<void> ok = json_begin_object(writer);
  if (ok) ok = string_member(writer, "event", "context");
  if (ok) ok = string_member(writer, "contextAction", start ? "start" : "end");
  if (ok) ok = string_member(writer, "id", context.id);
  if (ok) ok = string_member(writer, "contextMetadata", context.metadata);
  if (ok) ok = json_end_object(writer);
  // Sent only after the closing brace went in, so the host is not handed a truncated object.
  if (ok) program_status_send(handler, writer.text());
  return ok;
}

Result<void> program_status_send_event(TermioStreamHandler& handler, std::string_view name) {
  std::array<char, kProgramStatusBufferBytes> buffer;
  JsonWriter writer{.output = buffer};
  Result<void> ok = json_begin_object(writer);
  if (ok) ok = string_member(writer, "event", name);
  if (ok) ok = json_end_object(writer);
  if (ok) program_status_send(handler, writer.text());
  return ok;
}

}  // namespace plinket::termio
