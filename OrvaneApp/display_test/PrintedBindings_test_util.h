// The chords the staged executable prints for an engine action
// (`orvane +list-keybinds --default`), as the keys a display test holds and
// presses: a test presses what the application says it binds.
#pragma once

#include <X11/XF86keysym.h>

#include <cstdio>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {

// A printed chord as the keys to hold and the key to press.
struct Chord {
  std::string printed;
  std::vector<KeySym> modifiers;
  KeySym key = NoSymbol;
};

inline std::optional<Chord> chordOf(const std::string& trigger) {
  static const std::map<std::string, KeySym> kModifiers = {
      {"ctrl", XK_Control_L}, {"alt", XK_Alt_L}, {"shift", XK_Shift_L}, {"super", XK_Super_L}};
  static const std::map<std::string, KeySym> kKeys = {
      {"enter", XK_Return}, {"=", XK_equal},         {",", XK_comma},         {"tab", XK_Tab},
      {"arrow_up", XK_Up},  {"arrow_down", XK_Down}, {"arrow_left", XK_Left}, {"arrow_right", XK_Right},
      {"home", XK_Home},    {"end", XK_End},         {"page_up", XK_Prior},   {"page_down", XK_Next},
      {"copy", XF86XK_Copy}, {"paste", XF86XK_Paste}, {"+", XK_plus},           {"-", XK_minus},
      {"[", XK_bracketleft}, {"]", XK_bracketright}, {"escape", XK_Escape}};
  Chord chord{trigger, {}, NoSymbol};
  std::string rest = trigger;
  for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus > 0;) {
    const auto modifier = kModifiers.find(rest.substr(0, plus));
    if (modifier == kModifiers.end()) return std::nullopt;
    chord.modifiers.push_back(modifier->second);
    rest = rest.substr(plus + 1);
  }
  // A physical digit key ("digit_1") is the key of its digit.
  if (rest.starts_with("digit_")) rest = rest.substr(6);
  const auto named = kKeys.find(rest);
  chord.key = named != kKeys.end() ? named->second : XStringToKeysym(rest.c_str());
  if (chord.key == NoSymbol) return std::nullopt;
  return chord;
}

inline std::vector<Chord> printedChords(const std::string& action) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(ORVANE_STAGE_DIR) +
                              "/bin/orvane' +list-keybinds --default";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<Chord> chords;
  if (!pipe) return chords;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::string prefix = "keybind = ";
    if (!line.starts_with(prefix)) continue;
    line = line.substr(prefix.size());
    if (line.starts_with("performable:")) line = line.substr(12);
    // The trigger ends at the first "=" that is not its key: the key may
    // be "=" itself, alone or after a "+".
    size_t equals = line.find('=', 1);
    while (equals != std::string::npos && line[equals - 1] == '+') equals = line.find('=', equals + 1);
    if (equals == std::string::npos || line.substr(equals + 1) != action) continue;
    if (auto chord = chordOf(line.substr(0, equals))) chords.push_back(*chord);
  }
  return chords;
}

}  // namespace orvane::testing
