/*
 * Answers key lookups from a table computed at compile time and indexed by the engine's key value.
 * Explicit pairs fill the slots of keys with no regular order, then runs fill letters, digits,
 * function keys and numpad digits. A slot neither of them fills stays empty and reads as no
 * mapping. The table is constant, so a lookup needs no set-up call and no lock.
 */
#include "engine/inspector/inspector_key_map.h"

#include <array>
#include <utility>

namespace plinket::inspector {

namespace {

using input::Key;
using U = dcimgui::Key;

constexpr std::pair<Key, U> kPairs[] = {
    {Key::backquote, U::GraveAccent},
    {Key::backslash, U::Backslash},
    {Key::bracket_left, U::LeftBracket},
    {Key::bracket_right, U::RightBracket},
    {Key::comma, U::Comma},
    {Key::equal, U::Equal},
    {Key::minus, U::Minus},
    {Key::period, U::Period},
    {Key::quote, U::Apostrophe},
    {Key::semicolon, U::Semicolon},
    {Key::slash, U::Slash},
    {Key::shift_left, U::LeftShift},
    {Key::shift_right, U::RightShift},
    {Key::control_left, U::LeftCtrl},
    {Key::control_right, U::RightCtrl},
    {Key::alt_left, U::LeftAlt},
    {Key::alt_right, U::RightAlt},
    {Key::meta_left, U::LeftSuper},
    {Key::meta_right, U::RightSuper},
    {Key::backspace, U::Backspace},
    {Key::caps_lock, U::CapsLock},
    {Key::context_menu, U::Menu},
    {Key::enter, U::Enter},
    {Key::escape, U::Escape},
    {Key::space, U::Space},
    {Key::tab, U::Tab},
    {Key::delete_, U::Delete},
    {Key::end, U::End},
    {Key::home, U::Home},
    {Key::insert, U::Insert},
    {Key::page_down, U::PageDown},
    {Key::page_up, U::PageUp},
    {Key::arrow_down, U::DownArrow},
    {Key::arrow_left, U::LeftArrow},
    {Key::arrow_right, U::RightArrow},
    {Key::arrow_up, U::UpArrow},
    {Key::num_lock, U::NumLock},
    {Key::numpad_add, U::KeypadAdd},
    {Key::numpad_decimal, U::KeypadDecimal},
    {Key::numpad_divide, U::KeypadDivide},
    {Key::numpad_enter, U::KeypadEnter},
    {Key::numpad_equal, U::KeypadEqual},
    {Key::numpad_multiply, U::KeypadMultiply},
    {Key::numpad_subtract, U::KeypadSubtract},
    {Key::numpad_up, U::UpArrow},
    {Key::numpad_down, U::DownArrow},
    {Key::numpad_left, U::LeftArrow},
    {Key::numpad_right, U::RightArrow},
    {Key::numpad_home, U::Home},
    {Key::numpad_end, U::End},
    {Key::numpad_insert, U::Insert},
    {Key::numpad_delete, U::Delete},
    {Key::numpad_page_up, U::PageUp},
    {Key::numpad_page_down, U::PageDown},
    {Key::numpad_begin, U::Tab},
    {Key::print_screen, U::PrintScreen},
    {Key::scroll_lock, U::ScrollLock},
    {Key::pause, U::Pause},
};

// Runs of keys whose values follow each other on both sides.
struct Run {
  Key first_key;
  U first_ui;
  // Number of keys in the run, the first included.
  int count;
};

constexpr Run kRuns[] = {
    {Key::key_a, U::A, 26},
    {Key::digit_0, U::K0, 10},
    {Key::f1, U::F1, 12},
    {Key::numpad_0, U::Keypad0, 10},
};

// Runs are written after the pairs, so a key listed in both would take its value from the run.
constexpr std::array<std::optional<U>, input::kKeyCount> build() {
  std::array<std::optional<U>, input::kKeyCount> map{};
  for (auto [key, ui] : kPairs) map[size_t(key)] = ui;
  for (const Run& run : kRuns) {
    // Both sides step together: in the digit run, i = 2 maps digit_0 + 2 to K0 + 2. A run
    // therefore holds only while neither enumeration gains or reorders a key inside it.
    for (int i = 0; i < run.count; ++i) map[size_t(run.first_key) + size_t(i)] = U(int(run.first_ui) + i);
  }
  return map;
}

constexpr std::array<std::optional<U>, input::kKeyCount> kMap = build();

}  // namespace

std::optional<dcimgui::Key> inspector_ui_key(input::Key key) {
  // The cast accepts a value outside the enumeration, so the bound is checked before indexing.
  if (size_t(key) >= kMap.size()) return std::nullopt;
  return kMap[size_t(key)];
}

}  // namespace plinket::inspector
