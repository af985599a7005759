/*
 * Passes text, focus and arrow keys between the pane's callbacks and the hosted search field.
 * Edits and commands arrive through the closures that connect() sets, while update() goes the
 * other way.
 */
#include "OrvaneApp/settings/panes/ThemeSearchField.h"

#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

ThemeSearchField::Coordinator::Coordinator(ThemeSearchField parent)
    : Coordinator(std::move(parent), platform::DispatchQueue::main()) {}

ThemeSearchField::Coordinator::Coordinator(ThemeSearchField parent, platform::DispatchQueue& queue)
    : parent_(std::move(parent)), queue_(queue) {}

void ThemeSearchField::Coordinator::connect(Control& field) {
  // Both closures hold a bare this, so the coordinator must outlive their use by the field.
  field.onChange = [this](const std::string& text) { textDidChange(text); };
  field.onCommand = [this](std::string_view selector) { return doCommand(selector); };
}

void ThemeSearchField::Coordinator::update(const ThemeSearchField& parent,
                                           const std::shared_ptr<Control>& field) {
  // Stored before the field is checked, so later edits and commands reach the newest callbacks.
  parent_ = parent;
  if (!field) return;
  const std::string text = parent_.text ? parent_.text() : std::string();
  // Only a real difference is written, so the insertion point stays put
  // while the user types.
  if (field->stringValue() != text) field->setStringValue(text);
  if (parent_.focusRequest == lastFocusRequest_) return;
  // Noted before the task runs, so another redraw with the same number queues nothing. Without a
  // field this is not reached, and the request stays open.
  lastFocusRequest_ = parent_.focusRequest;
  queue_.async([weak = std::weak_ptr<Control>(field)] {
    auto alive = weak.lock();
    if (alive && alive->window() != nullptr) alive->window()->makeFirstResponder(alive.get());
  });
}

void ThemeSearchField::Coordinator::textDidChange(const std::string& text) {
  if (parent_.setText) parent_.setText(text);
}

bool ThemeSearchField::Coordinator::doCommand(std::string_view selector) {
  int step = 0;
  if (selector == "moveDown:") step = 1;
  if (selector == "moveUp:") step = -1;
  // An arrow counts as consumed even when onMove is not set.
  if (step == 0) return false;
  if (parent_.onMove) parent_.onMove(step);
  return true;
}

}  // namespace orvane
