// The window's panes: which one has the focus, which terminals count as
// seen so the engine can stop drawing hidden ones, and which pane lies
// before, after or beside another for the go-to-split actions.
#include <algorithm>
#include <cmath>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

using platform::Rect;
using platform::View;

namespace {

bool contains(const std::vector<std::shared_ptr<View>>& list, const View* view) {
  return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == view; });
}

// The part of a view's bounds that its ancestors' bounds leave showing.
Rect visibleRect(const View& view) {
  Rect visible = view.bounds();
  for (const View* ancestor = view.superview(); ancestor != nullptr && !visible.isEmpty();
       ancestor = ancestor->superview()) {
    // Clips in the ancestor's coordinates, then converts back, so each turn starts with a
    // rectangle in the view's own coordinates. A view 100 wide with 30 past its ancestor's edge
    // keeps 70. Once nothing is left the loop ends early.
    visible = ancestor->convertRectFrom(visible, &view).intersection(ancestor->bounds());
    visible = view.convertRectFrom(visible, ancestor);
  }
  return visible;
}

}  // namespace

// The canvas's focused pane may also be a terminal, so it counts here only if the canvas lists it
// among its previews.
std::shared_ptr<View> TerminalWindow::focusedPreview() const {
  WorkspaceCanvas* canvas = activeCanvas();
  if (canvas == nullptr) return nullptr;
  const auto pane = canvas->focusedPane();
  return pane && contains(canvas->previews(), pane.get()) ? pane : nullptr;
}

// Null while a preview has the focus. Otherwise the first match wins: the terminal that is first
// responder, the canvas's focused pane, a terminal flagged as focused, and last the first
// terminal. So a canvas with terminals and no focused preview yields one even before anything was
// focused.
std::shared_ptr<View> TerminalWindow::focusedTerminal() const {
  if (focusedPreview()) return nullptr;
  WorkspaceCanvas* canvas = activeCanvas();
  const std::vector<std::shared_ptr<View>> terminals = canvas != nullptr ? canvas->terminals() : decltype(terminals){};
  for (const auto& terminal : terminals) {
    // A first responder that is not a view casts to null and so matches no terminal.
    if (terminal.get() == dynamic_cast<View*>(firstResponder())) return terminal;
  }
  if (canvas != nullptr) {
    if (const auto pane = canvas->focusedPane(); pane && contains(terminals, pane.get())) return pane;
  }
  for (const auto& terminal : terminals) {
    const auto* view = dynamic_cast<const TerminalView*>(terminal.get());
    if (view != nullptr && view->isPaneFocused()) return terminal;
  }
  return terminals.empty() ? nullptr : terminals.front();
}

std::shared_ptr<View> TerminalWindow::focusedPane() const {
  if (auto preview = focusedPreview()) return preview;
  return focusedTerminal();
}

// Works for a focused preview as well as a terminal. The canvas picks the view that takes the
// keyboard, which need not be the pane itself.
void TerminalWindow::focusTerminal() {
  const auto pane = focusedPane();
  WorkspaceCanvas* canvas = activeCanvas();
  if (!pane || canvas == nullptr) return;
  makeFirstResponder(canvas->focusView(*pane));
}

// Brings the focus flags, the canvas's focused pane and the window's colours in line with the pane
// that took the focus.
void TerminalWindow::paneTookFocus(const std::shared_ptr<View>& pane) {
  TerminalWorkspacesView* host = workspaceHost();
  if (!pane || host == nullptr) return;
  for (const auto& terminal : host->terminals()) {
    // Runs over the terminals of the whole host, not just one canvas, so a flag left in another
    // workspace is cleared. When the pane is a preview, every terminal loses its flag.
    if (auto* view = dynamic_cast<TerminalView*>(terminal.get())) view->setPaneFocused(terminal == pane);
  }
  if (const auto workspace = host->workspaceOf(*pane)) workspace->canvas()->setFocusedPane(pane);
  // A preview has no colours of its own: the window's configured ones show.
  const auto* terminal = dynamic_cast<const TerminalView*>(pane.get());
  if (terminal == nullptr) {
    showColors(std::optional<WindowColor>(), std::optional<WindowColor>());
    return;
  }
  showColors(terminal->paneBackground(), terminal->paneForeground());
}

void TerminalWindow::paneTookFocus(PreviewView& view) { paneTookFocus(view.shared_from_this()); }

// `shared_from_this` requires that the view is already owned by a shared pointer.
void TerminalWindow::paneTookFocus(TerminalView& view) {
  paneTookFocus(view.shared_from_this());
}

// False when the terminal belongs to no workspace of this window, is not directly in a canvas
// panel, or is one the canvas declines to remove.
bool TerminalWindow::removePane(View& terminal) {
  TerminalWorkspacesView* host = workspaceHost();
  if (host == nullptr || !host->workspaceOf(terminal)) return false;
  auto* pane = dynamic_cast<CanvasTerminalPane*>(&terminal);
  const auto* panel = dynamic_cast<const CanvasPanelView*>(terminal.superview());
  TerminalCanvasView* canvas = panel != nullptr ? panel->canvas() : nullptr;
  return pane != nullptr && canvas != nullptr && canvas->remove(pane);
}

