/*
 * Sends the capability queries, sleeps until the answers are in or the time is out, applies the
 * environment, and then switches on what the terminal supports. The order matters: the environment
 * must come after the answers to override them, and before the kitty keyboard and width checks
 * that depend on the result.
 */
#include "engine/tui/tui_query.h"

#include <optional>

#include "engine/base/futex.h"
#include "engine/tui/tty_signals.h"
#include "engine/tui/tui_sequence.h"

namespace plinket::tui {
namespace {

static_assert(kTuiCapabilityQueries.size() == 112);

// Set means present, even with an empty value.
std::optional<std::string_view> env_lookup(std::span<char* const> env, std::string_view name) {
  for (const char* entry : env) {
    if (entry == nullptr) break;
    const std::string_view text(entry);
    // The "=" must follow the name directly, so TERM_PROGRAMX=vscode is not found as TERM_PROGRAM.
    if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '=') {
      return text.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

// The capabilities and the screen each hold the method, and both must change together.
void set_width_method(Tui& tui, TuiWidthMethod method) {
  tui.caps.width_method = method;
  tui.screen.width_method = method;
}

}  // namespace

// Later checks win: VHS_RECORD picks wcwidth, but TARNIX_FORCE_UNICODE comes last and overrides it
// and TARNIX_FORCE_WCWIDTH.
void tui_apply_environment(Tui& tui) {
  TuiCapabilities& caps = tui.caps;
  const auto env = [&](std::string_view name) { return env_lookup(tui.env, name); };
  if (auto no_color = env("NO_COLOR"); no_color && !no_color->empty()) caps.no_color = true;
  if (env("TERMUX_VERSION")) caps.legacy_sgr = true;
  if (env("VHS_RECORD")) {
    set_width_method(tui, TuiWidthMethod::wcwidth);
    caps.kitty_keyboard = false;
    caps.legacy_sgr = true;
  }
  if (env("TERM_PROGRAM") == std::optional<std::string_view>("vscode")) caps.legacy_sgr = true;
  if (env("TARNIX_FORCE_LEGACY_SGR")) caps.legacy_sgr = true;
  if (env("TARNIX_FORCE_WCWIDTH")) set_width_method(tui, TuiWidthMethod::wcwidth);
  if (env("TARNIX_FORCE_UNICODE")) set_width_method(tui, TuiWidthMethod::unicode);
}

Result<void> tui_query_terminal(Tui& tui, ByteWriter& writer, uint64_t timeout_ns) {
  // A late report for an earlier cursor query could be taken for the answer to a text-sizing
  // probe.
  if (tui_cpr_pending(tui) != 0) return fail(Error::CursorPositionQueriesPending);
  // Cleared before the first byte goes out, so that even a quick answer is counted as a capability
  // answer.
  tui.queries_done = false;
  if (auto w = tui_write(writer, kTuiCapabilityQueries); !w) return w;
  if (auto w = byte_writer_flush(writer); !w) return w;
  // Woken at the last answer or out of time: either way the interface goes on.
  futex_word_wait(&tui.queries_answered, 0, timeout_ns);
  tui.queries_done = true;
  tui_apply_environment(tui);

  if (tui.caps.kitty_keyboard) {
    if (auto w = tui_write(writer, "\x1b[>"); !w) return w;
    if (auto w = tui_write_decimal(writer, tui.kitty_keyboard_flags); !w) return w;
    if (auto w = tui_write(writer, "u"); !w) return w;
    if (auto w = byte_writer_flush(writer); !w) return w;
    // Set only after the flush succeeded; tui_reset_state then pops the flags again.
    tui.kitty_keyboard_pushed = true;
  }
  // Clustering the terminal had on already stays as it was, and is not
  // switched off at the end either.
  if (tui.caps.width_method == TuiWidthMethod::unicode && !tui.caps.explicit_width &&
      !tui.caps.grapheme_clusters_on) {
    if (auto w = tui_write(writer, "\x1b[?2027h"); !w) return w;
    tui.grapheme_clusters = true;
    tty_signals_note_grapheme_clusters(true);
  }
  return byte_writer_flush(writer);
}

}  // namespace plinket::tui
