/*
 * Reads text and prompt state from a terminal surface through the engine's C calls and returns
 * them as C++ values. The surface reads answer nullopt for a null surface or a failed call, and
 * pass engine strings through one helper that copies and frees them. Saved history comes from the
 * scrollback store instead and needs no surface.
 */
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"

#include <algorithm>

#include "OrvaneApp/session/ScrollbackStore.h"

namespace orvane {

namespace {

// Clamps before the unsigned conversion: -1 becomes 0 instead of the largest possible count.
uintptr_t count(int64_t value) { return static_cast<uintptr_t>(std::max<int64_t>(value, 0)); }

}  // namespace

// One table for the whole process, created on first use; a change made through the reference
// affects later reads.
TerminalSurfaceReadCalls& terminalSurfaceReadCalls() {
  static TerminalSurfaceReadCalls calls;
  return calls;
}

// Takes over the engine's string: copies by length, so embedded zero bytes survive, then frees it
// and resets the caller's struct so no dangling pointer remains. A null pointer gives empty text.
std::string terminalEngineText(plinket_string_s& text) {
  std::string bytes;
  if (text.ptr != nullptr) bytes.assign(text.ptr, text.len);
  plinket_string_free(text);
  text = {};
  return bytes;
}

std::optional<std::string> terminalOutputHistory(plinket_surface_t surface, int lines) {
  if (surface == nullptr) return std::nullopt;
  plinket_string_s out{};
  if (!zindle_surface_write_history(surface, count(lines), &out)) return std::nullopt;
  return terminalEngineText(out);
}

std::optional<std::string> terminalPreparedOutputHistory(ScrollbackStore& store,
                                                         const SessionUUID& terminal) {
  std::optional<std::string> saved = store.history(terminal);
  if (!saved) return std::nullopt;
  return ScrollbackStore::display(*saved);
}

std::optional<std::string> terminalReadScreen(plinket_surface_t surface, bool screenOnly, bool styled,
                                              int64_t lines) {
  if (surface == nullptr) return std::nullopt;
  plinket_string_s out{};
  if (!terminalSurfaceReadCalls().read_styled_screen(surface, screenOnly, styled, count(lines), &out))
    return std::nullopt;
  return terminalEngineText(out);
}

std::optional<TerminalInputState> terminalInputState(plinket_surface_t surface) {
  if (surface == nullptr) return std::nullopt;
  TerminalInputState state;
  if (!zindle_surface_input_state(surface, &state.atPrompt, &state.bracketedPaste)) return std::nullopt;
  return state;
}

std::optional<std::string> terminalCommandInputs(plinket_surface_t surface, int64_t prompts) {
  if (surface == nullptr) return std::nullopt;
  plinket_string_s out{};
  if (!zindle_surface_read_command_inputs(surface, count(prompts), &out)) return std::nullopt;
  return terminalEngineText(out);
}

std::optional<TerminalCommandRead> terminalReadCommand(plinket_surface_t surface, bool styled, int64_t lines,
                                                       int64_t position) {
  if (surface == nullptr) return std::nullopt;
  TerminalCommandRead read;
  plinket_string_s command{};
  plinket_string_s output{};
  const bool ok = terminalSurfaceReadCalls().read_last_command(surface, styled, count(lines), count(position),
                                                               &read.found, &read.truncated, &command, &output);
  // Both strings are taken before the result is checked, so they are released on failure too.
  read.command = terminalEngineText(command);
  read.output = terminalEngineText(output);
  if (!ok) return std::nullopt;
  // A successful call returns a value even when `found` is false; nullopt means no surface or a
  // failed call.
  return read;
}

}  // namespace orvane
