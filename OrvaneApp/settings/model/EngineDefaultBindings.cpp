/*
 * Turns the engine's printed key bindings into chords paired with action texts. The text is
 * compiled in from an include file, split into lines, and each line is parsed on its own; lines
 * that are not bindings are dropped without an error. The result is built once and shared by later
 * callers.
 */
#include "OrvaneApp/settings/model/EngineDefaultBindings.h"

#include <array>
#include <utility>

namespace orvane {

namespace {

constexpr std::string_view kPrinted =
#include "OrvaneApp/EngineDefaultBindings.inc"
    ;

// The engine's names of the keys the shortcut table names otherwise.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kKeyNames = {{
    {"arrow_up", "up"}, {"arrow_down", "down"}, {"arrow_left", "left"}, {"arrow_right", "right"}}};

constexpr std::array<std::pair<std::string_view, uint32_t>, 4> kModifiers = {{
    {"ctrl+", ShortcutChord::control},
    {"alt+", ShortcutChord::option},
    {"shift+", ShortcutChord::shift},
    {"super+", ShortcutChord::command}}};

// Names outside the table pass through unchanged, so "arrow_up" becomes "up" and "t" stays "t".
std::string_view chordKey(std::string_view engineKey) {
  for (const auto& [engine, chord] : kKeyNames)
    if (engine == engineKey) return chord;
  return engineKey;
}

}  // namespace

std::optional<EngineBinding> engineBindingParse(std::string_view line) {
  constexpr std::string_view prefix = "keybind = ";
  constexpr std::string_view performable = "performable:";
  if (!line.starts_with(prefix)) return std::nullopt;
  line.remove_prefix(prefix.size());
  // The marker is dropped and not recorded in the result.
  if (line.starts_with(performable)) line.remove_prefix(performable.size());
  uint32_t modifiers = 0;
  // Passes repeat until one strips nothing, so modifiers may come in any order: "shift+ctrl+t"
  // loses "shift+" in the first pass and "ctrl+" in the second.
  for (bool more = true; more;) {
    more = false;
    for (const auto& [name, flag] : kModifiers) {
      if (!line.starts_with(name)) continue;
      modifiers |= flag;
      line.remove_prefix(name.size());
      more = true;
    }
  }
  // The key may be "=" or "+", the characters around it.
  const size_t keyEnd = line.starts_with('=') || line.starts_with('+') ? 1 : line.find('=');
  // In "==name" the key is "=" and keyEnd is 1; a plain search would stop at 0. A line without "="
  // gives npos, which the size test refuses before the index is read.
  if (keyEnd == 0 || keyEnd >= line.size() || line[keyEnd] != '=') return std::nullopt;
  return EngineBinding{ShortcutChord(chordKey(line.substr(0, keyEnd)), modifiers),
                       std::string(line.substr(keyEnd + 1))};
}

std::vector<EngineBinding> engineBindingsParse(std::string_view text) {
  std::vector<EngineBinding> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (auto binding = engineBindingParse(text.substr(0, end))) out.push_back(std::move(*binding));
    // Ends the loop after a last line without a newline; npos + 1 would wrap to 0 and parse that
    // line again without end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

const std::vector<EngineBinding>& engineDefaultBindings() {
  static const std::vector<EngineBinding> bindings = engineBindingsParse(kPrinted);
  return bindings;
}

}  // namespace orvane
