/*
 * Builds workspaces for terminal windows and runs the commands that act on the registry's active
 * one. The building paths share makeCanvas, whose callbacks look up the window holding the canvas
 * each time they fire. From there fill adds a terminal to a window already in use, fillWindow also
 * sizes a new window around its first terminal, and add can leave the canvas empty. Canvases,
 * terminals, windows and closing come from the std::function members; calling an empty one throws,
 * so the owner sets them before a command that uses them runs. A move makes its checks first and
 * then changes the two windows in a fixed order.
 */
#include "OrvaneApp/window/WorkspaceCommands.h"

#include <algorithm>
#include <utility>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/NewPaneSize.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

namespace {

// Compares pointers, so a different object with equal contents does not count as held.
bool holds(const TerminalWindow& window, const std::shared_ptr<DelegateWorkspace>& workspace) {
  const auto list = window.workspaceList();
  return std::find(list.begin(), list.end(), workspace) != list.end();
}

// move asks this of the source and of an existing target, since neither should lose or gain a
// workspace under a sheet or in the middle of a fullscreen change.
bool busy(const TerminalWindow& window) { return window.sheetShown() || window.isChangingFullscreen; }

}  // namespace

// The constructor is private, so std::make_shared could not reach it. Shared ownership is
// required: makeCanvas calls weak_from_this, which gives an empty handle for an object no
// shared_ptr owns. sizes is kept by reference and must outlive the result.
std::shared_ptr<WorkspaceCommands> WorkspaceCommands::make(std::shared_ptr<WindowRegistry> registry,
                                                           const NewPaneSize& sizes) {
  return std::shared_ptr<WorkspaceCommands>(new WorkspaceCommands(std::move(registry), sizes));
}

std::shared_ptr<TerminalCanvasView> WorkspaceCommands::makeCanvas(TerminalWindow& window) {
  auto canvas = constructCanvas(window);
  if (!canvas) return nullptr;
  canvas->newTerminalColumns = static_cast<int>(sizes_.newTerminalColumns());
  // Preferences go in before the callbacks below are assigned, so nothing this call sets off can
  // come back through them.
  canvas->setPreferences(window.windowPreferences());
  std::weak_ptr<WorkspaceCommands> weak = weak_from_this();
  // The canvas stores callbacks that capture this handle. A strong one would make the canvas own
  // itself, and it would not be freed.
  std::weak_ptr<TerminalCanvasView> weakCanvas = canvas;
  // The window whose workspaces view holds the canvas now: a moved
  // workspace takes its canvas along.
  auto host = [weak,
               weakCanvas]() -> std::pair<std::shared_ptr<WorkspaceCommands>, std::shared_ptr<TerminalWindow>> {
    auto self = weak.lock();
    auto c = weakCanvas.lock();
    // Two nulls mean the commands or the canvas are gone. A set first half with a null second
    // means the canvas is in no terminal window at the moment.
    if (!self || !c) return {nullptr, nullptr};
    return {self, self->registry_->terminalWindow(c->hostWindow().get())};
  };
  canvas->onSidebarSettingsChange = [host](const CanvasSidebarSettings& settings) {
    if (auto [self, w] = host(); w) {
      // Works on a copy of the window's current preferences and replaces one section, so the other
      // sections keep their values when the whole is set again.
      WindowPreferences p = w->windowPreferences();
      p.sidebar = jobsSidebar(settings);
      w->setWindowPreferences(p);
    }
  };
  canvas->onNavigationSettingsChange = [host](const CanvasNavigationSettings& settings) {
    if (auto [self, w] = host(); w) {
      WindowPreferences p = w->windowPreferences();
      p.navigation = navigationBar(settings);
      w->setWindowPreferences(p);
    }
  };
  canvas->onChange = [host] {
    auto [self, w] = host();
    // Tests the two halves separately: a change is reported even while no window holds the canvas,
    // but occlusion needs a window.
    if (!self) return;
    self->changed();
    if (w) w->updateTerminalOcclusion();
  };
  return canvas;
}

