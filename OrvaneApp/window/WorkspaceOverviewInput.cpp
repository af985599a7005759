// The overview's pointer and keys: choosing a pane, dragging a pane to
// another place or a gap to resize, hovering gaps and tiles, moving the
// selection with the arrows, picking up with Space, and closing.
#include <cmath>

#include "OrvaneApp/window/WorkspaceOverview.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::Point;
using platform::Rect;

namespace {

using namespace overview_keys;

// In points. A pointer that has moved exactly this far still counts as a click.
constexpr double kLiftDistance = 4;
constexpr double kLiftedAlpha = 0.85;
constexpr double kOverviewPinchThreshold = 0.15;
constexpr auto kResizeHoverDelay = std::chrono::milliseconds(150);

}  // namespace

Point WorkspaceOverview::localPoint(const platform::MouseEvent& event) const {
  return convertPointFrom(event.locationInWindow, nullptr);
}

// Tests the laid-out tiles, not the miniatures, so a miniature that is being carried does not hide
// what lies beneath it. The first match wins.
std::optional<size_t> WorkspaceOverview::tileAt(Point point) const {
  for (size_t i = 0; i < tiles_.size(); ++i) {
    if (tiles_[i].frame.contains(point)) return i;
  }
  return std::nullopt;
}

// Every mouse event goes to the overview itself, never to a miniature;
// while closing, clicks pass through to the canvas beneath.
platform::View* WorkspaceOverview::hitTest(Point point) {
  if (isClosing()) return nullptr;
  return View::hitTest(point) != nullptr ? this : nullptr;
}

// Asks the host to close the overview and go to this pane. Nothing happens for an index past the
// end, a pane of kind other, or a view the host no longer counts as a pane.
void WorkspaceOverview::activate(size_t index) {
  std::shared_ptr<OverviewHost> host = host_.lock();
  if (!host || isClosing() || index >= tiles_.size()) return;
  // Held by a copy, so the view stays alive through the dismissal whatever becomes of tiles_.
  const std::shared_ptr<platform::View> view = tiles_[index].view;
  if (tiles_[index].kind == OverviewPaneKind::other || !host->isPane(*view)) return;
  host->dismissOverview(false, view, false);
}

void WorkspaceOverview::mouseDown(const platform::MouseEvent& event) {
  const Point point = localPoint(event);
  // A pointer press ends a keyboard pick first, so the two never carry a pane at the same time.
  endPick();
  const std::optional<size_t> tile = tileAt(point);
  auto closeOnEmpty = [&] {
    if (auto host = host_.lock()) host->dismissOverview(true, nullptr, false);
  };
  // While a motion runs, a press neither starts a drag nor resizes; it falls through to the plain
  // choice of a tile below.
  if (draft_ && !motion_) {
    // Handles are tried before tiles because their rectangles overlap the tiles' edges. The other
    // way round, a press on that overlap would take hold of the pane.
    if (const std::optional<Handle> gap = handle(point)) {
      outlined_ = std::set<size_t>(gap->tiles.begin(), gap->tiles.end());
      updateHighlight();
      // The frames and the draft as they are at the press go into the drag. Each preview and the
      // final resize start from them with the whole offset, so steps do not add up errors.
      std::vector<Rect> frames;
      for (const auto& miniature : miniatures_) frames.push_back(miniature->frame());
      arrangeDrag_ =
          ArrangeDrag{ArrangeDrag::Kind::resize, {}, point, point, {}, *gap, std::move(frames), *draft_};
    } else if (tile) {
      select(*tile);
      // Whether this is a click or a drag is not known yet: mouseDragged turns it into a pane
      // drag, and a release before that activates the pane.
      arrangeDrag_ = ArrangeDrag{ArrangeDrag::Kind::pending, tiles_[*tile].paneID, point, point, {}, {}, {}, {}};
    } else {
      closeOnEmpty();
    }
    return;
  }
  if (tile) {
    activate(*tile);
    return;
  }
  // A miniature away from its tile during a motion still counts as a tile.
  for (const auto& miniature : miniatures_) {
    if (miniature->frame().contains(point)) return;
  }
  closeOnEmpty();
}

