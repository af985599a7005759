/*
 * Turns title, working directory, notification and progress requests into messages for the host. A
 * directory report is parsed, its scheme and host are checked, its path is decoded where needed,
 * and apply_pwd then stores the path before announcing it; a refusal on the way returns with the
 * terminal untouched. The flag program_set_title ties titles to directories: a non-empty title
 * sets it, an empty one clears it, and a new directory becomes the title only while it is false.
 */
#include "engine/termio/handler_titles.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/osc/stream_terminal_osc_text.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/report_uri.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = TermioStreamHandler::kLogScope;
// Counts the closing NUL, so the longest title is 255 bytes.
constexpr size_t kTitleFieldBytes = 256;
constexpr size_t kHostNameBytes = 72;
constexpr size_t kDecodeStackBytes = 1024;

// The stored text without its NUL.
std::string_view stored_text(const terminal::ByteList& list) {
  std::string_view text = terminal::byte_list_text(list);
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

// Copies at most `size - 1` bytes, ending them with a NUL.
template <size_t N>
void copy_field(std::array<char, N>& field, std::string_view text) {
  // A 300-byte text in a 256-byte field keeps 255 bytes and gets its NUL at index 255. This cut
  // can fall inside a character, so callers check the length or use utf8_cut first.
  size_t len = std::min(text.size(), N - 1);
  // An empty view may have a null data pointer, which memcpy must not be given even for a length
  // of 0.
  if (len != 0) std::memcpy(field.data(), text.data(), len);
  field[len] = '\0';
}

void send_title(TermioStreamHandler& handler, std::string_view text) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::set_title;
  message.title = {};
  copy_field(message.title, text);
  handler_send_surface_message(handler, message);
}

// Warns and answers false when the host is neither "localhost" nor this
// machine's name, letter case included.
bool host_is_local(std::string_view host) {
  // Declared outside the `if` because `host` may point into it until the function returns.
  std::array<char, kTitleFieldBytes> decoded_host;
  if (host.find('%') != std::string_view::npos) {
    // Decoding never makes a text longer, so a host that passes this check fits the 256-byte
    // buffer.
    if (host.size() > 254) {
      log_warn(kScope, "failed to get full hostname for OSC 7 validation: {}", Error::NameTooLong);
      return false;
    }
    host = percent_decode(host, decoded_host);
  }
  // Tested before the system is asked, so "localhost" is accepted even where gethostname fails.
  if (host == "localhost") return true;
  std::array<char, kHostNameBytes> name{};
  if (gethostname(name.data(), name.size()) != 0) {
    Error error = errno == EPERM ? Error::PermissionDenied : Error::Unexpected;
    log_warn(kScope, "failed to get hostname for OSC 7 validation: {}", error);
    return false;
  }
  // A name that was cut to fit may lack its NUL, so strnlen keeps the read inside the array.
  if (host == std::string_view(name.data(), strnlen(name.data(), name.size()))) return true;
  log_warn(kScope, "OSC 7 host ({}) must be local", host);
  return false;
}

void send_pwd(TermioStreamHandler& handler, std::string_view path) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::pwd_change;
  if (path.empty()) {
    message.data = runtime::MessageData{};
    message.data.kind = runtime::MessageDataKind::static_text;
    message.data.ptr = "";
  } else {
    // `path` may lie in the caller's stack buffer or in memory freed soon after, so the message
    // takes a copy.
    Result<runtime::MessageData> data = runtime::message_data_copy(handler.alloc, path);
    if (!data) return log_warn(kScope, "error notifying surface of pwd change err={}", data.error());
    message.data = *data;
  }
  handler_send_surface_message(handler, message);
}

void apply_pwd(TermioStreamHandler& handler, std::string_view path) {
  // A decoded %00 would reach the host cut at the NUL, naming another folder.
  if (path.find('\0') != std::string_view::npos) return log_warn(kScope, "OSC 7 path must not contain a NUL byte");
  // Storing comes first: if it fails, the host is not told of a directory the terminal does not
  // have.
  if (Result<void> stored = terminal::terminal_set_pwd(*handler.terminal, path); !stored) {
    return log_io_handler_action_error(terminal::StreamActionTag::report_pwd, stored.error());
  }
  send_pwd(handler, path);
  if (handler.program_set_title) return;
  handler_set_title(handler, path);
  // handler_set_title has just set the flag, as it does for any non-empty title. Left set, it
  // would make the next directory report look as if a program owned the title, and the title would
  // stop following the directory.
  handler.program_set_title = false;
}

}  // namespace

