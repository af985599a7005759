// Keys and composed text into the engine. The view describes each key
// faithfully (its modifiers, key code, the text it typed and whether an
// input method is composing) and leaves its meaning to the engine:
// bindings, key tables or the program's encoding.
#include <algorithm>
#include <array>

#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

using platform::KeyEvent;

namespace {

struct ModifierBit {
  uint32_t flag;
  uint32_t engine;
};

constexpr std::array kModifierBits{
    ModifierBit{platform::kModifierShift, PLINKET_INPUT_MODS_SHIFT},
    ModifierBit{platform::kModifierControl, PLINKET_INPUT_MODS_CTRL},
    ModifierBit{platform::kModifierOption, PLINKET_INPUT_MODS_ALT},
    ModifierBit{platform::kModifierCommand, PLINKET_INPUT_MODS_SUPER},
    ModifierBit{platform::kModifierCapsLock, PLINKET_INPUT_MODS_CAPS},
    ModifierBit{kDeviceRightShift, PLINKET_INPUT_MODS_SHIFT_RIGHT},
    ModifierBit{kDeviceRightControl, PLINKET_INPUT_MODS_CTRL_RIGHT},
    ModifierBit{kDeviceRightOption, PLINKET_INPUT_MODS_ALT_RIGHT},
    ModifierBit{kDeviceRightCommand, PLINKET_INPUT_MODS_SUPER_RIGHT},
};

// The modifier keys, and the flag that says the key itself is down.
struct ModifierKey {
  uint16_t keyCode;
  uint32_t pressed;
};

constexpr std::array kModifierKeys{
    ModifierKey{kKeyRightCommand, kDeviceRightCommand}, ModifierKey{kKeyLeftCommand, kDeviceLeftCommand},
    ModifierKey{kKeyLeftShift, kDeviceLeftShift},       ModifierKey{kKeyCapsLock, platform::kModifierCapsLock},
    ModifierKey{kKeyLeftOption, kDeviceLeftOption},     ModifierKey{kKeyLeftControl, kDeviceLeftControl},
    ModifierKey{kKeyRightShift, kDeviceRightShift},     ModifierKey{kKeyRightOption, kDeviceRightOption},
    ModifierKey{kKeyRightControl, kDeviceRightControl},
};

// The desktop's code for the keypad's Begin is the one the engine knows.
static_assert(platform::kKeypadBeginKeyCode == PLINKET_KEYCODE_NUMPAD_BEGIN);

constexpr uint32_t kAllFourModifiers =
    platform::kModifierShift | platform::kModifierControl | platform::kModifierOption | platform::kModifierCommand;

// The first Unicode scalar of UTF-8 text; 0 for none.
uint32_t firstScalar(std::string_view text) {
  if (text.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(text[0]);
  size_t extra = 0;
  uint32_t value = b0;
  if (b0 >= 0xf0) {
    extra = 3;
    value = b0 & 0x07;
  } else if (b0 >= 0xe0) {
    extra = 2;
    value = b0 & 0x0f;
  } else if (b0 >= 0xc0) {
    extra = 1;
    value = b0 & 0x1f;
  }
  if (extra >= text.size()) return extra == 0 ? value : 0xfffd;
  for (size_t i = 1; i <= extra; ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
  return value;
}

// Function and arrow keys type private-use characters on some desktops;
// control characters and Delete are the key's, not text.
bool carriesText(std::string_view text) {
  const uint32_t c = firstScalar(text);
  return c >= 0x20 && c != 0x7f && (c < 0xf700 || c > 0xf8ff);
}

uint32_t consumedMods(uint32_t flags) {
  return terminalMods(flags & ~(platform::kModifierControl | platform::kModifierCommand));
}

// A chord typed in a layout of other letters (Cyrillic, Greek ...) takes
// the binding of the Latin letter its key types in another of the
// keyboard's layouts, as the desktop's shortcuts do; the key is otherwise
// described as it was typed.
uint32_t bindingCodepoint(plinket_surface_t surface, const plinket_input_key_s& key, const KeyEvent& event,
                          const platform::InputMethod& method) {
  constexpr uint32_t kChord = PLINKET_INPUT_MODS_CTRL | PLINKET_INPUT_MODS_ALT | PLINKET_INPUT_MODS_SUPER;
  if (key.action == PLINKET_INPUT_ACTION_RELEASE || (key.mods & kChord) == 0 || key.unshifted_codepoint < 0x80) {
    return key.unshifted_codepoint;
  }
  const uint32_t latin = firstScalar(method.latinCharactersFor(event));
  if (latin == 0 || plinket_surface_key_is_binding(surface, key, nullptr)) return key.unshifted_codepoint;
  plinket_input_key_s probe = key;
  probe.unshifted_codepoint = latin;
  return plinket_surface_key_is_binding(surface, probe, nullptr) ? latin : key.unshifted_codepoint;
}

size_t utf16Length(std::string_view text) {
  size_t units = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xc0) != 0x80) units += b >= 0xf0 ? 2 : 1;
  }
  return units;
}

}  // namespace