void WorkspaceOverview::liftMiniature(size_t tile) {
  OverviewMiniature& miniature = *miniatures_[tile];
  // Adding the miniature again moves it above its siblings but keeps it under the drop bar, which
  // must stay visible while the pane is carried over it.
  addSubview(miniatures_[tile], Ordering::below, dropBar_.get());
  miniature.setAlpha(kLiftedAlpha);
  miniature.setLifted(true);
}

void WorkspaceOverview::mouseDragged(const platform::MouseEvent& event) {
  if (!draft_ || !arrangeDrag_) return;
  const Point point = localPoint(event);
  ArrangeDrag& drag = *arrangeDrag_;
  drag.last = point;
  if (drag.kind == ArrangeDrag::Kind::pending) {
    // A move of 3 across and 2 down is about 3.6 points and stays a click; 10 across lifts the
    // pane.
    if (std::hypot(point.x - drag.start.x, point.y - drag.start.y) <= kLiftDistance) return;
    // Looked up by pane ID at each step, since a rebuild during the drag can renumber the tiles or
    // remove this one.
    const std::optional<size_t> tile = tileIndex(drag.pane);
    if (!tile || *tile >= miniatures_.size()) {
      arrangeDrag_.reset();
      return;
    }
    liftMiniature(*tile);
    drag.kind = ArrangeDrag::Kind::pane;
    drag.origin = miniatures_[*tile]->frame();
  }
  if (drag.kind == ArrangeDrag::Kind::pane) {
    const std::optional<size_t> tile = tileIndex(drag.pane);
    if (!tile || *tile >= miniatures_.size()) {
      cancelDrag();
      return;
    }
    // Offset from the frame at lift-off, so the miniature keeps its place relative to the pointer.
    miniatures_[*tile]->setFrame(drag.origin.offsetBy(point.x - drag.start.x, point.y - drag.start.y));
    updateDropTarget(point, *tile);
    return;
  }
  // Moves miniatures only; draft_ takes the new size in endGesture.
  previewResize(drag.handle, {point.x - drag.start.x, point.y - drag.start.y}, drag.frames, drag.draft);
}

void WorkspaceOverview::updateDropTarget(Point point, size_t dragging) {
  if (!draft_ || !rules_ || dragging >= tiles_.size()) return;
  const auto found = rules_->target(*draft_, point, tiles_[dragging].paneID, placement());
  // The stored target and the bar change together. The release uses this target and does not
  // search again, so a pane lands where the bar last showed.
  dropTarget_ = found ? std::optional(found->first) : std::nullopt;
  if (!found) {
    dropBar_->setHidden(true);
    return;
  }
  dropBar_->setFrame(found->second);
  dropBar_->setHidden(false);
}

void WorkspaceOverview::mouseUp(const platform::MouseEvent& event) {
  if (!draft_ || !arrangeDrag_) return;
  endGesture(localPoint(event));
}

