// Commands of a terminal pane: every one is an engine binding action named
// by text, through one entry point that keeps the pane's zoom in step; and
// the terminal's context menu, built fresh each time it is shown.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/terminal/ToolkitPasteboard.h"
#include "OrvaneApp/ui/ContextMenu.h"
#include "OrvaneApp/ui/PaneMenu.h"

namespace orvane {

namespace {

// The tolerance absorbs rounding left by dividing font sizes: 1.0004 counts as unzoomed, 1.001 as
// zoomed.
bool isZoomed(double factor) { return std::abs(factor - 1.0) > 0.0005; }

// The configured size under a zoom factor, as the settings model gives it.
double zoomedFontSize(double factor, double defaultSize) {
  // A factor outside 0.05 to 20 is ignored rather than limited, giving the default size; the
  // result itself is limited to 1 to 255. So 13 at 1.5 gives 19.5, and 200 at 2 gives 255 instead
  // of 400.
  double size = defaultSize;
  if (factor >= 0.05 && factor <= 20 && isZoomed(factor)) size = defaultSize * factor;
  return std::clamp(size, 1.0, 255.0);
}

struct ResponderBinding {
  std::string_view action;
  std::string_view binding;
};

// Menu actions on the left, engine bindings on the right, with a binding's argument after its
// colon. performAction() searches here first and sends the match through binding(), so the font
// entries also update the zoom.
constexpr ResponderBinding kResponderBindings[] = {
    {"copy:", "copy_to_clipboard"},
    {"paste:", "paste_from_clipboard"},
    {"selectAll:", "select_all"},
    {"increaseFont:", "increase_font_size:1"},
    {"decreaseFont:", "decrease_font_size:1"},
    {"resetFont:", "reset_font_size"},
    {"previousPrompt:", "jump_to_prompt:-1"},
    {"nextPrompt:", "jump_to_prompt:1"},
    {"scrollToBottom:", "scroll_to_bottom"},
};

// Text of nothing but whitespace gives an empty view, which wordUnderPointer() takes as no word.
// The result points into the argument and must not outlive it.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const size_t start = text.find_first_not_of(kSpace);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kSpace) - start + 1);
}

// Words longer than 30 characters are cut to 29 and an ellipsis.
std::string lookUpTitle(const std::string& word) {
  size_t scalars = 0;
  size_t cut = word.size();
  for (size_t i = 0; i < word.size(); ++i) {
    // Skips UTF-8 continuation bytes, so code points are counted and the cut falls on the first
    // byte of a character, never inside one.
    if ((static_cast<unsigned char>(word[i]) & 0xc0) == 0x80) continue;
    if (scalars == 29) cut = i;
    ++scalars;
  }
  // A word of exactly 30 is shown whole, though a cut was noted for it; one of 31 shows its first
  // 29 and the ellipsis, and so is never longer than 30.
  std::string shown = scalars > 30 ? word.substr(0, cut) + "\xe2\x80\xa6" : word;
  return "Look Up \xe2\x80\x9c" + shown + "\xe2\x80\x9d";
}

}  // namespace

bool TerminalView::binding(std::string_view action) {
  if (surface_ == nullptr) return false;
  // Pasting while an upload runs would type into the remote program.
  if (uploadOverlay() != nullptr && (action == "paste_from_clipboard" || action == "paste_from_selection" ||
                                     action == "write_scrollback_file:paste")) {
    return false;
  }
  const bool performed = terminalSurfaceCalls().binding_action(surface_, action.data(), action.size());
  // The pane's size is back to the configured one even when the engine
  // refused: that is what the user asked for.
  if (action == "reset_font_size") {
    setZoomFactor(1.0);
  } else if (action.find("font_size") != std::string_view::npos) {
    // Other font bindings, such as "increase_font_size:1", leave a size only the engine knows, so
    // it is asked. The reset also contains "font_size" and therefore has to be tested before this.
    noteFontSize();
  }
  return performed;
}

