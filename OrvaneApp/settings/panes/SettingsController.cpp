/*
 * Decides which settings window keys go to the shortcut recorder, the search or normal handling,
 * and reloads the settings model before a hidden window is shown. Both key entry points ask about
 * the recorder first and use the same find chord test; the search itself is reached only through
 * the two hooks. The version text is looked up in a map that can be filled from the bundle.
 */
#include "OrvaneApp/settings/panes/SettingsController.h"

#include <cctype>
#include <variant>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "platform/foundation/Bundle.h"

namespace orvane {
namespace {

// Ctrl+Shift+F is Command-F as every default maps it; Ctrl+F is how GNOME's
// windows take it. Super belongs to the desktop.
bool isFindChord(const SettingsWindowKey& key) {
  // The size is in bytes, so an empty string or a multi-byte UTF-8 character is refused before the
  // first byte is read.
  if (!key.isKeyDown || key.charactersIgnoringModifiers.size() != 1) return false;
  // With Shift the character arrives as "F". The cast matters because tolower is undefined for
  // negative values.
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key.charactersIgnoringModifiers[0])));
  return c == 'f' && key.control && !key.alt && !key.super;
}

bool isPlainEscape(const SettingsWindowKey& key) {
  return key.isKeyDown && key.keyCode == SettingsWindowKey::escapeKeyCode && !key.shift && !key.control &&
         !key.alt && !key.super;
}

}  // namespace

std::string AppVersion::current(const Info* info) {
  if (!info) return "?";
  // An empty value counts as absent here and falls through to the bundle's short version.
  if (auto it = info->find(key); it != info->end() && !it->second.empty()) return it->second;
  if (auto it = info->find("CFBundleShortVersionString"); it != info->end()) return it->second;
  return "?";
}

AppVersion::Info AppVersion::bundleInfo() {
  Info info;
  for (const auto& [name, value] : platform::Bundle::main().infoDictionary()) {
    if (const auto* text = std::get_if<std::string>(&value.value)) info.emplace(name, *text);
  }
  return info;
}

SettingsController::SettingsController(std::shared_ptr<SettingsModel> model) : model_(std::move(model)) {}

void SettingsController::present(bool windowVisible) {
  if (!windowVisible) model_->reload();
}

SettingsWindowRoute SettingsController::route(const SettingsWindowKey& key, bool recorderTakes, bool hasMarkedText) {
  if (recorderTakes) return SettingsWindowRoute::recorder;
  // While an input method is composing, Escape goes on to normal dispatch, so it neither clears
  // the search nor closes the window.
  if (isPlainEscape(key) && !hasMarkedText) {
    // The hook returns true when there was text to clear. An unset hook counts as an empty search,
    // so Escape closes.
    if (clearSearch && clearSearch()) return SettingsWindowRoute::clearedSearch;
    return SettingsWindowRoute::close;
  }
  if (isFindChord(key)) {
    if (focusSearch) focusSearch();
    return SettingsWindowRoute::focusSearch;
  }
  return SettingsWindowRoute::dispatch;
}

bool SettingsController::performKeyEquivalent(const SettingsWindowKey& key, bool recorderTakes) {
  // Claims the key without acting on it, so that a chord being recorded does not also move the
  // focus to the search.
  if (recorderTakes) return true;
  if (!isFindChord(key)) return false;
  if (focusSearch) focusSearch();
  return true;
}

}  // namespace orvane