uint32_t terminalMods(uint32_t modifierFlags) {
  uint32_t mods = 0;
  for (const ModifierBit& bit : kModifierBits) {
    if ((modifierFlags & bit.flag) != 0) mods |= bit.engine;
  }
  return mods;
}

// With no modifier at all: the desktop's "ignoring modifiers" keeps Shift,
// so Ctrl+Shift+comma would offer "<" and miss its binding.
uint32_t TerminalView::unshiftedCodepoint(const KeyEvent& event) const {
  return firstScalar(environment_->inputMethod().charactersFor(event, 0));
}

void TerminalView::sendKey(const KeyEvent& event, uint32_t action, const std::string* text, bool composing,
                           uint32_t translation) {
  if (surface_ == nullptr) return;
  plinket_input_key_s key{};
  key.action = action;
  key.mods = terminalMods(event.modifierFlags);
  key.consumed_mods = consumedMods(translation);
  key.keycode = event.keyCode;
  key.text = text != nullptr && carriesText(*text) ? text->c_str() : nullptr;
  key.unshifted_codepoint = unshiftedCodepoint(event);
  key.composing = composing;
  key.unshifted_codepoint = bindingCodepoint(surface_, key, event, environment_->inputMethod());
  const bool known = std::find(keysDown_.begin(), keysDown_.end(), event.keyCode) != keysDown_.end();
  if (action != PLINKET_INPUT_ACTION_RELEASE && !known) keysDown_.push_back(event.keyCode);
  terminalSurfaceCalls().key(surface_, key);
}

uint32_t TerminalView::translationFlags(const KeyEvent& event) const {
  const uint32_t allowed = plinket_surface_key_translation_mods(
      surface_, static_cast<plinket_input_mods_e>(terminalMods(event.modifierFlags)));
  uint32_t flags = event.modifierFlags & ~kAllFourModifiers;
  for (size_t i = 0; i < 4; ++i) {
    if ((allowed & kModifierBits[i].engine) != 0) flags |= kModifierBits[i].flag;
  }
  return flags;
}

// The steps a key-down takes before the engine; true when one took it.
bool TerminalView::dispatchKeyBeforeEngine(const KeyEvent& event) {
  // A key pressed here is the user seeing what the pane showed.
  acknowledgeNavigatorAttention();
  TerminalPanelHost* p = panel();
  if (event.keyCode == kKeyEscape && p != nullptr && p->cancelInteraction()) return true;
  // Nothing typed reaches the terminal while an upload covers it.
  if (TerminalUploadOverlay* overlay = uploadOverlay()) {
    overlay->handleKey(event);
    return true;
  }
  // Escape with a modifier is the program's.
  if (event.keyCode == kKeyEscape && searchBar() != nullptr && (event.modifierFlags & kAllFourModifiers) == 0) {
    hideSearch();
    binding("end_search");
    return true;
  }
  return false;
}

// The window has asked its shortcuts about the key before it comes here.
void TerminalView::keyDown(const KeyEvent& event) {
  if (dispatchKeyBeforeEngine(event)) return;
  if (surface_ == nullptr) return;

  const uint32_t translation = translationFlags(event);
  KeyEvent translated = event;
  platform::InputMethod& method = environment_->inputMethod();
  if (translation != event.modifierFlags) {
    translated.modifierFlags = translation;
    translated.characters = method.charactersFor(event, translation);
  }

  const bool wasComposing = !marked_.empty();
  keyText_.emplace();
  keyPassedOn_ = false;
  method.interpretKeyEvent(translated, *this);
  const uint32_t action = event.isRepeat ? PLINKET_INPUT_ACTION_REPEAT : PLINKET_INPUT_ACTION_PRESS;
  std::vector<std::string> committed = std::move(*keyText_);
  keyText_.reset();

  if (!committed.empty()) {
    for (const std::string& text : committed) sendKey(event, action, &text, false, translation);
    return;
  }
  std::string text = translated.characters;
  if (const uint32_t c = firstScalar(text); !text.empty() && c < 0x20) {
    // Control-C offers the letter c; the engine makes the control byte.
    text = method.charactersFor(translated, translation & ~platform::kModifierControl);
  }
  // A key the input method passed on is the program's, even beside a
  // composition: only a key the method kept is part of one.
  const bool composing = !keyPassedOn_ && (wasComposing || !marked_.empty());
  sendKey(event, action, text.empty() ? nullptr : &text, composing, translation);
}