// The engine tells its font size only while new terminals inherit it; the
// zoom then follows what the keys did, and new panes and the saved session
// keep it.
void TerminalView::noteFontSize() {
  if (surface_ == nullptr) return;
  // The returned configuration comes with a directory string that has to be freed here. That
  // happens before the checks below, so their early returns do not leak it.
  const plinket_surface_config_s inherited =
      plinket_surface_inherited_config(surface_, PLINKET_SURFACE_CONTEXT_SPLIT);
  if (inherited.working_directory != nullptr)
    plinket_string_free({inherited.working_directory, std::strlen(inherited.working_directory), true});
  // Written as negated comparisons so that NaN is turned away along with zero and negative sizes;
  // the division below needs a positive configured size.
  if (!(inherited.font_size > 0) || !(settings_->fontSize > 0)) return;
  // Compares with the size the current factor produces, limits included. Rounding to three
  // decimals therefore does not disturb the factor, and a factor of 2 on a size of 200 survives
  // the engine reporting 255.
  if (std::abs(inherited.font_size - zoomedFontSize(zoomFactor_, settings_->fontSize)) <= 0.01) return;
  // For example, 14 over a configured 13 gives a factor of about 1.077.
  setZoomFactor(inherited.font_size / settings_->fontSize);
}

void TerminalView::applyZoomFactor() {
  if (surface_ == nullptr) return;
  std::string action = "reset_font_size";
  if (fontZoomed()) {
    char number[32];
    const double size = zoomedFontSize(zoomFactor_, settings_->fontSize);
    // to_chars ignores the locale, so the decimal separator is always a point, and it writes no
    // terminating NUL, hence the length taken from written.ptr. A size of 19.5 becomes
    // "set_font_size:19.500"; the largest, 255.000, fits the buffer easily.
    const auto written = std::to_chars(number, number + sizeof number, size, std::chars_format::fixed, 3);
    action = "set_font_size:" + std::string(number, written.ptr);
  }
  // Goes to the engine directly: through binding() the same text would set or recompute the zoom
  // factor while that factor is being applied.
  terminalSurfaceCalls().binding_action(surface_, action.data(), action.size());
}

// For the actions handled here, true means the name was recognised, not that something happened: a
// paste refused during an upload still returns true. Unrecognised names go to the host, whose
// answer is returned, and without a host the result is false.
bool TerminalView::performAction(std::string_view action) {
  for (const ResponderBinding& entry : kResponderBindings) {
    if (entry.action == action) {
      binding(entry.binding);
      return true;
    }
  }
  if (action == "closeFromMenu:") {
    if (auto host = host_.lock()) host->closeTerminal(*this);
    return true;
  }
  if (action == "lookUpWord:") {
    lookUp(wordUnderPointer());
    return true;
  }
  if (action == "startSpeaking:") {
    // Nothing to say without a selection; a voice that cannot speak beeps.
    if (const std::optional<std::string> text = selectedText(); text && !environment_->startSpeaking(*text)) {
      environment_->beep();
    }
    return true;
  }
  if (action == "stopSpeaking:") {
    environment_->stopSpeaking();
    return true;
  }
  if (action == "showTerminalInspector:") {
    showInspector();
    return true;
  }
  if (action == "resetTitleFromMenu:") {
    setCustomTitle(std::nullopt);
    return true;
  }
  if (action == "promptForTitleFromMenu:") {
    promptForTitle();
    return true;
  }
  if (action == "copyTerminalIDFromMenu:") {
    ToolkitPasteboard pasteboard(environment_->pasteboard());
    copyPaneID(pasteboard);
    return true;
  }
  if (auto host = host_.lock()) return host->performCommand(*this, action);
  return false;
}

// Decides only whether an action is offered; performAction() does not consult it. The host may
// answer with no opinion, and then, as without a host, the action counts as available.
bool TerminalView::validateAction(std::string_view action) const {
  if (action == "startSpeaking:") return surface_ != nullptr && plinket_surface_has_selection(surface_);
  if (action == "stopSpeaking:") return environment_->isSpeaking();
  if (auto host = host_.lock()) {
    if (std::optional<bool> answer = host->validateCommand(*this, action)) return *answer;
  }
  return true;
}

std::optional<TerminalWord> TerminalView::wordUnderPointer() const {
  if (surface_ == nullptr) return std::nullopt;
  plinket_text_result_s result{};
  // A refusal returns before there is anything to free. From here on, every path has to reach
  // plinket_surface_free_text(), so no early return belongs in between.
  if (!plinket_surface_quicklook_word(surface_, &result)) return std::nullopt;
  std::optional<TerminalWord> word;
  if (result.text != nullptr) {
    // Copies the bytes out of the engine's buffer, since the word is used after that buffer is
    // freed.
    const std::string text(trimmed(std::string_view(result.text, result.text_length)));
    if (!text.empty()) {
      // The engine measures y from the top and the view from the bottom: in a view 600 high, 40
      // becomes 560.
      word = TerminalWord{terminalRepairUtf8(text), {result.top_left_x, bounds().size.height - result.top_left_y}};
    }
  }
  plinket_surface_free_text(surface_, &result);
  return word;
}