void WorkspaceOverview::endGesture(Point point) {
  // Taken out and cleared before anything else, so code called from here on no longer sees a drag
  // in progress.
  const ArrangeDrag drag = std::move(*arrangeDrag_);
  arrangeDrag_.reset();
  if (drag.kind == ArrangeDrag::Kind::pending) {
    if (const auto tile = tileIndex(drag.pane)) activate(*tile);
    return;
  }
  if (drag.kind == ArrangeDrag::Kind::pane) {
    const std::optional<OverviewDraftTarget> target = std::move(dropTarget_);
    dropTarget_.reset();
    dropBar_->setHidden(true);
    const std::optional<size_t> tile = tileIndex(drag.pane);
    if (tile && *tile < miniatures_.size()) {
      miniatures_[*tile]->setAlpha(1);
      miniatures_[*tile]->setLifted(false);
    }
    // The move is tried only with a target and a tile still present, and its result says whether
    // the draft changed. The relayout follows in either case, as it also brings an undropped
    // miniature back to its tile.
    const bool moved = target && tile && draft_ && rules_ && rules_->move(*draft_, drag.pane, *target);
    relayout();
    if (moved) announce("Moved to " + describe(drag.pane));
    return;
  }
  // The total offset is applied to the draft from the press. At a tenth of full size, 20 points
  // turn a width of 800 into 1000.
  auto [draft, description] = resized(drag.handle, {point.x - drag.start.x, point.y - drag.start.y}, drag.frames,
                                      drag.draft);
  draft_ = std::move(draft);
  outlined_.clear();
  relayout();
  if (description) announce(*description);
}

// Drops the gesture and leaves draft_ as it is. Alpha is reset on all miniatures because the
// dragged pane may no longer have a tile to find it by.
void WorkspaceOverview::cancelDrag() {
  arrangeDrag_.reset();
  dropBar_->setHidden(true);
  dropTarget_.reset();
  outlined_.clear();
  for (const auto& miniature : miniatures_) miniature->setAlpha(1);
  endPick();
  updateHighlight();
}

// Carries a drag across a rebuild, given the pane order and frames from before it. A pending press
// needs its pane to exist, a carried pane also needs a miniature, and a resize needs the same
// panes in the same order.
void WorkspaceOverview::keepDrag(const std::vector<std::string>& previousPanes,
                                 const std::vector<std::pair<std::string, Rect>>& frames) {
  if (!arrangeDrag_) return;
  const ArrangeDrag& drag = *arrangeDrag_;
  auto frameOf = [&](const std::string& pane) -> const Rect* {
    for (const auto& [id, rect] : frames) {
      if (id == pane) return &rect;
    }
    return nullptr;
  };
  if (drag.kind == ArrangeDrag::Kind::pending) {
    if (!tileIndex(drag.pane)) arrangeDrag_.reset();
    return;
  }
  if (drag.kind == ArrangeDrag::Kind::pane) {
    const std::optional<size_t> tile = tileIndex(drag.pane);
    if (!tile || *tile >= miniatures_.size()) {
      cancelDrag();
      return;
    }
    for (size_t i = 0; i < miniatures_.size(); ++i) miniatures_[i]->setAlpha(i == *tile ? kLiftedAlpha : 1);
    // Puts the miniature back where the pointer was holding it, not on its new tile.
    if (const Rect* before = frameOf(drag.pane)) miniatures_[*tile]->setFrame(*before);
    addSubview(miniatures_[*tile], Ordering::below, dropBar_.get());
    // The tile the marker stood on may be gone or moved: the marker and
    // the release follow what is under the pointer now.
    updateDropTarget(drag.last, *tile);
    return;
  }
  std::vector<std::string> now;
  for (const Tile& tile : tiles_) now.push_back(tile.paneID);
  // The handle and the saved frames refer to tiles by index, so even a mere reordering would make
  // them point at other panes.
  if (now != previousPanes) {
    cancelDrag();
    return;
  }
  for (size_t i = 0; i < tiles_.size() && i < miniatures_.size(); ++i) {
    if (const Rect* before = frameOf(tiles_[i].paneID)) miniatures_[i]->setFrame(*before);
  }
}