void TerminalView::keyUp(const KeyEvent& event) {
  const auto down = std::find(keysDown_.begin(), keysDown_.end(), event.keyCode);
  if (down == keysDown_.end()) return;
  keysDown_.erase(down);
  sendKey(event, PLINKET_INPUT_ACTION_RELEASE, nullptr, false, event.modifierFlags);
}

void TerminalView::flagsChanged(const KeyEvent& event) {
  linkHoverCommandHeld_ = (event.modifierFlags & kLinkModifier) != 0;
  if (surface_ == nullptr) return;
  if (lastMousePoint_) {
    terminalSurfaceCalls().mouse_pos(surface_, lastMousePoint_->x, bounds().size.height - lastMousePoint_->y,
                              static_cast<plinket_input_mods_e>(terminalMods(event.modifierFlags)));
  }
  if (!marked_.empty()) return;
  const auto key = std::find_if(kModifierKeys.begin(), kModifierKeys.end(),
                                [&](const ModifierKey& k) { return k.keyCode == event.keyCode; });
  if (key == kModifierKeys.end()) return;
  plinket_input_key_s record{};
  record.action = (event.modifierFlags & key->pressed) != 0 ? PLINKET_INPUT_ACTION_PRESS : PLINKET_INPUT_ACTION_RELEASE;
  record.mods = terminalMods(event.modifierFlags);
  record.consumed_mods = consumedMods(event.modifierFlags);
  record.keycode = event.keyCode;
  terminalSurfaceCalls().key(surface_, record);
}

bool TerminalView::performKeyEquivalent(const KeyEvent& event) {
  if (surface_ == nullptr || window() == nullptr || window()->firstResponder() != this) return false;

  plinket_input_key_s record{};
  record.action = PLINKET_INPUT_ACTION_PRESS;
  record.mods = terminalMods(event.modifierFlags);
  record.consumed_mods = consumedMods(event.modifierFlags);
  record.keycode = event.keyCode;
  record.text = event.characters.c_str();
  record.unshifted_codepoint = unshiftedCodepoint(event);
  plinket_binding_flags_e flags{};
  if (!plinket_surface_key_is_binding(surface_, record, &flags) || (flags & PLINKET_BINDING_FLAGS_PERFORMABLE) == 0) {
    return false;
  }
  keyDown(event);
  return true;
}

// ---- Text input client ----

void TerminalView::insertText(std::string_view text) {
  unmarkText();
  if (uploadOverlay() != nullptr && !keyText_) return;
  if (keyText_) {
    keyText_->emplace_back(text);
    return;
  }
  if (surface_ != nullptr) terminalSurfaceCalls().text(surface_, text.data(), text.size());
}

void TerminalView::setMarkedText(std::string_view text, platform::TextRange selected) {
  marked_ = std::string(text);
  markedSelection_ = selected;
  if (surface_ != nullptr) terminalSurfaceCalls().preedit(surface_, marked_.data(), marked_.size());
}

// The engine holds a composition only while marked text was given to it:
// a committed key with none would wake its renderer for nothing.
void TerminalView::unmarkText() {
  const bool composed = !marked_.empty();
  marked_.clear();
  markedSelection_ = {};
  if (composed && surface_ != nullptr) terminalSurfaceCalls().preedit(surface_, nullptr, 0);
}

platform::TextRange TerminalView::markedRange() const {
  if (marked_.empty()) return {platform::kTextNotFound, 0};
  return {0, utf16Length(marked_)};
}

platform::Rect TerminalView::firstRectForCharacterRange(platform::TextRange /*range*/) {
  if (surface_ == nullptr || window() == nullptr) return {};
  double x = 0, y = 0, width = 0, height = 0;
  plinket_surface_ime_point(surface_, &x, &y, &width, &height);
  const platform::Rect inView = platform::makeRect(x, bounds().size.height - y, width, height);
  const platform::Rect inWindow = convertRectTo(inView, nullptr);
  const platform::Point origin = window()->contentRect().origin;
  return inWindow.offsetBy(origin.x, origin.y);
}

}  // namespace orvane