std::string_view utf8_cut(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  // Moves back while the first byte left out is a continuation byte (10xxxxxx). With 62 letters, a
  // two-byte character and a limit of 63, index 63 holds the second half, so the cut moves to 62.
  size_t cut = limit;
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

void handler_set_title(TermioStreamHandler& handler, std::string_view title) {
  if (title.size() >= kTitleFieldBytes) {
    return log_warn(kScope, "change title requested larger than our buffer size, ignoring");
  }
  // A failure here is only logged, and the host still gets the title.
  if (Result<void> stored = terminal::terminal_set_title(*handler.terminal, title); !stored) {
    log_warn(kScope, "error setting title in terminal state: {}", stored.error());
  }
  if (!title.empty()) {
    handler.program_set_title = true;
    return send_title(handler, title);
  }
  std::string_view pwd = stored_text(handler.terminal->pwd);
  // A directory too long for the title field is replaced by an empty title, not cut.
  send_title(handler, pwd.size() < kTitleFieldBytes ? pwd : std::string_view{});
  handler.program_set_title = false;
}

void handler_report_pwd(TermioStreamHandler& handler, std::string_view url) {
  if (url.empty()) {
    // Cleared before handler_set_title runs, since that falls back to the stored directory and
    // would show the old one again.
    terminal::byte_list_clear(handler.terminal->pwd);
    if (!handler.program_set_title) handler_set_title(handler, {});
    return send_pwd(handler, {});
  }
  Result<ReportUri> uri = report_uri_parse(url);
  if (!uri) return log_warn(kScope, "invalid url in OSC 7: {}", uri.error());
  if (uri->scheme != "file" && uri->scheme != "kitty-shell-cwd") {
    return log_warn(kScope, "OSC 7 scheme must be file or kitty-shell-cwd, got: {}", uri->scheme);
  }
  if (!uri->host) return log_warn(kScope, "OSC 7 uri must contain a hostname: {}", Error::UriMissingHost);
  if (!host_is_local(*uri->host)) return;
  std::string_view path = uri->path;
  // A kitty-shell-cwd path is taken as it stands, so "%20" stays three characters; a file path is
  // decoded only if it holds a '%'.
  if (uri->scheme == "kitty-shell-cwd" || path.find('%') == std::string_view::npos) return apply_pwd(handler, path);
  std::array<char, kDecodeStackBytes> stack;
  std::span<char> out = stack;
  if (path.size() > stack.size()) {
    out = handler.alloc.alloc_array<char>(path.size());
    // The request is for more than 1024 bytes at this point, so an empty span can only mean that
    // the allocation failed.
    if (out.empty()) return log_io_handler_action_error(terminal::StreamActionTag::report_pwd, Error::OutOfMemory);
  }
  apply_pwd(handler, percent_decode(path, out));
  // apply_pwd logs its failures and returns normally, so this line is reached after a refused path
  // too. Only a buffer that is not the stack array came from the allocator.
  if (out.data() != stack.data()) handler.alloc.free_array(out);
}

void handler_show_desktop_notification(TermioStreamHandler& handler, std::string_view title,
                                       std::string_view body) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::desktop_notification;
  message.notification = {};
  copy_field(message.notification.title, utf8_cut(title, message.notification.title.size() - 1));
  copy_field(message.notification.body, utf8_cut(body, message.notification.body.size() - 1));
  handler_send_surface_message(handler, message);
}

void handler_progress_report(TermioStreamHandler& handler, const terminal::ProgressReport& report) {
  runtime::SurfaceMessage message;
  message.tag = runtime::SurfaceMessageTag::progress_report;
  // has_progress keeps a report without a value apart from one whose value is 0.
  message.progress = runtime::ProgressReportPayload{.state = static_cast<uint8_t>(report.state),
                                                    .has_progress = report.progress.has_value(),
                                                    .progress = report.progress.value_or(0)};
  handler_send_surface_message(handler, message);
}

}  // namespace plinket::termio
