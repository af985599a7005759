// The terminal window as the application delegate meets it: the open
// windows and the last key one, the delegate's records of the workspaces,
// the panes and focus in the delegate's terms, the frame and chrome, and
// the window delegate's events handed to the callbacks the maker set.
#include <algorithm>

#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/TextPromptAlert.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WindowPlacement.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/TextField.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

namespace {

// Joins the window to the application delegate: requests go down to the workspace host and the
// active canvas, and events come back through callback members that may be unset. Two static lists
// of raw window pointers, one in order of opening and one in order of becoming key, tell which
// windows are open and which is in front. setWorkspaces connects the host's events to the window's
// callbacks. Workspaces are handed out as records, which record() refreshes and workspaceOf()
// resolves back by id.
std::vector<TerminalWindow*>& openList() {
  static std::vector<TerminalWindow*> windows;
  return windows;
}
// The order the windows last became key in, the latest last.
std::vector<TerminalWindow*>& keyOrder() {
  static std::vector<TerminalWindow*> windows;
  return windows;
}

// Leaves the scale at its default; savedFrame fills it in afterwards.
TerminalSession::Frame sessionFrameOf(platform::Rect rect) {
  return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

}  // namespace

const std::vector<TerminalWindow*>& TerminalWindow::openWindows() { return openList(); }

void TerminalWindow::enterOpenWindows() { openList().push_back(this); }

// Both lists hold raw pointers that front() dereferences, so a window must leave them before it is
// destroyed.
void TerminalWindow::leaveOpenWindows() {
  std::erase(openList(), this);
  std::erase(keyOrder(), this);
}

// Gives null for a null window, for one of another class, and for one that no shared_ptr owns any
// more.
std::shared_ptr<TerminalWindow> TerminalWindow::of(const platform::Window* window) {
  auto* terminal = const_cast<TerminalWindow*>(dynamic_cast<const TerminalWindow*>(window));
  return terminal != nullptr ? std::static_pointer_cast<TerminalWindow>(terminal->weak_from_this().lock())
                             : nullptr;
}

std::shared_ptr<TerminalWindow> TerminalWindow::front() {
  // A window minimized since the user left it is not where they are:
  // one still in view comes first.
  const auto latest = [](const std::vector<TerminalWindow*>& windows, auto takes) -> TerminalWindow* {
    const auto found = std::ranges::find_if(windows.rbegin(), windows.rend(), takes);
    return found == windows.rend() ? nullptr : *found;
  };
  const auto inView = [](const TerminalWindow* window) { return window->isVisible() && !window->isMiniaturized(); };
  const auto any = [](const TerminalWindow*) { return true; };
  const auto visible = [](const TerminalWindow* window) { return window->isVisible(); };
  // Each pass takes the latest match in its list. With key order A, B and B minimized, A wins if
  // it is in view. If no open window is in view, the third pass returns B, minimized as it is,
  // because the user was there last.
  TerminalWindow* window = latest(keyOrder(), inView);
  if (window == nullptr) window = latest(openList(), inView);
  if (window == nullptr) window = latest(keyOrder(), any);
  if (window == nullptr) window = latest(openList(), visible);
  return window != nullptr ? of(window) : nullptr;
}

// The window must already be owned by a shared_ptr: otherwise the weak pointer is empty and every
// callback set here does nothing. The callbacks hold it weakly so that the view does not keep its
// own window alive.
void TerminalWindow::setWorkspaces(const std::shared_ptr<TerminalWorkspacesView>& workspaces) {
  setContentView(workspaces);
  std::weak_ptr<TerminalWindow> weak = std::static_pointer_cast<TerminalWindow>(weak_from_this().lock());
  workspaces->mover = weak;
  // The window's callback is looked up when the event fires, so it may be set or replaced after
  // this call.
  workspaces->onChange = [weak] {
    if (auto self = weak.lock(); self && self->onWorkspacesChange) self->onWorkspacesChange();
  };
  workspaces->onWorkspaceActivity = [weak](const std::string& kind,
                                           const std::shared_ptr<TerminalWorkspace>& ws) {
    if (auto self = weak.lock(); self && self->onWorkspaceActivity)
      self->onWorkspaceActivity(kind, self->record(ws));
  };
  workspaces->onArranged = [weak](const std::shared_ptr<TerminalWorkspace>& ws) {
    if (auto self = weak.lock(); self && self->onWorkspaceArranged)
      self->onWorkspaceArranged(self->record(ws));
  };
  workspaces->onClose = [weak](const std::shared_ptr<TerminalWorkspace>& ws) {
    if (auto self = weak.lock(); self && self->onWorkspaceClose) self->onWorkspaceClose(self->record(ws));
  };
  workspaces->promptForText = [weak](const std::string& message, const std::string& text,
                                     const std::string& action,
                                     std::function<void(std::optional<std::string>)> done) -> std::function<void()> {
    auto self = weak.lock();
    // With the window gone the prompt still gets its answer, a nullopt as for no text, and the
    // returned function is empty.
    if (!self) {
      done(std::nullopt);
      return {};
    }
    return self->promptForText(message, "", text, action, std::move(done));
  };
}

// ---- Moving workspaces between the terminal windows ----

std::vector<TerminalWindow*> TerminalWindow::terminalWindows() const { return openList(); }

// Does not move anything itself: it finds the open window that holds the workspace and passes both
// ends to onMoveWorkspace, whose answer it returns. A null target is allowed and is passed on as
// null.
bool TerminalWindow::moveWorkspace(const std::shared_ptr<TerminalWorkspace>& workspace, TerminalWindow* to,
                                   const std::shared_ptr<TerminalWorkspace>& before,
                                   std::optional<platform::Point> at) {
  if (!workspace || !onMoveWorkspace) return false;
  const auto holds = [&workspace](const TerminalWindow* window) {
    const TerminalWorkspacesView* host = window->workspaceHost();
    if (host == nullptr) return false;
    const auto& all = host->workspaces();
    return std::find(all.begin(), all.end(), workspace) != all.end();
  };
  const auto source = std::find_if(openList().begin(), openList().end(), holds);
  // The target is only compared with the open windows here, before it is dereferenced below, so a
  // pointer to a window that has closed is refused.
  const bool targetOpen = to == nullptr || std::ranges::find(openList(), to) != openList().end();
  if (source == openList().end() || !targetOpen) return false;
  const auto anchor = to != nullptr && before ? to->record(before) : nullptr;
  return onMoveWorkspace((*source)->record(workspace), to, anchor, at);
}

// ---- The window delegate's events ----

void TerminalWindow::windowWillClose() {
  if (onWillClose) {
    // Whoever lets go of the window when told must not end this call.
    auto keep = weak_from_this().lock();
    onWillClose();
    // The empty task holds a second strong reference, so the window lives until the main queue
    // gets to it, after this method has returned.
    DispatchQueue::main().async([keep] {});
  }
  // Runs after onWillClose, so the callback still finds this window among the open ones.
  leaveOpenWindows();
  // With no Dock to quit from, the last terminal window takes the
  // application with it; its terminals are gone, so there is nothing
  // left to ask about.
  if (openList().empty() && platform::Application::shared().isRunning()) {
    DispatchQueue::main().async([] {
      // Asked again because a window may have opened between the close and this task; the
      // application then goes on running.
      if (openList().empty()) platform::Application::shared().terminateWithoutAsking();
    });
  }
}

void TerminalWindow::windowDidBecomeKey() {
  // A window that has left the open list is not put back, since nothing would take its pointer out
  // again. Erasing first keeps one entry per window: A, B, C becomes B, C, A when A turns key.
  if (std::ranges::find(openList(), this) != openList().end()) {
    std::erase(keyOrder(), this);
    keyOrder().push_back(this);
  }
  if (onBecomeKey) onBecomeKey();
}

void TerminalWindow::windowDidResignKey() {
  // The pointer is no longer over any of its terminals for the engine.
  for (const auto& terminal : terminalViews()) terminal->clearMouseHover();
  if (onResignKey) onResignKey();
}

void TerminalWindow::windowDidEnterFullScreen() {
  if (onEnterFullScreen) onEnterFullScreen();
}

void TerminalWindow::windowDidExitFullScreen() {
  if (onExitFullScreen) onExitFullScreen();
}

void TerminalWindow::windowDidChangeBackingProperties() {
  if (onScreenChange) onScreenChange();
}

void TerminalWindow::fillingColumnsFollowFit(bool fitting) {
  const auto canvas = activeCanvasView();
  if (!canvas) return;
  // When the fit ends, the pending layout runs while the columns still follow the resize;
  // switching off first would leave that last size change unfollowed.
  if (!fitting) layoutIfNeeded();
  canvas->setFillingColumnsFollowResize(fitting);
}

void TerminalWindow::windowDidMiniaturize() {
  // Set before the callback, which gets no argument and has to read the new state from the window.
  isOccludedFully = true;
  if (onOcclusionChange) onOcclusionChange();
}

void TerminalWindow::windowDidDeminiaturize() {
  isOccludedFully = false;
  if (onOcclusionChange) onOcclusionChange();
}

// ---- Panes and focus ----

std::vector<std::shared_ptr<TerminalView>> TerminalWindow::terminalViews() const {
  std::vector<std::shared_ptr<TerminalView>> terminals;
  if (const TerminalWorkspacesView* host = workspaceHost()) {
    for (const auto& view : host->terminals()) {
      // Host entries that are not a TerminalView are left out, so the result can be shorter than
      // the host's own list.
      if (auto terminal = std::dynamic_pointer_cast<TerminalView>(view))
        terminals.push_back(std::move(terminal));
    }
  }
  return terminals;
}

std::vector<std::shared_ptr<DelegatePane>> TerminalWindow::previews() const {
  std::vector<std::shared_ptr<DelegatePane>> previews;
  if (const TerminalWorkspacesView* host = workspaceHost()) {
    for (const auto& view : host->previews()) {
      if (auto pane = paneFace(view.get())) previews.push_back(std::move(pane));
    }
  }
  return previews;
}

std::shared_ptr<DelegatePane> TerminalWindow::focusedDelegatePane() const {
  return paneFace(focusedPane().get());
}

std::shared_ptr<DelegatePane> TerminalWindow::focusedDelegatePreview() const {
  return paneFace(focusedPreview().get());
}

void TerminalWindow::makePaneFirstResponder(DelegatePane& pane) {
  if (platform::View* view = paneView(pane)) makeFirstResponder(view);
}

bool TerminalWindow::removeDelegatePane(DelegatePane& pane) {
  platform::View* view = paneView(pane);
  return view != nullptr && removePane(*view);
}

TerminalWindow::ResponderFacts TerminalWindow::firstResponderFacts() const {
  ResponderFacts r;
  auto* view = dynamic_cast<platform::View*>(firstResponder());
  // With no first responder, or one that is not a view, all the facts keep their defaults.
  if (view == nullptr) return r;
  r.isView = true;
  r.inThisWindow = view->window() == this;
  r.hidden = view->isHiddenOrHasHiddenAncestor();
  // Settled before the text test below, which relies on isTerminal to keep a terminal that takes
  // text input from counting as a text view.
  if (auto* terminal = dynamic_cast<TerminalView*>(view)) {
    r.isTerminal = true;
    r.hasSurface = terminal->surface() != nullptr;
  }
  // A text field's own editor, as AppKit's field editor is a text view.
  r.isTextView = (dynamic_cast<platform::TextInputClient*>(view) != nullptr && !r.isTerminal) ||
                 dynamic_cast<platform::TextField*>(view) != nullptr;
  if (const auto preview = focusedPreview()) r.inFocusedPreview = view->isDescendantOf(*preview);
  return r;
}

// A text field undoes with its own widget's history; nothing else of the
// window (a preview's page among them) offers an undo here.
bool TerminalWindow::responderCanUndo() const {
  const auto* field = dynamic_cast<const platform::TextField*>(firstResponder());
  return field != nullptr && field->canUndo();
}

void TerminalWindow::responderUndo() {
  if (auto* field = dynamic_cast<platform::TextField*>(firstResponder())) field->undo();
}

// ---- Frame and chrome ----

TerminalSession::Frame TerminalWindow::frame() const { return sessionFrameOf(contentRect()); }

// Applies the numbers as they are; unlike setFrameOnScreen it looks at neither the frame's scale
// nor the screens.
void TerminalWindow::setFrame(const TerminalSession::Frame& frame) {
  setContentSize({frame.width, frame.height});
  setFrameOrigin({frame.x, frame.y});
}

double TerminalWindow::setFrameOnScreen(const TerminalSession::Frame& frame) {
  const platform::Rect atScale =
      frameAtScale(platform::makeRect(frame.x, frame.y, frame.width, frame.height), frame.scale, backingScaleFactor());
  const platform::Rect placed = frameOnScreens(atScale, placementScreens());
  setContentSize(placed.size);
  setFrameOrigin(placed.origin);
  // The width lost to fitting, measured after the scale adjustment: 1600 wanted and 1440 placed
  // gives 160. It is 0 when the width was kept.
  return std::max(0.0, atScale.size.width - placed.size.width);
}

void TerminalWindow::fitOnScreen() {
  const platform::Rect placed = frameOnScreens(contentRect(), placementScreens());
  setContentSize(placed.size);
  // Where the desktop places a window of its own accord, it still does.
  setContentOrigin(placed.origin);
}

TerminalSession::Frame TerminalWindow::savedFrame() const {
  // In full screen the current frame is that of the full screen, so the remembered session frame
  // is saved when there is one. The scale is the present one in both cases, and setFrameOnScreen
  // reads it back to adjust the size.
  TerminalSession::Frame saved = inFullScreen() && sessionFrame_ ? *sessionFrame_ : frame();
  saved.scale = backingScaleFactor();
  return saved;
}

// Gives just the window's own screen when that is known, otherwise the frames the chrome reports.
// That list may be empty, as centerContent allows for.
std::vector<platform::Rect> TerminalWindow::placementScreens() const {
  // A window the desktop has not placed yet knows no screen of its own.
  if (const auto screen = screenVisibleFrame()) return {*screen};
  return chrome_->visibleScreenFrames();
}

void TerminalWindow::centerContent() {
  const std::vector<platform::Rect> screens = placementScreens();
  if (screens.empty()) return;
  const platform::Rect& screen = screens.front();
  const platform::Size size = contentRect().size;
  // A content size of 800 by 600 on a screen of 1440 by 900 at the origin lands at (320, 150).
  setContentOrigin({screen.origin.x + (screen.size.width - size.width) / 2,
                    screen.origin.y + (screen.size.height - size.height) / 2});
}

std::optional<std::string> TerminalWindow::preferences() const { return preferences_.json().dump(); }

void TerminalWindow::setPreferences(const std::string& preferences) {
  // Parsing with exceptions off turns malformed text into a discarded value instead of a throw;
  // the preferences change only if decode accepts the result.
  const auto json = nlohmann::json::parse(preferences, nullptr, false);
  if (auto decoded = WindowPreferences::decode(json)) setWindowPreferences(*decoded);
}

platform::Rect TerminalWindow::contentBounds() const {
  const platform::View* content = contentView();
  return content != nullptr ? content->bounds() : platform::Rect{{0, 0}, contentRect().size};
}

bool TerminalWindow::sheetShown() const { return showsSheet() || platform::Alert::shownCount() > 0; }

void TerminalWindow::cascadeTopLeft(platform::Point from) {
  // The desktop may not let windows place themselves; the model keeps
  // the cascade where it can.
  constexpr double kCascade = 22;
  const platform::Size size = contentRect().size;
  // The origin is the lower left corner and y grows upwards, hence the height is subtracted. From
  // (100, 800) with a size of 600 by 400 the origin is (122, 378), which puts the top left corner
  // at (122, 778).
  const platform::Rect cascaded =
      platform::makeRect(from.x + kCascade, from.y - kCascade - size.height, size.width, size.height);
  // Made smaller rather than moved back over the window it comes from.
  const platform::Rect fitted = frameFromCornerOnScreens(cascaded, placementScreens(), contentMinSize());
  setContentSize(fitted.size);
  setContentOrigin(fitted.origin);
}

void TerminalWindow::placeTopLeft(platform::Point at) {
  const platform::Size size = contentRect().size;
  platform::Point origin{at.x, at.y - size.height};
  // The screen holding the point, else the window's own; a point near a
  // screen's edge would leave the window hanging off it.
  const std::vector<platform::Rect> screens = chrome_->visibleScreenFrames();
  const auto holding = std::ranges::find_if(screens, [&](const platform::Rect& s) { return s.contains(at); });
  std::optional<platform::Rect> screen = holding != screens.end() ? std::optional(*holding) : screenVisibleFrame();
  if (!screen && !screens.empty()) screen = screens.front();
  if (screen) {
    // The minimum edge is applied last and so wins when the window is larger than the screen. On a
    // screen from 0 to 1440, a window 800 wide asked for at 1000 moves to 640; one 1600 wide
    // starts at 0.
    origin.x = std::max(std::min(origin.x, screen->maxX() - size.width), screen->minX());
    origin.y = std::max(std::min(origin.y, screen->maxY() - size.height), screen->minY());
  }
  setContentOrigin(origin);
}

void TerminalWindow::fitWindow(TerminalView& to, int columns) {
  // The first terminal's measured size makes the window's content.
  fitViewport(to.measuredTerminalSize(columns));
}

void TerminalWindow::fitWindow(TerminalView& to, platform::Size size) {
  // Written as a negated comparison so that a NaN is turned away along with zero and negative
  // sizes.
  if (!(size.width > 0) || !(size.height > 0)) return;
  fitViewport(size);
  // The first layout lets the canvas fit against the new window size; the second brings the pane's
  // frame up to date before it is measured.
  const auto fill = [&] {
    layoutIfNeeded();
    if (const auto canvas = activeCanvasView()) canvas->fitTerminal(to, CanvasColumnFitMode{});
    layoutIfNeeded();
  };
  fill();
  // The pane's own bars and edges take part of the viewport.
  const platform::Size has = to.frame().size;
  if (has == size) return;
  const platform::Size content = contentRect().size;
  // Adds what the pane still lacks. If 800 by 600 was wanted, the pane got 780 by 570 and the
  // content is 1000 by 700, the content becomes 1020 by 730.
  setContentSize({content.width + size.width - has.width, content.height + size.height - has.height});
  fill();
}

void TerminalWindow::fitViewport(platform::Size wanted) {
  if (!(wanted.width > 0) || !(wanted.height > 0)) return;
  const auto canvas = activeCanvasView();
  const platform::Rect viewport = canvas ? canvas->viewport() : contentBounds();
  const platform::Size content = contentRect().size;
  // Whatever surrounds the viewport keeps its size, as only the difference is applied: content
  // 1000 wide with a viewport of 800 and 600 wanted becomes 800. The content is not set below 200
  // by 150.
  setContentSize({std::max(content.width + wanted.width - viewport.size.width, 200.0),
                  std::max(content.height + wanted.height - viewport.size.height, 150.0)});
}

void TerminalWindow::setChrome(double opacity, double tint, std::optional<std::string> tintSource) {
  chromeOpacity = opacity;
  chromeTint = tint;
  // A source that cannot be read as a colour clears the tint source, just as passing none does.
  const auto rgb = tintSource ? ChromeColor::rgb(*tintSource) : std::nullopt;
  chromeTintSource = rgb ? std::optional(WindowRGB{rgb->red, rgb->green, rgb->blue}) : std::nullopt;
}

void TerminalWindow::setWindowPreferences(const WindowPreferences& preferences) {
  const bool changed = preferences != preferences_;
  preferences_ = preferences;
  for (const auto& workspace : workspaceList()) {
    if (workspace->canvas) workspace->canvas->setPreferences(preferences);
  }
  // Called only on a real change, so a callback that sets the same preferences again does not set
  // off another round. The canvases above receive them either way.
  if (changed && onPreferencesChange) onPreferencesChange(preferences_);
}

std::function<void()> TerminalWindow::promptForText(const std::string& message, const std::string& detail,
                                                    const std::string& text, const std::string& action,
                                                    std::function<void(std::optional<std::string>)> done,
                                                    const std::string& placeholder) {
  TextPromptAlert prompt =
      TextPromptAlert::textPrompt(message, detail.empty() ? std::nullopt : std::optional(detail), text, action);
  prompt.placeholder = placeholder;
  // When set, this handler takes the prompt and no sheet is shown. The function returned does
  // nothing but can still be called.
  if (answerTextPrompt) {
    answerTextPrompt(prompt, std::move(done));
    return [] {};
  }
  return prompt.beginSheet(*this, std::move(done));
}

// ---- Workspaces ----

std::optional<std::vector<WorkspaceFacts>> TerminalWindow::workspaces() const {
  const TerminalWorkspacesView* host = workspaceHost();
  // No host gives nullopt, which is distinct from the empty list of a host without workspaces.
  if (host == nullptr) return std::nullopt;
  std::vector<WorkspaceFacts> facts;
  const auto& list = host->workspaces();
  for (size_t i = 0; i < list.size(); ++i) {
    WorkspaceFacts fact;
    // An id that does not parse is reported as a default Uuid rather than dropping the workspace,
    // so positions still match the host's.
    fact.id = Uuid::parse(list[i]->id).value_or(Uuid{});
    fact.title = list[i]->title;
    fact.displayName = list[i]->displayName(i);
    fact.canvas = record(list[i])->canvas;
    fact.selected = i == host->selectedIndex();
    fact.sidebarCollapsed = list[i]->sidebarCollapsed;
    facts.push_back(std::move(fact));
  }
  return facts;
}

std::vector<std::shared_ptr<DelegateWorkspace>> TerminalWindow::workspaceList() const {
  std::vector<std::shared_ptr<DelegateWorkspace>> list;
  const TerminalWorkspacesView* host = workspaceHost();
  if (host == nullptr) return list;
  const auto& all = host->workspaces();
  for (const auto& workspace : all) list.push_back(record(workspace));
  // Records of workspaces that left the window are forgotten.
  std::erase_if(records_, [&all](const auto& entry) {
    return std::none_of(all.begin(), all.end(), [&](const auto& w) { return w.get() == entry.first; });
  });
  return list;
}

// Matches by id rather than by address, and the first match wins. A null record gives null, which
// insertWorkspace and reorderWorkspace pass on as their anchor.
std::shared_ptr<TerminalWorkspace> TerminalWindow::workspaceOf(
    const std::shared_ptr<DelegateWorkspace>& record) const {
  const TerminalWorkspacesView* host = workspaceHost();
  if (!record || host == nullptr) return nullptr;
  for (const auto& workspace : host->workspaces()) {
    if (workspace->id == record->id) return workspace;
  }
  return nullptr;
}

// This method and those below that go straight through workspaceHost() need setWorkspaces to have
// run first.
size_t TerminalWindow::selectedIndex() const { return workspaceHost()->selectedIndex(); }

void TerminalWindow::selectWorkspace(int64_t index) {
  TerminalWorkspacesView* host = workspaceHost();
  // An index out of range is ignored: with three workspaces, -1 fails the first test and 3 the
  // second. The sign is tested before the cast to an unsigned type.
  if (index >= 0 && static_cast<size_t>(index) < host->workspaces().size())
    host->select(static_cast<size_t>(index), false);
}

void TerminalWindow::setSelectedTitle(std::optional<std::string> title) {
  if (auto selected = workspaceHost()->selected()) {
    selected->title = std::move(title);
    workspaceHost()->refresh(true);
  }
}

void TerminalWindow::setSelectedSidebarCollapsed(bool collapsed) {
  if (auto selected = workspaceHost()->selected()) selected->sidebarCollapsed = collapsed;
}

void TerminalWindow::setWorkspaceTitle(const Uuid& workspace, const std::string& title) {
  TerminalWorkspacesView* host = workspaceHost();
  const auto& list = host->workspaces();
  for (size_t i = 0; i < list.size(); ++i) {
    // An id that does not parse gives an empty optional, which equals no Uuid, so that workspace
    // is passed over.
    if (Uuid::parse(list[i]->id) == workspace) host->setTitle(title, i);
  }
}

void TerminalWindow::reorderSelected(int64_t before) {
  TerminalWorkspacesView* host = workspaceHost();
  // A copy, so the anchor taken from it stays valid while reorder changes the host's own list.
  const auto list = host->workspaces();
  const auto selected = host->selected();
  if (selected && before >= 0 && static_cast<size_t>(before) < list.size())
    host->reorder(selected, list[before]);
}

void TerminalWindow::removeWorkspace(const std::shared_ptr<DelegateWorkspace>& record) {
  auto workspace = workspaceOf(record);
  if (!workspace) return;
  // Terminals and previews are closed while the workspace is still in the host. The local pointer
  // keeps the workspace alive throughout, so its address still identifies the record at the end.
  workspace->canvas()->shutdownTerminals();
  workspace->canvas()->closePreviews();
  workspaceHost()->remove(workspace);
  // Erased last, because the host's close callback asks record() for the workspace and would
  // create the entry again.
  records_.erase(workspace.get());
}

// Unlike removeWorkspace, this leaves terminals and previews running. The caller's record still
// holds the canvas, so insertWorkspace can build a workspace around it in another window.
void TerminalWindow::detachWorkspace(const std::shared_ptr<DelegateWorkspace>& record) {
  auto workspace = workspaceOf(record);
  if (!workspace) return;
  workspaceHost()->detach(workspace);
  records_.erase(workspace.get());
}

bool TerminalWindow::reorderWorkspace(const std::shared_ptr<DelegateWorkspace>& record,
                                      const std::shared_ptr<DelegateWorkspace>& before) {
  auto workspace = workspaceOf(record);
  // Returns false when the record matches no workspace here; otherwise the host decides.
  return workspace && workspaceHost()->reorder(workspace, workspaceOf(before));
}

void TerminalWindow::renameWorkspace(size_t index) { workspaceHost()->rename(index); }
void TerminalWindow::refreshWorkspaces(bool updatingControls) { workspaceHost()->refresh(updatingControls); }

void TerminalWindow::setAllWorkspacesCollapsed(bool collapsed) {
  for (const auto& workspace : workspaceHost()->workspaces()) workspace->sidebarCollapsed = collapsed;
  // One refresh after the loop covers all the workspaces.
  workspaceHost()->refresh(true);
}

void TerminalWindow::setWorkspaceHostNeedsLayout() { workspaceHost()->setNeedsLayout(); }
void TerminalWindow::endOverview() { workspaceHost()->endOverview(); }
void TerminalWindow::dismissOverview() { workspaceHost()->dismissOverview(true, nullptr, false); }
void TerminalWindow::scheduleActivityRefresh() { workspaceHost()->scheduleActivityRefresh(); }

}  // namespace orvane
