/*
 * Builds a drawable row from the action's current bindings and turns recorder and button events
 * into requests for a new chord list. Recording or removing a chord runs `refresh`, changes a copy
 * of the list and hands it to `ask`; the model's reply ends up in `error_` through `answer`.
 * `seen_` is the copy of the override table that the message belongs to, so `content` and the
 * edits call `refresh` first to drop a stale message.
 */
#include "OrvaneApp/settings/panes/ShortcutBindingEditor.h"

#include <utility>

#include "OrvaneApp/settings/model/SettingsPanesModel.h"

namespace orvane {

namespace {

constexpr platform::Size kWideRecorder = {126, 24};
constexpr platform::Size kNarrowRecorder = {100, 24};
constexpr platform::Size kAddRecorder = {30, 24};
constexpr double kTitledInset = 12;

}  // namespace

ShortcutBindingEditor::ShortcutBindingEditor(SettingsPanesModel& model, ShortcutAction action, bool showTitle)
    : model_(model), action_(action), showTitle_(showTitle), seen_(model.shortcuts().overrides()) {}

std::vector<ShortcutChord> ShortcutBindingEditor::chords() const {
  return model_.shortcuts().bindings(action_);
}

// The whole table is compared, not just this action's entry, so an accepted edit in another row
// also clears this row's message. A refused edit leaves the table equal to `seen_` and the message
// stays.
void ShortcutBindingEditor::refresh() {
  const auto& current = model_.shortcuts().overrides();
  if (current == seen_) return;
  seen_ = current;
  error_.reset();
}

ShortcutBindingEditor::Content ShortcutBindingEditor::content() {
  refresh();
  Content content;
  const std::string title(shortcutActionTitle(action_));
  if (showTitle_) content.title = title;
  const auto bound = chords();
  if (shortcutActionLauncherIndex(action_)) {
    content.launcherRecorder =
        Recorder{{Slot::Kind::launcher, 0},
                 bound.empty() ? std::string(ShortcutRecorderButton::defaultTitle) : bound.front().label(),
                 kWideRecorder};
    if (!bound.empty())
      content.clear = Button{std::string(clearSymbol), std::string(clearHelp), "Clear shortcut for " + title,
                             "clear-" + std::string(shortcutActionRawValue(action_))};
  } else {
    const platform::Size chordSize = showTitle_ ? kWideRecorder : kNarrowRecorder;
    for (size_t i = 0; i < bound.size(); ++i) {
      const std::string label = bound[i].label();
      content.chords.push_back(
          {Recorder{{Slot::Kind::chord, i}, label, chordSize},
           Button{
               std::string(removeSymbol), std::string(removeHelp), "Remove " + label + " for " + title, {}}});
    }
    // An empty `Slot` means kind `add`, so a chord from this recorder is appended. With no chords
    // it takes the full chord size, 126 or 100 wide; from one chord on it shrinks to a 30 wide
    // "+", which also makes the button use its short recording title.
    content.add = bound.empty() ? Recorder{{}, std::string(ShortcutRecorderButton::defaultTitle), chordSize}
                                : Recorder{{}, "+", kAddRecorder};
    content.optionsMenu = true;
  }
  if (recording_) content.hint = std::string(recordingHint);
  content.error = error_;
  content.inset = showTitle_ ? kTitledInset : 0;
  content.settingsTarget = shortcutActionSettingsKey(action_);
  return content;
}

// The slot is copied and `alive_` is held weakly, so the callbacks depend on neither the passed
// recorder nor a living editor.
ShortcutRecorder ShortcutBindingEditor::recorder(const Recorder& recorder) {
  const Slot slot = recorder.slot;
  const std::weak_ptr<bool> alive = alive_;
  return {recorder.title, action_,
          [this, alive, slot](const ShortcutChord& chord) {
            if (!alive.expired()) record(slot, chord);
          },
          [this, alive] {
            if (!alive.expired()) invalidKey();
          },
          [this, alive](bool recording) {
            if (!alive.expired()) setRecording(recording);
          }};
}

void ShortcutBindingEditor::record(Slot slot, const ShortcutChord& chord) {
  refresh();
  auto list = chords();
  switch (slot.kind) {
    case Slot::Kind::chord:
      // The table may have changed since the row was drawn.
      if (slot.index >= list.size()) return;
      list[slot.index] = chord;
      break;
    case Slot::Kind::add:
      list.push_back(chord);
      break;
    case Slot::Kind::launcher:
      // The whole list is replaced, so recording again never leaves a launcher with two chords.
      list = {chord};
      break;
  }
  ask(list);
}

void ShortcutBindingEditor::remove(size_t index) {
  refresh();
  auto list = chords();
  // Erasing at or past the end would be undefined, so a stale index leaves the table and the
  // message untouched.
  if (index >= list.size()) return;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  ask(list);
}

void ShortcutBindingEditor::clear() {
  refresh();
  // The empty list is stored as an override, which differs from having no override: the defaults
  // stay away until `restoreDefault`.
  ask({});
}

void ShortcutBindingEditor::restoreDefault() {
  refresh();
  // A reset can be refused too, when another action has taken the default chord in the meantime.
  answer(model_.resetShortcuts(action_));
}

void ShortcutBindingEditor::invalidKey() {
  refresh();
  error_ = std::string(invalidKeyMessage);
}

void ShortcutBindingEditor::ask(const std::vector<ShortcutChord>& chords) {
  answer(model_.setShortcuts(chords, action_));
}

void ShortcutBindingEditor::answer(std::optional<std::string> refusal) {
  error_ = std::move(refusal);
  // This edit's own change of the table keeps the answer just given.
  seen_ = model_.shortcuts().overrides();
}

}  // namespace orvane
