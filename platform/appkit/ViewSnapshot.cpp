/*
 * Walks the view tree depth first, a view before its subviews and those back to front, so that
 * steps replayed in order paint later siblings over earlier ones.
 */
#include "platform/appkit/ViewSnapshot.h"

#include "platform/appkit/View.h"

namespace orvane::platform {

namespace {

void addView(const View& view, double height, std::vector<SnapshotStep>& steps) {
  if (view.isHidden() || view.alphaValue() <= 0) return;
  const Rect inWindow = view.convertRectTo(view.bounds(), nullptr);
  // The top edge in widget coordinates is the height less the window's maxY: a view 80 high at the
  // bottom of a 100-high window starts at y 20.
  const Rect rect{{inWindow.minX(), height - inWindow.maxY()}, inWindow.size};
  // An empty view that does not clip is still walked, since its subviews may show outside it.
  if (view.clipsToBounds() && rect.isEmpty()) return;
  size_t pushed = 0;
  if (view.alphaValue() < 1) {
    steps.push_back({.kind = SnapshotStep::Kind::pushOpacity, .opacity = view.alphaValue(), .view = &view});
    ++pushed;
  }
  if (view.clipsToBounds()) {
    steps.push_back({.kind = SnapshotStep::Kind::pushClip, .rect = rect, .view = &view, .radius = view.clipCornerRadius()});
    ++pushed;
  }
  if (const std::optional<Rect>& mask = view.maskRect()) {
    const Rect shown = view.convertRectTo(*mask, nullptr);
    steps.push_back({.kind = SnapshotStep::Kind::pushClip,
                     .rect = {{shown.minX(), height - shown.maxY()}, shown.size},
                     .view = &view});
    ++pushed;
  }
  const auto kind = view.displayedFrame() != nullptr ? SnapshotStep::Kind::frame : SnapshotStep::Kind::drawing;
  steps.push_back({.kind = kind, .rect = rect, .view = &view});
  for (const auto& child : view.subviews()) addView(*child, height, steps);
  // One pop for each push, after the subviews, so that the next sibling starts outside this view's
  // clips and opacity.
  for (; pushed > 0; --pushed) steps.push_back({.kind = SnapshotStep::Kind::pop, .view = &view});
}

}  // namespace

std::vector<SnapshotStep> viewSnapshotSteps(const View& root, double height) {
  std::vector<SnapshotStep> steps;
  addView(root, height, steps);
  return steps;
}

}  // namespace orvane::platform
