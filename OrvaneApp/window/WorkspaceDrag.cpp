/*
 * Follows a workspace header being dragged and turns the release into a move. track sets up one
 * shared state and hands closures to the sidebar's drag loop, which uses them to show progress, to
 * clean up and to learn whether the drag may go on. Each update finds the window under the
 * pointer, redraws the marks and moves the picture. The final one has workspaceDrop decide what
 * the release means and queues the move on the main queue.
 */
#include "OrvaneApp/window/WorkspaceDrag.h"

#include <algorithm>

#include "OrvaneApp/sidebar/TerminalSidebarDrag.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WorkspaceManagement.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

using platform::Point;

bool acceptsDrops(const TerminalWindow& window) { return !window.showsSheet() && !window.isChangingFullscreen; }

// Matches by address, so it still answers correctly after the list has been reordered during the
// drag.
bool holdsWorkspace(const TerminalWindow& window, const TerminalWorkspace& workspace) {
  const TerminalWorkspacesView* host = window.workspaceHost();
  if (host == nullptr) return false;
  const auto& all = host->workspaces();
  return std::ranges::any_of(all, [&](const auto& w) { return w.get() == &workspace; });
}

TerminalSidebarView* listOf(const TerminalWindow& window) {
  const TerminalWorkspacesView* host = window.workspaceHost();
  return host != nullptr ? host->sidebar().terminalList() : nullptr;
}

// What one drag holds between updates.
struct DragState {
  // A raw pointer: the check given to the drag loop confirms that the window still holds the list
  // before looking into it.
  TerminalWindow* origin;
  std::weak_ptr<WorkspaceMover> mover;
  std::shared_ptr<TerminalSidebarDropMarker> marker = std::make_shared<TerminalSidebarDropMarker>();
  std::weak_ptr<TerminalSidebarView> shown;
  std::unique_ptr<platform::Window> picture;

  // Removes both kinds of mark, the place in a list and the frame in a window. Running it at the
  // start of each update means a mark from the last position does not linger.
  void clear() {
    if (auto list = shown.lock()) list->showDropTarget(std::nullopt);
    shown.reset();
    marker->removeFromSuperview();
  }
};

}  // namespace

platform::Window* WorkspaceDrag::windowAt(Point screenPoint, const platform::Window* except) {
  const auto& windows = platform::Window::windows();
  // Walks the list from its end, where the frontmost window stands, and stops at the first hit.
  // The content rectangle is tested, not the whole frame.
  for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
    platform::Window* window = *w;
    if (window == except || !window->isVisible()) continue;
    if (window->contentRect().contains(screenPoint)) return window;
  }
  return nullptr;
}

void WorkspaceDrag::track(const std::shared_ptr<TerminalWorkspace>& workspace,
                          const std::shared_ptr<TerminalSidebarView>& sidebar,
                          const std::shared_ptr<platform::View>& preview, const platform::Event& event,
                          std::function<void()> onClick) {
  auto* origin = sidebar ? dynamic_cast<TerminalWindow*>(sidebar->window()) : nullptr;
  // A drag that cannot start returns here without calling onClick.
  if (!workspace || origin == nullptr || !acceptsDrops(*origin)) return;
  auto drag = std::make_shared<DragState>();
  drag->origin = origin;
  if (const TerminalWorkspacesView* host = origin->workspaceHost()) drag->mover = host->mover;
  drag->marker->isHeader = true;
  const std::weak_ptr<TerminalWorkspace> weakWorkspace = workspace;
  const std::weak_ptr<platform::View> weakPreview = preview;

  auto finish = [drag] {
    drag->clear();
    drag->picture.reset();
  };
  auto update = [drag, weakWorkspace, weakPreview](Point p, bool final) {
    drag->clear();
    auto moving = weakWorkspace.lock();
    if (!moving) return;
    platform::Window* window = windowAt(p, drag->picture.get());
    auto* under = dynamic_cast<TerminalWindow*>(window);
    // Keeps two cases apart that both leave under null: over a window of another kind a release
    // does nothing, over no window it makes a new one.
    const bool overOther = under == nullptr && window != nullptr;
    TerminalSidebarView* list = under != nullptr && acceptsDrops(*under) ? listOf(*under) : nullptr;
    const auto target = list != nullptr ? list->workspaceDropTarget(p) : std::nullopt;
    if (final) {
      // Two levels with different meanings: an empty optional says no list place is under the
      // pointer, while an optional holding a null pointer is still a place in the list, one with
      // no workspace after it.
      std::optional<std::shared_ptr<TerminalWorkspace>> before;
      if (target) before = under->workspaceHost()->workspace(target->before);
      const WorkspaceDrop drop = workspaceDrop(*drag->origin, under, overOther, before, p);
      auto mover = drag->mover.lock();
      if (drop.kind == WorkspaceDrop::Kind::none || !mover) return;
      // After the gesture has let go of the window the move may close; the
      // target may have closed meanwhile.
      platform::DispatchQueue::main().async([mover, moving, drop] {
        const auto open = mover->terminalWindows();
        if (drop.window != nullptr && std::find(open.begin(), open.end(), drop.window) == open.end()) return;
        mover->moveWorkspace(moving, drop.window, drop.before, drop.at);
      });
      return;
    }
    if (list != nullptr) {
      list->scrollDuringDrag(p);
      if (target) {
        list->showDropTarget(target->marker);
        drag->shown = std::static_pointer_cast<TerminalSidebarView>(list->shared_from_this());
      }
    }
    // Reached with no list place under the pointer. The origin is left out because a release
    // there, away from its list, moves nothing.
    if (!target && under != nullptr && under != drag->origin && acceptsDrops(*under) && under->contentView()) {
      drag->marker->setFrame(workspaceDropMarkerFrame(*under));
      under->contentView()->addSubview(drag->marker, platform::View::Ordering::above, nullptr);
      drag->marker->setNeedsDisplay();
    }
    // Made once and kept for later updates; if the preview view is gone, the drag goes on without
    // a picture.
    if (!drag->picture) {
      if (auto pictured = weakPreview.lock()) drag->picture = TerminalSidebarDrag::makePreview(*pictured, std::nullopt);
    }
    if (drag->picture) {
      // Screen y grows upwards: the top edge stands 12 points below the pointer.
      const double height = drag->picture->contentRect().size.height;
      // With an offset of 12, a picture 30 high and the pointer at (200, 500), the origin is (212,
      // 458) and the top edge is at 488.
      drag->picture->setFrameOrigin({p.x + TerminalSidebarDrag::pictureOffset,
                                       p.y - TerminalSidebarDrag::pictureOffset - height});
      drag->picture->orderFront();
    }
  };
  // The drag lasts while the workspace stays in the window it started in,
  // which lives as long as its list is in it.
  const std::weak_ptr<TerminalSidebarView> weakList = sidebar;
  auto inOrigin = [weakWorkspace, weakList, origin] {
    auto moving = weakWorkspace.lock();
    auto list = weakList.lock();
    // The order matters: origin is dereferenced last, after the list is known to be in that
    // window.
    return moving && list && list->window() == origin && holdsWorkspace(*origin, *moving);
  };
  // A press that has already turned into a drag starts dragging at once.
  const bool startsDragging = event.type == platform::EventType::leftMouseDragged;
  TerminalSidebarDrag::followUntilEnd(event, *origin, startsDragging, inOrigin, std::move(onClick), update, finish);
}

}  // namespace orvane