std::shared_ptr<TerminalView> WorkspaceCommands::fill(TerminalWindow& window,
                                                      std::optional<std::string> explicitDirectory,
                                                      std::optional<std::string> launchCommand,
                                                      std::optional<std::string> launcherCompletionID,
                                                      std::optional<std::string> terminalID,
                                                      WorkspaceIdentity identity) {
  // Read before the new workspace is appended, so folder and zoom come from the pane the user was
  // in. The shared pointer keeps that pane alive while the raw terminal pointer below is in use.
  auto focused = window.focusedDelegatePane();
  TerminalView* terminal = focused ? focused->asTerminal() : nullptr;
  auto canvas = makeCanvas(window);
  if (!canvas) return nullptr;
  const std::string folder =
      directory(explicitDirectory, terminal ? std::optional(terminal->workingDirectory()) : std::nullopt);
  const double zoom = sizes_.inheritedFontZoom(terminal);
  auto view = makeTerminal(window.contentBounds(), folder, zoom, std::move(launchCommand),
                           std::move(launcherCompletionID), std::move(terminalID));
  // Canvas and terminal both exist before the window is touched, so a failure up to here adds no
  // workspace to it.
  if (!view) return nullptr;
  const platform::Size size = sizes_.newTerminalSize(nullptr, zoom, canvas.get(), std::nullopt);
  view->setFrameSize(size);
  window.appendWorkspace(canvas, std::move(identity));
  canvas->layoutNow();
  // The column gets the same width the view's frame was given above, so the two start out in
  // agreement.
  canvas->appendTerminal(view, size.width);
  canvas->keepInView(view.get());
  window.makePaneFirstResponder(*view);
  window.refreshWorkspaces(true);
  window.updateTerminalOcclusion();
  changed();
  return view;
}

// Unlike fill, this inherits from the previous window, as the new one has no focused pane of its
// own yet. With a null previous there is no inherited folder, and the zoom is asked for with a
// null pane.
std::shared_ptr<TerminalView> WorkspaceCommands::fillWindow(TerminalWindow& window, TerminalWindow* previous,
                                                            std::optional<std::string> explicitDirectory,
                                                            std::optional<std::string> launchCommand,
                                                            std::optional<std::string> launcherCompletionID,
                                                            std::optional<std::string> terminalID,
                                                            WorkspaceIdentity identity) {
  const auto from = previous ? previous->focusedDelegatePane() : nullptr;
  TerminalView* terminal = from ? from->asTerminal() : nullptr;
  const std::string folder =
      directory(explicitDirectory, terminal ? std::optional(terminal->workingDirectory()) : std::nullopt);
  auto view = makeTerminal(window.contentBounds(), folder, sizes_.inheritedFontZoom(from.get()),
                           std::move(launchCommand), std::move(launcherCompletionID), std::move(terminalID));
  // The canvas is tried after the terminal succeeds, so the single test below covers a failure of
  // either.
  auto canvas = view ? makeCanvas(window) : nullptr;
  if (!canvas) return nullptr;
  window.appendWorkspace(canvas, std::move(identity));
  canvas->appendTerminal(view, canvas->fittingColumnWidth());
  const int columns = static_cast<int>(sizes_.newTerminalColumns());
  canvas->fitTerminal(*view, CanvasColumnFitMode::characterColumns(columns));
  // At most one of three sizings applies: a configured size in cells comes first, then the fit of
  // a first terminal, then the widening of a window made from a previous one.
  if (const auto initial = view->initialSize()) {
    // A size in cells the configuration sets makes every new window's,
    // its terminal's column the whole width; a window cascaded from
    // another stays where it was put.
    window.fitWindow(*view, *initial);
    // Reads and clears the flag in one step, so the window is centered for its first terminal and
    // not for a later one.
    if (std::exchange(window.fitsFirstTerminal, false)) window.centerContent();
    window.fitOnScreen();
  } else if (window.fitsFirstTerminal) {
    window.fitsFirstTerminal = false;
    window.fitWindow(*view, columns);
    window.centerContent();
    // A terminal of its columns at a large scale is wider than the screen.
    window.fitOnScreen();
  } else if (const double beyond = previous ? canvas->widthBeyondView(view.get()) : 0; beyond > 0) {
    // A window copied from a narrower one widens for its terminal's
    // columns, as far as the screen lets it; a frame the user left keeps
    // its size.
    const platform::Size content = window.contentRect().size;
    // With content 600 wide and a terminal reaching 120 beyond the view, the content becomes 720
    // wide at the same height; the next call then brings that within the screen.
    window.setContentSize({content.width + beyond, content.height});
    window.fitOnScreen();
  }
  // What the screen cannot hold the terminal does without, rather than
  // run past the window's edge.
  window.layoutIfNeeded();
  // Comes after a layout, so that scrolling works with the window's settled size, and before the
  // next, which applies what it changed.
  canvas->keepInView(view.get());
  // The terminal takes its size now, so that its shell hears of it once,
  // before the window is first drawn, rather than a frame later.
  window.layoutIfNeeded();
  return view;
}

