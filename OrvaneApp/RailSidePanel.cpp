#include "OrvaneApp/RailSidePanel.h"

namespace orvane {

RailSidePanel::RailSidePanel(std::shared_ptr<platform::View> content, bool interactive, std::optional<bool> becomesKey)
    : platform::Window(platform::Rect{}), interactive_(interactive), becomesKey_(becomesKey.value_or(interactive)) {
  // The rounded background holds the content at the frame its owner sets.
  if (content) contentView()->addSubview(std::move(content));
}

void RailSidePanel::show(platform::Window& parent, platform::Rect frame, std::optional<bool> dark) {
  if (dark) dark_ = *dark;
  frame_ = frame;
  setContentSize(frame.size);
  displayIfNeeded();
  if (parent_ == &parent) return;
  parent_ = &parent;
  ++orderedIn_;
}

void RailSidePanel::hide() { parent_ = nullptr; }

}  // namespace orvane