// Recomputes seen for each terminal of the host. In a hidden or fully occluded window none is
// seen; the grace passed along depends on whether an overview has just closed.
void TerminalWindow::updateTerminalOcclusion(bool overviewClosed) {
  TerminalWorkspacesView* host = workspaceHost();
  if (host == nullptr) return;
  const bool visible = isVisible() && !isOccludedFully;
  const bool overview = host->overview() || host->closingOverview();
  const double grace = overviewClosed ? kOverviewUnseenGrace : kUnseenGrace;
  for (const auto& terminal : host->terminals()) {
    bool seen = false;
    if (visible) {
      if (overview) {
        // The overview, also while it is closing, counts every terminal as seen, even one hidden
        // or scrolled out of view.
        seen = true;
      } else if (terminal->isHiddenOrHasHiddenAncestor()) {
        seen = false;
      } else {
        // A terminal in no workspace counts as seen; one in a workspace needs some part left
        // unclipped by its ancestors.
        seen = !host->workspaceOf(*terminal) || !visibleRect(*terminal).isEmpty();
      }
    }
    if (auto* view = dynamic_cast<TerminalView*>(terminal.get())) view->setSeen(seen, grace);
  }
  for (const auto& workspace : host->workspaces()) workspace->canvas()->updatePreviewVisibility();
}

// Previous and next follow list order, and with cycling they run through the panes of all
// workspaces and wrap around. The four directions stay within the given canvas and compare
// positions on screen, whatever `cycling` says.
std::shared_ptr<View> TerminalWindow::adjacentPane(const View& from, const WorkspaceCanvas* canvas,
                                                   plinket_action_goto_split_e direction, bool cycling) const {
  const bool sequential = direction == PLINKET_GOTO_SPLIT_PREVIOUS || direction == PLINKET_GOTO_SPLIT_NEXT;
  std::vector<std::shared_ptr<View>> candidates;
  if (sequential && cycling) {
    if (const TerminalWorkspacesView* host = workspaceHost()) {
      for (const auto& workspace : host->workspaces()) {
        const auto some = workspace->canvas()->panes();
        candidates.insert(candidates.end(), some.begin(), some.end());
      }
    }
  } else if (canvas != nullptr) {
    candidates = canvas->panes();
  }
  auto start = std::find_if(candidates.begin(), candidates.end(), [&](const auto& p) { return p.get() == &from; });
  // With fewer than two candidates there is nowhere to go, so cycling never returns the starting
  // pane.
  if (start == candidates.end() || candidates.size() < 2) return nullptr;
  const auto index = size_t(start - candidates.begin());
  const size_t count = candidates.size();
  if (sequential) {
    const bool next = direction == PLINKET_GOTO_SPLIT_NEXT;
    // Adding `count` before subtracting keeps the unsigned index from going below zero: from index
    // 0 of 3, previous gives (0 + 3 - 1) % 3 = 2.
    if (cycling) return candidates[next ? (index + 1) % count : (index + count - 1) % count];
    if (next) return index + 1 < count ? candidates[index + 1] : nullptr;
    return index > 0 ? candidates[index - 1] : nullptr;
  }
  const View* content = contentView();
  const bool flipped = content != nullptr && content->isFlipped();
  const bool horizontal = direction == PLINKET_GOTO_SPLIT_LEFT || direction == PLINKET_GOTO_SPLIT_RIGHT;
  bool positive = direction == PLINKET_GOTO_SPLIT_RIGHT;
  // In a flipped view y grows downwards, so up means a smaller y there and a larger y otherwise.
  if (direction == PLINKET_GOTO_SPLIT_UP) positive = content == nullptr || !flipped;
  if (direction == PLINKET_GOTO_SPLIT_DOWN) positive = content != nullptr && flipped;
  auto rectOf = [&](const View& pane) { return content != nullptr ? content->convertRectFrom(pane.bounds(), &pane) : pane.bounds(); };
  const Rect origin = rectOf(from);
  auto centre = [&](const Rect& r, bool alongX) { return alongX ? r.minX() + r.size.width / 2 : r.minY() + r.size.height / 2; };
  std::shared_ptr<View> best;
  double bestScore = 0;
  for (const auto& pane : candidates) {
    if (pane.get() == &from) continue;
    const Rect rect = rectOf(*pane);
    const double delta = centre(rect, horizontal) - centre(origin, horizontal);
    // The centre must lie more than one unit away in the wanted direction, so panes that are level
    // with the origin are skipped.
    if (positive ? !(delta > 1) : !(delta < -1)) continue;
    const double cross = std::abs(centre(rect, !horizontal) - centre(origin, !horizontal));
    const bool overlaps = horizontal ? origin.minY() < rect.maxY() && rect.minY() < origin.maxY()
                                     : origin.minX() < rect.maxX() && rect.minX() < origin.maxX();
    // The penalty puts panes that share a row or column with the origin ahead of diagonal ones.
    // Going right, an overlapping pane 800 away and level scores 800, while one 400 across and 500
    // down without overlap scores 100900. On a tie the earlier candidate stays.
    const double score = std::abs(delta) + cross + (overlaps ? 0 : 100000);
    if (!best || score < bestScore) {
      best = pane;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace orvane
