/*
 * Runs the recording cycle of the button: `beginRecording` remembers the focused view and takes
 * the focus, `record` consumes the next key down, and `finish` returns to rest and gives the focus
 * back. Keys arrive through `offer`, `performKeyEquivalent` or `keyDown`, and all three end in
 * `record`, which ignores them at rest. Giving the focus back makes the button resign, which runs
 * `endRecording` again, so `onRecordingChange(false)` can arrive more than once per recording and
 * owners must accept repeats.
 */
#include "OrvaneApp/settings/panes/ShortcutRecorderButton.h"

#include "platform/appkit/Window.h"

namespace orvane {

namespace {

constexpr uint16_t kEscapeKeyCode = 9;  // XKB
constexpr uint16_t kSpaceKeyCode = 65;

platform::Event keyDownEvent(const platform::KeyEvent& key) {
  platform::Event event;
  event.type = platform::EventType::keyDown;
  event.key = key;
  return event;
}

}  // namespace

ShortcutRecorderButton::ShortcutRecorderButton() : Button(std::string(defaultTitle)) {
  onAction = [this] {
    // A restart while recording would remember the button itself as the previous responder and
    // lose the view that had the focus.
    if (!recording_) beginRecording();
  };
}

void ShortcutRecorderButton::beginRecording() {
  // Cleared first, so that without a window, or when the first responder is no view, no responder
  // from an earlier recording is restored.
  previousResponder_.reset();
  if (platform::Window* w = window()) {
    if (auto* view = dynamic_cast<platform::View*>(w->firstResponder()))
      previousResponder_ = view->weak_from_this();
    // The focus moves before `recording_` is set, so a resign during the move cannot cancel the
    // recording that is starting.
    w->makeFirstResponder(this);
  }
  recording_ = true;
  setStyle(Style::suggested);
  setTitle(std::string(restingTitle == "+" ? shortRecordingTitle : recordingTitle));
  if (onRecordingChange) onRecordingChange(true);
}

bool ShortcutRecorderButton::record(const platform::Event& event) {
  if (!recording_ || event.type != platform::EventType::keyDown) return false;
  // Caps Lock and the other flags outside the chord's mask do not stop
  // Escape from cancelling.
  if (event.key.keyCode == kEscapeKeyCode && (event.key.modifierFlags & ShortcutChord::modifierMask) == 0) {
    finish();
    return true;
  }
  const auto chord = ShortcutChord::fromEvent(event);
  // The owner sees a recorder already at rest.
  finish();
  if (chord) {
    if (onRecord) onRecord(*chord);
  } else if (onInvalid) {
    onInvalid();
  }
  return true;
}

bool ShortcutRecorderButton::offer(platform::Window& window, const platform::Event& event) {
  // The cast gives null both for no responder and for one of another type, so the window then
  // handles the event itself.
  auto* recorder = dynamic_cast<ShortcutRecorderButton*>(window.firstResponder());
  return recorder != nullptr && recorder->record(event);
}

void ShortcutRecorderButton::endRecording() {
  recording_ = false;
  setStyle(Style::push);
  setTitle(restingTitle);
  if (onRecordingChange) onRecordingChange(false);
}

void ShortcutRecorderButton::finish() {
  endRecording();
  platform::Window* w = window();
  // If the focus has already moved elsewhere, it is not pulled back to the old view.
  if (w == nullptr || w->firstResponder() != this) return;
  // A responder that went away leaves the window itself first.
  w->makeFirstResponder(previousResponder_.lock().get());
}

bool ShortcutRecorderButton::resignFirstResponder() {
  endRecording();
  // The control's own resign also takes the desktop's focus off the button.
  return Button::resignFirstResponder();
}

bool ShortcutRecorderButton::passesKeyToNativeWidget(const platform::KeyEvent& event) const {
  return !recording_ && Button::passesKeyToNativeWidget(event);
}

bool ShortcutRecorderButton::performKeyEquivalent(const platform::KeyEvent& event) {
  return record(keyDownEvent(event));
}

void ShortcutRecorderButton::keyDown(const platform::KeyEvent& event) {
  // A Space pressed during recording is consumed here as a key to record, so only an idle button
  // reaches the check below.
  if (record(keyDownEvent(event))) return;
  // An idle button with focus keeps a push button's key.
  if (event.keyCode == kSpaceKeyCode && (event.modifierFlags & ShortcutChord::modifierMask) == 0) {
    beginRecording();
    return;
  }
  View::keyDown(event);
}

std::shared_ptr<ShortcutRecorderButton> ShortcutRecorder::makeView() const {
  auto button = std::make_shared<ShortcutRecorderButton>();
  updateView(*button);
  return button;
}

void ShortcutRecorder::updateView(ShortcutRecorderButton& button) const {
  button.restingTitle = title;
  if (!button.recording()) button.setTitle(title);
  // The callbacks are replaced even during a recording, so the result goes to the owner's latest
  // ones.
  button.onRecord = onRecord;
  button.onInvalid = onInvalid;
  button.onRecordingChange = onRecordingChange;
  button.setIdentifier("recorder-" + std::string(shortcutActionRawValue(action)));
  button.setAccessibilityLabel("Record shortcut for " + std::string(shortcutActionTitle(action)));
  button.setToolTip(std::string(ShortcutRecorderButton::recorderToolTip));
}

platform::Size ShortcutRecorder::sizeThatFits(std::optional<double> width, std::optional<double> height) {
  // Each dimension falls back on its own: a width of 30 with no height gives 30 by 24.
  return {width.value_or(ShortcutRecorderButton::defaultSize.width),
          height.value_or(ShortcutRecorderButton::defaultSize.height)};
}

}  // namespace orvane