// The beep covers both failures, no word under the pointer and a lookup that did not succeed;
// without a word the environment is not asked.
void TerminalView::lookUp(const std::optional<TerminalWord>& word) {
  if (!word || !environment_->lookUp(word->text)) environment_->beep();
}

std::optional<std::string> TerminalView::selectedText() const {
  if (surface_ == nullptr || !plinket_surface_has_selection(surface_)) return std::nullopt;
  std::optional<std::string> text = readText(TerminalTextRange::selection());
  // A selection that reads as empty text counts as none, so callers that get a value can rely on
  // having something to use.
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::vector<TerminalMenuItem> TerminalView::contextMenu() const {
  // The user's chords of the moment, shown beside the items they run.
  const PaneMenu::Chords chords = PaneMenu::chords(
      [shortcuts = settings_->shortcuts] { return shortcuts ? *shortcuts : ShortcutSettings(); });
  // Expects a chord, not an action name. An empty chord, or one that ContextMenu::shortcut() gives
  // no result for, leaves the item as it was, without a key beside it.
  const auto chorded = [](TerminalMenuItem item, std::string_view chord) {
    if (const auto shown = chord.empty() ? std::nullopt : ContextMenu::shortcut(chord)) {
      item.keyEquivalent = shown->key;
      item.keyModifiers = shown->modifierFlags;
    }
    return item;
  };
  const auto shortcutOf = [&chords](std::string_view action) { return chords(action).value_or(""); };
  std::vector<TerminalMenuItem> menu;
  // The engine is asked for a word only if the environment can look one up. Without a word, both
  // the item and its separator are left out, so the menu never opens with a separator.
  if (const auto word = environment_->canLookUp() ? wordUnderPointer() : std::nullopt) {
    menu.push_back({.title = lookUpTitle(word->text), .action = "lookUpWord:"});
    menu.push_back(TerminalMenuItem::separatorItem());
  }
  // The desktop's terminal copy and paste chords.
  constexpr uint32_t kCtrlShift = platform::kModifierControl | platform::kModifierShift;
  // These two show fixed keys and do not follow the user's shortcut settings, unlike the items
  // that pass through chorded().
  menu.push_back({.title = "Copy", .action = "copy:", .keyEquivalent = "c", .keyModifiers = kCtrlShift});
  menu.push_back({.title = "Paste", .action = "paste:", .keyEquivalent = "v", .keyModifiers = kCtrlShift});
  menu.push_back(TerminalMenuItem::separatorItem());
  menu.push_back({.title = "Speech",
                  .submenu = {{.title = "Start Speaking", .action = "startSpeaking:"},
                              {.title = "Stop Speaking", .action = "stopSpeaking:"}}});
  menu.push_back(TerminalMenuItem::separatorItem());
  // The last argument is the name of a shortcut setting, which shortcutOf() turns into the user's
  // chord. These items are marked for the first responder.
  const auto output = [&](std::string title, std::string action, std::string_view shortcut) {
    menu.push_back(chorded({.title = std::move(title), .action = std::move(action), .toFirstResponder = true},
                           shortcutOf(shortcut)));
  };
  output("View as Table\xe2\x80\xa6", "viewSelectionAsTable:", "terminal-view-as-table");
  output("Export Selection as Image\xe2\x80\xa6", "exportSelectionAsImage:", "terminal-export-image");
  output("Open Selection in Editor", "openOutputSelection:", "terminal-open-output-selection");
  menu.push_back(TerminalMenuItem::separatorItem());
  // The section depends on whether a custom title is set. Its items already carry their chords, so
  // they go to chorded() without shortcutOf().
  for (const PaneMenu::Item& item :
       PaneMenu::section(PaneMenu::Kind::terminal, customTitle_.has_value(), chords)) {
    menu.push_back(item.separator
                       ? TerminalMenuItem::separatorItem()
                       : chorded({.title = item.title, .action = item.action}, item.keyEquivalent));
  }
  return menu;
}

}  // namespace orvane