void WorkspaceOverview::mouseMoved(const platform::MouseEvent& event) {
  if (!draft_ || arrangeDrag_) return;
  // Dropping the timer on each move means the outline appears only once the pointer has rested for
  // the full delay.
  hoverWork_.reset();
  const std::optional<Handle> gap = handle(localPoint(event));
  if (!gap) {
    if (!outlined_.empty()) {
      outlined_.clear();
      updateHighlight();
    }
    return;
  }
  const std::set<size_t> tiles(gap->tiles.begin(), gap->tiles.end());
  if (tiles == outlined_) return;
  std::weak_ptr<WorkspaceOverview> weak = std::static_pointer_cast<WorkspaceOverview>(shared_from_this());
  // The timer holds a weak reference so that it does not keep the overview alive. The draft may
  // have ended or a drag begun during the wait, so both are checked again.
  hoverWork_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak, tiles] {
    auto self = weak.lock();
    if (!self || !self->draft_ || self->arrangeDrag_) return;
    self->outlined_ = tiles;
    self->updateHighlight();
  });
  hoverWork_->schedule(platform::dispatchNow() + kResizeHoverDelay);
}

std::vector<platform::TrackingArea> WorkspaceOverview::trackingAreas() const {
  using namespace platform;
  return {{{},
           kTrackingMouseEnteredAndExited | kTrackingMouseMoved | kTrackingActiveInKeyWindow | kTrackingInVisibleRect,
           nullptr}};
}

void WorkspaceOverview::mouseExited(const platform::MouseEvent&) {
  hoverWork_.reset();
  if (!arrangeDrag_ && !outlined_.empty()) {
    outlined_.clear();
    updateHighlight();
  }
}

void WorkspaceOverview::hoverTile(size_t index, bool inside) {
  if (motion_ || arrangeDrag_ || index >= miniatures_.size()) return;
  if (inside) {
    select(index);
  } else if (index == selection_) {
    hideSelection();
  }
}

void WorkspaceOverview::magnify(double magnification, bool begins) {
  if (begins) pinch_ = 0;
  // Amounts add up over a gesture: 0.1 and then another 0.1 pass the threshold of 0.15.
  pinch_ += magnification;
  if (!(pinch_ > kOverviewPinchThreshold)) return;
  // The rest of the same gesture cannot close it again.
  pinch_ = -INFINITY;
  if (auto host = host_.lock()) host->dismissOverview(true, nullptr, false);
}

void WorkspaceOverview::keyDown(const platform::KeyEvent& event) {
  if (isClosing()) return;
  // The resize chords come first, even during a pick. After that the pick takes every key, so
  // Escape puts the pane back before a second one can close the overview.
  if (handleArrangeKey(event)) return;
  if (keyboardPick_) {
    handlePickKey(event);
    return;
  }
  auto host = host_.lock();
  int dx = 0;
  int dy = 0;
  switch (event.keyCode) {
    case space:
      // Leaving the switch here keeps both directions at 0, so the event goes on to the base view.
      if ((event.modifierFlags & chordModifiers) != 0) break;
      handlePickKey(event);
      return;
    case returnKey:
    case enter:
      activate(selection_);
      return;
    case escape:
      // Escape closes with discarding set, unlike a click on empty space or a pinch.
      if (host) host->dismissOverview(true, nullptr, true);
      return;
    case left: dx = -1; break;
    case right: dx = 1; break;
    case down: dy = 1; break;
    case up: dy = -1; break;
    default: break;
  }
  if (dx == 0 && dy == 0) {
    View::keyDown(event);
    return;
  }
  // The first arrow only reveals the selection where it stands; moving starts with the next one.
  if (!showsSelection_) {
    select(selection_);
    return;
  }
  std::vector<Rect> frames;
  for (const Tile& tile : tiles_) frames.push_back(tile.frame);
  if (!gridNeighbor_) return;
  // With no neighbour in that direction the selection stays put, so it does not wrap round.
  if (const auto next = gridNeighbor_(frames, selection_, dx, dy)) select(*next);
}

void WorkspaceOverview::cancelOperation() {
  if (keyboardPick_) {
    endPick();
    announce("Put back");
    return;
  }
  if (auto host = host_.lock()) host->dismissOverview(true, nullptr, true);
}

}  // namespace orvane