void WorkspaceCommands::newWorkspace() {
  auto window = registry_->activeTerminalWindow();
  if (!window) {
    openWindow();
    return;
  }
  // A front window without a workspace host gets nothing; it does not fall back to opening a new
  // window.
  if (!canMakeTerminals() || !window->hasWorkspaceHost()) return;
  fill(*window, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

bool WorkspaceCommands::add(TerminalWindow& window, std::optional<std::string> startingDirectory,
                            std::optional<std::string> launchCommand,
                            std::optional<std::string> launcherCompletionID,
                            std::optional<std::string> terminalID, bool withTerminal,
                            WorkspaceIdentity identity) {
  if (!canMakeTerminals() || !window.hasWorkspaceHost()) return false;
  // Without a terminal the workspace gets an empty canvas, and the directory, command, completion
  // and terminal identifiers are ignored.
  if (withTerminal) {
    return fill(window, std::move(startingDirectory), std::move(launchCommand),
                std::move(launcherCompletionID), std::move(terminalID), std::move(identity)) != nullptr;
  }
  auto canvas = makeCanvas(window);
  if (!canvas) return false;
  window.appendWorkspace(canvas, std::move(identity));
  window.refreshWorkspaces(true);
  return true;
}

void WorkspaceCommands::closeCurrent() {
  auto window = registry_->activeTerminalWindow();
  if (!window || !window->hasWorkspaceHost()) return;
  const auto list = window->workspaceList();
  // Also covers an empty list, for which every index is out of range.
  if (window->selectedIndex() >= list.size()) return;
  closeWorkspace(list[window->selectedIndex()], *window);
}

void WorkspaceCommands::renameCurrent() {
  auto window = registry_->activeTerminalWindow();
  if (window && window->hasWorkspaceHost() && !window->workspaceList().empty()) {
    window->renameWorkspace(window->selectedIndex());
  }
}

void WorkspaceCommands::setAllCollapsed(bool collapsed) {
  if (auto window = registry_->activeTerminalWindow()) window->setAllWorkspacesCollapsed(collapsed);
}

void WorkspaceCommands::select(int delta) {
  auto window = registry_->activeTerminalWindow();
  if (!window) return;
  // Signed, because with unsigned arithmetic a negative delta would turn into a huge number. The
  // test for zero below keeps the remainder from dividing by zero.
  const auto n = static_cast<long>(window->workspaceList().size());
  if (n == 0) return;
  // The remainder takes the sign of its left side, hence the second round. From index 0 of 3 with
  // delta -1: -1 % 3 is -1, plus 3 is 2, the last one. From index 2 with delta 1: 3 % 3 is 0, the
  // first.
  const long index = ((static_cast<long>(window->selectedIndex()) + delta) % n + n) % n;
  window->selectWorkspace(index);
}

bool WorkspaceCommands::move(const std::shared_ptr<DelegateWorkspace>& moving, TerminalWindow* to,
                             const std::shared_ptr<DelegateWorkspace>& anchor, std::optional<platform::Point> at) {
  // Copies: the caller's references may point into the lists changed below.
  const std::shared_ptr<DelegateWorkspace> workspace = moving, before = anchor;
  if (!workspace || !workspace->canvas) return false;
  // This shared pointer keeps the source window object alive to the end, past the close of an
  // emptied window.
  auto source = registry_->terminalWindow(workspace->canvas->hostWindow().get());
  if (auto host = workspace->canvas->hostWindow()) host->dismissOverview();
  if (to != nullptr && to != source.get()) to->dismissOverview();
  if (!source || !source->hasWorkspaceHost() || !holds(*source, workspace) || busy(*source)) return false;
  std::shared_ptr<TerminalWindow> target;
  // A move within one window is a reorder: its result is returned as it is, and moved is not
  // called from here.
  if (to == source.get()) {
    return source->reorderWorkspace(workspace, before);
  }
  if (to != nullptr) {
    target = registry_->terminalWindow(to);
    if (!target || busy(*target) || !target->hasWorkspaceHost()) return false;
    // An anchor has to be in the target already, or there is no place to insert before.
    if (before && !holds(*target, before)) return false;
  } else {
    // Made after the source has passed its checks, so a refused move opens no window.
    target = newWindow(*source);
    if (!target) return false;
  }
  const auto canvas = workspace->canvas;
  // Taken before the canvas changes windows; its horizontal origin is put back by the pan below,
  // so the user sees the same columns after the move.
  const platform::Rect viewport = canvas->viewport();
  source->detachWorkspace(workspace);
  target->insertWorkspace(workspace, before);
  canvas->setPreferences(target->windowPreferences());
  // Position, appearance and session frame are set for a new window alone. The session frame is
  // recorded last, so that it holds the place given by the drop point.
  if (to == nullptr) {
    if (at) target->placeTopLeft(*at);
    target->applyAppearance();
    target->setSessionFrame(target->frame());
  }
  if (target->isMiniaturized()) target->deminiaturize();
  target->makeKeyAndOrderFront();
  target->selectWorkspace(static_cast<int64_t>(target->selectedIndex()));
  canvas->pan(viewport.origin.x);
  for (const auto& terminal : canvas->terminalFaces()) terminal->resizeSurface(true);
  // Closed after the target holds the workspace and is in front, so the terminals have a window
  // throughout this step.
  if (source->workspaceList().empty()) source->close();
  moved();
  return true;
}

}  // namespace orvane
