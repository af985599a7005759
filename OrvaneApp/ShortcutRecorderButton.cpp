/*
 * Implements a button that records a shortcut, and the ShortcutRecorder value that creates and
 * updates it. A click, or Space on a focused idle button, starts recording and moves the focus
 * here. The next key-down reaches record through keyDown, performKeyEquivalent or offer and ends
 * the recording with a chord, an invalid notice or a cancel. Losing the focus ends it as well, and
 * the focus goes back to its earlier holder if the button still has it.
 */
#include "OrvaneApp/ShortcutRecorderButton.h"

#include <cairo.h>
#include <pango/pangocairo.h>


#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"

namespace orvane {

namespace {

// X key codes are the Linux input codes plus 8: Escape is 1 + 8 and Space is 57 + 8.
constexpr uint16_t kEscapeKeyCode = 9;  // XKB
constexpr uint16_t kSpaceKeyCode = 65;

// record takes a whole event while the view's handlers receive just its key part, so this wraps
// the key as a key-down.
platform::Event keyDownEvent(const platform::KeyEvent& key) {
  platform::Event event;
  event.type = platform::EventType::keyDown;
  event.key = key;
  return event;
}

}  // namespace

ShortcutRecorderButton::ShortcutRecorderButton() : View(platform::Rect{}) {}

void ShortcutRecorderButton::setTitle(std::string title) {
  if (title == title_) return;
  title_ = std::move(title);
  setNeedsDisplay();
}

void ShortcutRecorderButton::beginRecording() {
  previousResponder_.reset();
  if (platform::Window* w = window()) {
    // Held weakly, so that a recording does not keep the other view alive. If recording starts
    // with Space, the earlier responder is this button itself and it keeps the focus afterwards.
    if (auto* view = dynamic_cast<platform::View*>(w->firstResponder()))
      previousResponder_ = view->weak_from_this();
    w->makeFirstResponder(this);
  }
  // Set after the focus change: were this button asked to resign during it, endRecording would
  // switch the flag off again.
  recording_ = true;
  setTitle(std::string(restingTitle == "+" ? shortRecordingTitle : recordingTitle));
  if (onRecordingChange) onRecordingChange(true);
}

// True means the event is used up. While recording, that holds for any key-down, even one that
// makes no valid chord, so the key does nothing else.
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

// Gives the key to the window's first responder if that is a recorder. The answer is false for
// other responders and for a recorder at rest, and the caller can then handle the key itself.
bool ShortcutRecorderButton::offer(platform::Window& window, const platform::Event& event) {
  auto* recorder = dynamic_cast<ShortcutRecorderButton*>(window.firstResponder());
  return recorder != nullptr && recorder->record(event);
}

// Does not look at recording_, so onRecordingChange(false) is also reported when an idle button
// gives up the focus.
void ShortcutRecorderButton::endRecording() {
  recording_ = false;
  setTitle(restingTitle);
  if (onRecordingChange) onRecordingChange(false);
}

void ShortcutRecorderButton::finish() {
  endRecording();
  platform::Window* w = window();
  // If the focus has already moved elsewhere it is left there; restoring the earlier responder
  // would take it from its new holder.
  if (w == nullptr || w->firstResponder() != this) return;
  // A responder that went away leaves the window itself first.
  w->makeFirstResponder(previousResponder_.lock().get());
}

// Covers a recording broken off by a focus change: the title returns to rest, and neither onRecord
// nor onInvalid is called.
bool ShortcutRecorderButton::resignFirstResponder() {
  endRecording();
  return View::resignFirstResponder();
}

// While recording, a key equivalent is captured as the chord instead of triggering its command. At
// rest this returns false.
bool ShortcutRecorderButton::performKeyEquivalent(const platform::KeyEvent& event) {
  return record(keyDownEvent(event));
}

void ShortcutRecorderButton::keyDown(const platform::KeyEvent& event) {
  if (record(keyDownEvent(event))) return;
  // An idle button with focus keeps a push button's key.
  if (event.keyCode == kSpaceKeyCode && (event.modifierFlags & ShortcutChord::modifierMask) == 0) {
    beginRecording();
    return;
  }
  View::keyDown(event);
}

void ShortcutRecorderButton::mouseDown(const platform::MouseEvent& event) {
  // Assigned for other buttons too, so a right press clears the mark of an earlier left one.
  pressed_ = event.button == platform::MouseButton::left;
}

void ShortcutRecorderButton::mouseUp(const platform::MouseEvent& event) {
  const bool inside = bounds().contains(convertPointFrom(event.locationInWindow, nullptr));
  // A click needs the press and the release both in the button; dragging out before letting go
  // starts nothing.
  const bool click = pressed_ && inside;
  pressed_ = false;
  if (click) beginRecording();
}

void ShortcutRecorderButton::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const platform::Rect b = bounds();
  // Half a point in, so that the one-point border falls on whole pixels.
  const platform::Rect inset{{b.origin.x + 0.5, b.origin.y + 0.5}, {b.size.width - 1, b.size.height - 1}};
  platform::GraphicsContext::addRoundedRect(cr, inset, 5);
  if (recording_)
    cairo_set_source_rgba(cr, 0.04, 0.52, 1, 0.18);
  else
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  // The preserving fill keeps the path for the border; a plain fill would clear it and the stroke
  // would draw nothing.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(font, 13 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  // The layout holds its own copy of the description, so it can be freed here.
  pango_font_description_free(font);
  pango_layout_set_text(layout, title_.c_str(), -1);
  // The 8 leaves four units on either side, matching the x offset of 4 below. At a width of 100
  // the text gets 92 and is cut with an ellipsis beyond that.
  pango_layout_set_width(layout, int(b.size.width - 8) * PANGO_SCALE);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  int textWidth = 0, textHeight = 0;
  pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
  cairo_move_to(cr, b.origin.x + 4, b.origin.y + (b.size.height - textHeight) / 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

std::shared_ptr<ShortcutRecorderButton> ShortcutRecorder::makeView() const {
  auto button = std::make_shared<ShortcutRecorderButton>();
  updateView(*button);
  return button;
}

// Also used by makeView, so a new button and an updated one are set up alike.
void ShortcutRecorder::updateView(ShortcutRecorderButton& button) const {
  button.restingTitle = title;
  // During a recording the prompt stays in place. The new title is already in restingTitle and
  // appears when endRecording runs.
  if (!button.recording()) button.setTitle(title);
  button.onRecord = onRecord;
  button.onInvalid = onInvalid;
  button.onRecordingChange = onRecordingChange;
  button.identifier = "recorder-" + std::string(shortcutActionRawValue(action));
  button.accessibilityLabel = "Record shortcut for " + std::string(shortcutActionTitle(action));
  button.toolTip = std::string(ShortcutRecorderButton::recorderToolTip);
}

// Each dimension is settled separately: a proposed width of 200 without a height gives 200 by the
// default height.
platform::Size ShortcutRecorder::sizeThatFits(std::optional<double> width, std::optional<double> height) {
  return {width.value_or(ShortcutRecorderButton::defaultSize.width),
          height.value_or(ShortcutRecorderButton::defaultSize.height)};
}

}  // namespace orvane
