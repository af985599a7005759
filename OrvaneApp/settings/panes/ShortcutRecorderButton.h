// The push button with which the settings record a keyboard shortcut.
// Pressing it starts recording: the button takes the keyboard focus, and
// the next key press becomes a chord for its owner (or a report that the
// key gives none), after which focus goes back where it was. Plain Escape
// cancels; so does any loss of focus. The owner decides what a chord
// means. While a recorder records, the settings window offers it every
// event first (`offer`), so that Escape, Ctrl+F and menu key equivalents
// reach it. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/ShortcutChord.h"
#include "platform/appkit/Button.h"

namespace orvane {

namespace platform {
class Window;
}

class ShortcutRecorderButton : public platform::Button {
 public:
  static constexpr std::string_view defaultTitle = "Record…";
  static constexpr std::string_view recordingTitle = "Type keys…";
  // The recording title of a recorder that rests as "+".
  static constexpr std::string_view shortRecordingTitle = "…";
  static constexpr std::string_view recorderToolTip = "Click, then press a shortcut. Escape cancels.";
  static constexpr platform::Size defaultSize = {126, 24};

  ShortcutRecorderButton();

  std::function<void(const ShortcutChord&)> onRecord;
  std::function<void()> onInvalid;
  std::function<void(bool recording)> onRecordingChange;
  std::string restingTitle{defaultTitle};

  bool recording() const { return recording_; }

  // The button's action: a click, or Space while it has focus.
  void beginRecording();
  // True when the event was consumed.
  bool record(const platform::Event& event);
  // The window's side: the event goes to its first responder first when
  // that is a recorder; true when the recorder consumed it.
  static bool offer(platform::Window& window, const platform::Event& event);

  bool resignFirstResponder() override;
  bool performKeyEquivalent(const platform::KeyEvent& event);
  // While recording every key is the recorder's, not the native button's.
  bool passesKeyToNativeWidget(const platform::KeyEvent& event) const override;
  void keyDown(const platform::KeyEvent& event) override;

 private:
  void finish();
  void endRecording();

  bool recording_ = false;
  // The first responder when recording began: a view is held weakly, the
  // window (or a responder that is neither) is remembered as none.
  std::weak_ptr<platform::View> previousResponder_;
};

// What an owner puts in its view tree for one recorder: the resting
// title and the action it records for, with the three callbacks, applied
// to the button on every update.
struct ShortcutRecorder {
  std::string title;
  ShortcutAction action = ShortcutAction::exportImage;
  std::function<void(const ShortcutChord&)> onRecord;
  std::function<void()> onInvalid;
  std::function<void(bool recording)> onRecordingChange;

  std::shared_ptr<ShortcutRecorderButton> makeView() const;
  // A recording button keeps its recording title; the new resting title
  // shows when recording ends. The button's identifier is "recorder-" and
  // the action's raw value.
  void updateView(ShortcutRecorderButton& button) const;
  static platform::Size sizeThatFits(std::optional<double> width, std::optional<double> height);
};

}  // namespace orvane
