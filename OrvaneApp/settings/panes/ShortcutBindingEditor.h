// The editor of one action's chords: what its row shows (title, one
// recorder and remove button per chord, the add recorder and the options
// menu; for a launcher one recorder and a clear button), the recording
// hint and the row's message, and the edits. Every edit reads the
// action's chords from the panes model at that moment, builds the new
// list and asks the model, which validates the whole table; the row shows
// the model's refusal word for word until the table next changes. Main
// thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/settings/panes/ShortcutRecorderButton.h"

namespace orvane {

class SettingsPanesModel;

class ShortcutBindingEditor {
 public:
  static constexpr std::string_view invalidKeyMessage = "Choose a key with Ctrl+Shift, Ctrl+Alt or Super.";
  static constexpr std::string_view recordingHint = "Press shortcut · Esc to cancel";
  static constexpr std::string_view removeSymbol = "minus.circle";
  static constexpr std::string_view removeHelp = "Remove shortcut";
  static constexpr std::string_view clearSymbol = "xmark.circle";
  static constexpr std::string_view clearHelp = "Clear shortcut";
  static constexpr std::string_view optionsSymbol = "ellipsis";
  static constexpr std::string_view optionsHelp = "Shortcut options";
  static constexpr std::string_view restoreDefaultTitle = "Restore Default";
  static constexpr std::string_view clearShortcutsTitle = "Clear Shortcuts";
  static constexpr double spacing = 6;

  // Which recorder of the row a chord came from.
  struct Slot {
    enum class Kind { chord, add, launcher };
    Kind kind = Kind::add;
    size_t index = 0;  // the chord's position, for `chord`
    friend bool operator==(const Slot&, const Slot&) = default;
  };

  struct Recorder {
    Slot slot;
    std::string title;
    platform::Size size;
  };

  struct Button {
    std::string symbol;
    std::string help;
    std::string accessibilityLabel;
    std::string accessibilityIdentifier;  // empty when it has none
  };

  struct ChordLine {
    Recorder recorder;
    Button remove;
  };

  // One drawing of the row.
  struct Content {
    std::optional<std::string> title;
    // A launcher row: one recorder, and the clear button while it has a
    // chord.
    std::optional<Recorder> launcherRecorder;
    std::optional<Button> clear;
    // Any other row: the chords in order, the add recorder and the menu.
    std::vector<ChordLine> chords;
    std::optional<Recorder> add;
    bool optionsMenu = false;
    std::optional<std::string> hint;
    std::optional<std::string> error;
    double inset = 0;
    std::string settingsTarget;
  };

  ShortcutBindingEditor(SettingsPanesModel& model, ShortcutAction action, bool showTitle);
  ShortcutBindingEditor(const ShortcutBindingEditor&) = delete;
  ShortcutBindingEditor& operator=(const ShortcutBindingEditor&) = delete;

  ShortcutAction action() const { return action_; }
  bool showTitle() const { return showTitle_; }
  bool recording() const { return recording_; }

  Content content();
  // The adapter of one recorder of the row, wired to this editor; its
  // callbacks do nothing once the editor is gone.
  ShortcutRecorder recorder(const Recorder& recorder);

  // The edits.
  void record(Slot slot, const ShortcutChord& chord);
  void remove(size_t index);
  // The launcher's clear button and "Clear Shortcuts".
  void clear();
  void restoreDefault();
  void invalidKey();
  void setRecording(bool recording) { recording_ = recording; }

 private:
  std::vector<ShortcutChord> chords() const;
  // Any change of the table empties the message.
  void refresh();
  void ask(const std::vector<ShortcutChord>& chords);
  void answer(std::optional<std::string> refusal);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  SettingsPanesModel& model_;
  ShortcutAction action_;
  bool showTitle_;
  bool recording_ = false;
  std::optional<std::string> error_;
  ShortcutSettings::Overrides seen_;
};

}  // namespace orvane
