// The settings window's controller, as a model the window layer drives:
// it keeps the settings model the window edits, reloads it when a hidden
// window is shown, and decides where the window's keys go (the shortcut
// recorder first, Ctrl+F or Ctrl+Shift+F to the search, Escape clears the
// search and then closes). AppVersion gives the version text shown to users.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

class SettingsModel;

struct AppVersion {
  static constexpr std::string_view key = "OrvaneVersion";
  using Info = std::map<std::string, std::string, std::less<>>;
  static std::string current(const Info* info);
  static std::string display(const Info* info) { return "Version " + current(info); }
  // The string values of the application's Info dictionary.
  static Info bundleInfo();
};

// A key press as the window sees it; key codes are XKB codes.
struct SettingsWindowKey {
  static constexpr uint16_t escapeKeyCode = 9;  // XKB: evdev KEY_ESC + 8
  bool isKeyDown = true;
  uint16_t keyCode = 0;
  std::string charactersIgnoringModifiers;
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool super = false;
};

enum class SettingsWindowRoute {
  recorder,       // the shortcut recorder took it
  focusSearch,    // Ctrl+F or Ctrl+Shift+F
  clearedSearch,  // Escape emptied the search
  close,          // Escape with no search: the window closes
  dispatch,       // normal handling
};

class SettingsController {
 public:
  SettingsController(std::shared_ptr<SettingsModel> model);

  SettingsModel& model() const { return *model_; }
  // The window's search hooks, set once by the window layer.
  std::function<bool()> clearSearch;
  std::function<void()> focusSearch;

  // Reloads the model when the window is not visible yet.
  void present(bool windowVisible);

  // Event dispatch: `recorderTakes` says whether a recording shortcut
  // recorder has the focus and took the key; `hasMarkedText` whether an
  // input method is composing in the focused field.
  SettingsWindowRoute route(const SettingsWindowKey& key, bool recorderTakes, bool hasMarkedText);
  // Key equivalents: handled, or left to the standard window handling.
  bool performKeyEquivalent(const SettingsWindowKey& key, bool recorderTakes);

  static constexpr double width = 1040;
  static constexpr double height = 700;
  static constexpr double minimumWidth = 760;
  static constexpr double minimumHeight = 560;
  static constexpr std::string_view title = "Settings";

 private:
  std::shared_ptr<SettingsModel> model_;
};

}  // namespace orvane
