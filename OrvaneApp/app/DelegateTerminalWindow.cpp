/*
 * Adapts the delegate's view of a window to a real TerminalWindow and its workspaces view. Calls
 * from the delegate go down to `window_` or `workspaces_`; window events come back up through the
 * nested Window class, which reaches face and delegate by weak pointers, and view events come back
 * through the callbacks that connect() installs. Between the two sides, record() turns a view's
 * workspace into the delegate's record and workspaceOf() finds the way back. The list of open
 * windows and the last key window are shared by all faces; make() adds to the list and
 * windowWillClose() takes away.
 */
#include "OrvaneApp/app/DelegateTerminalWindow.h"

#include <algorithm>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/AppEnvironment.h"
#include "OrvaneApp/app/DelegateCanvasView.h"
#include "OrvaneApp/app/ShortcutMenuShortcuts.h"
#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/settings/model/ShortcutChord.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/Pane.h"
#include "OrvaneApp/ui/PaneMenu.h"
#include "OrvaneApp/ui/TextPromptAlert.h"
#include "OrvaneApp/ui/WindowSettings.h"
#include "OrvaneApp/window/DesktopWindowChrome.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/WindowSidebarView.h"
#include "OrvaneApp/window/WorkspaceOverviewRules.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/TextField.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

namespace {

// Every open terminal window's face, oldest first, and the last key one.
std::vector<std::weak_ptr<DelegateTerminalWindow>>& openWindows() {
  // The entries are weak, so being listed does not keep a window alive. Readers lock each entry
  // and skip the ones that have expired.
  static std::vector<std::weak_ptr<DelegateTerminalWindow>> windows;
  return windows;
}
std::weak_ptr<DelegateTerminalWindow>& lastKey() {
  // Not cleared when a window resigns key or closes: the weak pointer simply expires with its
  // face, and front() checks for that.
  static std::weak_ptr<DelegateTerminalWindow> window;
  return window;
}

TerminalSession::Frame sessionFrameOf(platform::Rect rect) {
  return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}
platform::Rect rectOf(const TerminalSession::Frame& frame) {
  return platform::makeRect(frame.x, frame.y, frame.width, frame.height);
}

// Null both for a null canvas and for a canvas of another kind, so callers test the result before
// they use it.
TerminalCanvasView* terminalCanvas(WorkspaceCanvas* canvas) { return dynamic_cast<TerminalCanvasView*>(canvas); }

}  // namespace

// The application's terminal window: what happens to it reaches the
// delegate as its window-delegate events. A handle the automation
// controller holds may keep it a moment longer than its face.
class DelegateTerminalWindow::Window final : public TerminalWindow {
 public:
  // The face is taken weakly because the face owns this window through `window_`; a strong pointer
  // back would form a cycle and neither would be freed.
  Window(platform::Rect contentRect, WindowSettings settings, plinket_app_t app,
         std::weak_ptr<DelegateTerminalWindow> face)
      : TerminalWindow(contentRect, std::move(settings), app,
                       std::make_shared<DesktopWindowChrome>(app, AppEnvironment::current().defaults)),
        face_(std::move(face)) {
    // Capturing `this` is enough here, since the callback is stored in the window it points to.
    onMove = [this] { tell([](AppDelegate& delegate, DelegateTerminalWindow& face) { delegate.windowDidMove(face); }); };
    onResize = [this] {
      tell([](AppDelegate& delegate, DelegateTerminalWindow& face) { delegate.windowDidResize(face); });
    };
  }

  std::shared_ptr<DelegateTerminalWindow> face() const { return face_.lock(); }

  // If the face or the delegate is gone, tell() does nothing and `close` stays true, so a window
  // without a delegate can still be closed.
  bool windowShouldClose() override {
    bool close = true;
    tell([&](AppDelegate& delegate, DelegateTerminalWindow& face) { close = delegate.windowShouldClose(face); });
    return close;
  }

  void windowWillClose() override {
    // The delegate lets go of the window here; it must outlive this call.
    auto keep = face_.lock();
    // The delegate hears of the closing while this window is still in openWindows(), so it can
    // still be found there during the call.
    tell([](AppDelegate& delegate, DelegateTerminalWindow& face) { delegate.windowWillClose(face); });
    // The empty block exists only for its capture: it holds the face until a later turn of the
    // main queue, after the callers of this method have returned. Without it the face, and the
    // window it owns, could be destroyed while one of the window's own methods is running.
    DispatchQueue::main().async([keep] {});
    // Expired entries go along with this one, so the emptiness test below counts live windows
    // only. That also holds when `keep` is null.
    std::erase_if(openWindows(), [&keep](const auto& weak) {
      auto window = weak.lock();
      return !window || window == keep;
    });
    // With no Dock to quit from, the last terminal window takes the
    // application with it; its terminals are gone, so there is nothing
    // left to ask about.
    if (openWindows().empty() && platform::Application::shared().isRunning()) {
      // The list is tested again inside the block because a window may open between now and then;
      // if one did, the application stays.
      DispatchQueue::main().async([] {
        if (openWindows().empty()) platform::Application::shared().terminateWithoutAsking();
      });
    }
  }

  void windowDidBecomeKey() override {
    TerminalWindow::windowDidBecomeKey();
    // Set before the delegate is told, so front() already answers with this window while the
    // delegate handles the event.
    lastKey() = face_;
    tell([](AppDelegate& delegate, DelegateTerminalWindow& face) {
      // Passes a shared pointer where the other events pass a reference, so the delegate can hold
      // on to the window that became key.
      delegate.windowDidBecomeKey(face.shared_from_this());
    });
  }

  // `lastKey()` is left as it is, so front() goes on returning this window while no terminal
  // window is key.
  void windowDidResignKey() override {
    TerminalWindow::windowDidResignKey();
    tell([](AppDelegate& delegate, DelegateTerminalWindow& face) { delegate.windowDidResignKey(face); });
  }

  void windowDidEnterFullScreen() override {
    TerminalWindow::windowDidEnterFullScreen();
    tell([](AppDelegate& delegate, DelegateTerminalWindow& face) { delegate.windowDidEnterFullScreen(face); });
  }

  void windowDidExitFullScreen() override {
    TerminalWindow::windowDidExitFullScreen();
    tell([](AppDelegate& delegate, DelegateTerminalWindow& face) { delegate.windowDidExitFullScreen(face); });
  }

  // A change of backing properties, such as the scale factor, reaches the delegate as a change of
  // screen.
  void windowDidChangeBackingProperties() override {
    TerminalWindow::windowDidChangeBackingProperties();
    tell([](AppDelegate& delegate, DelegateTerminalWindow& face) { delegate.windowDidChangeScreen(face); });
  }

 private:
  // Runs `event` while the face and the delegate are both there.
  template <class Event>
  void tell(Event event) const {
    // The two locked pointers are locals, so face and delegate both stay alive until `event`
    // returns, even if the event drops the last other reference to either. If one is already gone,
    // the event is dropped.
    auto face = face_.lock();
    auto delegate = face ? face->delegate_.lock() : nullptr;
    if (delegate) event(*delegate, *face);
  }

  std::weak_ptr<DelegateTerminalWindow> face_;
};

// The other terminal windows as a workspaces view reaches them: a move of
// a workspace becomes the delegate's, which keeps its records in step.
class DelegateTerminalWindow::Mover final : public WorkspaceMover {
 public:
  explicit Mover(std::weak_ptr<AppDelegate> delegate) : delegate_(std::move(delegate)) {}

  // The pointers are borrowed: nothing here keeps the windows alive after the return, so the
  // caller uses them at once and does not store them.
  std::vector<TerminalWindow*> terminalWindows() const override {
    std::vector<TerminalWindow*> windows;
    for (const auto& weak : openWindows()) {
      if (auto face = weak.lock()) windows.push_back(face->window_.get());
    }
    return windows;
  }

  // Finds the source window by looking for the workspace in every open window, then hands the
  // delegate records instead of view objects. A null `to` is allowed and reaches the delegate as a
  // null target, together with `at`.
  bool moveWorkspace(const std::shared_ptr<TerminalWorkspace>& workspace, TerminalWindow* to,
                     const std::shared_ptr<TerminalWorkspace>& before, std::optional<platform::Point> at) override {
    auto delegate = delegate_.lock();
    if (!delegate || !workspace) return false;
    std::shared_ptr<DelegateTerminalWindow> source;
    for (const auto& weak : openWindows()) {
      auto face = weak.lock();
      if (!face) continue;
      const auto& all = face->workspaces_->workspaces();
      if (std::find(all.begin(), all.end(), workspace) != all.end()) source = face;
    }
    const auto target = to != nullptr ? DelegateTerminalWindow::of(to) : nullptr;
    // Refuses a workspace that no open window holds, and a destination that was given but has no
    // face. Only a missing destination counts as "no target".
    if (!source || (to != nullptr && !target)) return false;
    // The anchor is a record of the target window, since that is where the workspace will be
    // placed. Without a target or a `before` it is null.
    const auto anchor = target && before ? target->record(before) : nullptr;
    return delegate->moveWorkspace(source->record(workspace), target.get(), anchor, at);
  }

 private:
  std::weak_ptr<AppDelegate> delegate_;
};

namespace {

// The overview's titles of panes, as the panes give them.
class PaneTitles final : public WorkspacePaneDescriber {
 public:
  // Tries the canvas's terminal pane first, then the general Pane; a view that is neither gets an
  // empty title.
  std::string paneTitle(const platform::View& pane) const override {
    if (const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(&pane)) return terminal->paneTitle();
    if (const auto* other = dynamic_cast<const Pane*>(&pane)) return other->paneTitle();
    return {};
  }
  WorkspaceSidebarStatus paneStatus(const OverviewPane&) const override { return {}; }
};

}  // namespace

std::shared_ptr<DelegateTerminalWindow> DelegateTerminalWindow::make(platform::Rect contentRect,
                                                                     const WindowSettings& settings,
                                                                     plinket_app_t app,
                                                                     std::weak_ptr<AppDelegate> delegate) {
  // Uses `new` because the constructor is private, which std::make_shared could not reach.
  auto face = std::shared_ptr<DelegateTerminalWindow>(new DelegateTerminalWindow());
  // Must come before the shortcut closures and the Mover below, as each of them copies `delegate_`
  // when it is created.
  face->delegate_ = std::move(delegate);
  face->window_ = std::make_shared<Window>(contentRect, settings, app, face);
  auto sidebar = WindowSidebarView::make();
  // The view fills the content area, so only the size is taken over: a content rect at (100, 50)
  // of 800 by 600 gives a view at (0, 0) of 800 by 600. The view is built with the sidebar, and
  // the sidebar is attached to the view afterwards, because each needs the other.
  face->workspaces_ = TerminalWorkspacesView::make({{0, 0}, contentRect.size}, sidebar);
  sidebar->attach(face->workspaces_);
  // The first of the action's chords that a menu can show.
  sidebar->setShortcuts([weak = face->delegate_](std::string_view action) -> std::optional<ContextMenu::Shortcut> {
    auto delegate = weak.lock();
    if (!delegate || !delegate->shortcuts()) return std::nullopt;
    for (const MenuChord& chord : delegate->shortcuts()->bindings(action)) {
      // A chord with the function modifier is passed over, not treated as the end of the search:
      // if the first binding has it and the second does not, the second is returned. If all have
      // it, the action gets no shortcut.
      if ((chord.modifiers & kMenuFunction) == 0)
        return ContextMenu::Shortcut{chord.menuKey, shortcutEventModifiers(chord.modifiers)};
    }
    return std::nullopt;
  });
  // The closure reads the delegate's terminal settings each time it is called, so it gives the
  // shortcuts of that moment. With no delegate or no shortcuts set it falls back to a default
  // ShortcutSettings.
  sidebar->setChords(PaneMenu::chords([weak = face->delegate_] {
    const auto delegate = weak.lock();
    const auto& shortcuts = delegate ? delegate->terminalSettings().shortcuts : nullptr;
    return shortcuts ? *shortcuts : ShortcutSettings();
  }));
  face->mover_ = std::make_shared<Mover>(face->delegate_);
  face->workspaces_->mover = face->mover_;
  face->workspaces_->copyToPasteboard = [](const std::string& text) {
    // Without a pasteboard in the environment the copy is dropped silently.
    if (const auto& pasteboard = AppEnvironment::current().pasteboard) pasteboard->write({{"text/plain", text}});
  };
  // One object serves as both draft rules and planner, so the two roles share whatever state it
  // holds.
  auto rules = std::make_shared<ArrangeDraftRules>();
  face->workspaces_->draftRules = rules;
  face->workspaces_->planner = rules;
  face->workspaces_->gridLayout = overviewGridLayout();
  face->workspaces_->gridNeighbor = overviewGridNeighbor();
  face->workspaces_->describer = std::make_shared<PaneTitles>();
  face->window_->setContentView(face->workspaces_);
  face->window_->enableWorkspaceLayout();
  face->window_->setTitle("Orvane");
  face->window_->setShowsMainMenu(true);
  // Has to wait until a shared pointer owns the face and both `window_` and `workspaces_` exist:
  // connect() calls weak_from_this(), which would give an empty pointer inside the constructor.
  face->connect();
  // Listed last, so a face found through openWindows() is fully built. Appending keeps the list in
  // order of opening, which front() relies on.
  openWindows().push_back(face);
  return face;
}

DelegateTerminalWindow::~DelegateTerminalWindow() = default;

TerminalWindow& DelegateTerminalWindow::window() const { return *window_; }

void DelegateTerminalWindow::connect() {
  // The callbacks below are stored in objects that this face owns, so they hold it weakly; a
  // strong capture would keep the face alive for good.
  std::weak_ptr<DelegateTerminalWindow> weak = weak_from_this();
  window_->onShortcut = [weak](const platform::KeyEvent& key) {
    auto self = weak.lock();
    if (!self || !self->onMenuShortcut) return false;
    // ShortcutChord reads a whole event, so the key is wrapped in a key-down event first. Without
    // a handler, without a chord, or when the handler declines, the result is false.
    platform::Event event;
    event.type = platform::EventType::keyDown;
    event.key = key;
    const auto chord = ShortcutChord::fromEvent(event, self->window_->inputMethod());
    return chord && self->onMenuShortcut(shortcutMenuChord(*chord), true);
  };
  window_->onAppearanceChange = [weak] {
    if (auto self = weak.lock(); self && self->onAppearanceChange) self->onAppearanceChange();
  };
  workspaces_->onChange = [weak] {
    if (auto self = weak.lock(); self && self->onWorkspacesChange) self->onWorkspacesChange();
  };
  workspaces_->onWorkspaceActivity = [weak](const std::string& kind, const std::shared_ptr<TerminalWorkspace>& ws) {
    // Handlers are given the delegate's record, never the view's workspace. record() also
    // refreshes its id, title and canvas, so the handler sees current values.
    if (auto self = weak.lock(); self && self->onWorkspaceActivity) self->onWorkspaceActivity(kind, self->record(ws));
  };
  workspaces_->onArranged = [weak](const std::shared_ptr<TerminalWorkspace>& ws) {
    if (auto self = weak.lock(); self && self->onWorkspaceArranged) self->onWorkspaceArranged(self->record(ws));
  };
  workspaces_->onClose = [weak](const std::shared_ptr<TerminalWorkspace>& ws) {
    if (auto self = weak.lock(); self && self->onWorkspaceClose) self->onWorkspaceClose(self->record(ws));
  };
  workspaces_->promptForText = [weak](const std::string& message, const std::string& text, const std::string& action,
                                      std::function<void(std::optional<std::string>)> done) {
    auto self = weak.lock();
    // The asker is answered even when the face is gone: nullopt stands for no text, and `done` is
    // not left waiting.
    if (!self) return done(std::nullopt);
    TextPromptAlert::textPrompt(message, std::nullopt, text, action).beginSheet(*self->window_, std::move(done));
  };
}

// Here `Window` is the nested class, so the cast succeeds only for windows built by make(). The
// result is also null for a null argument and for a window that has outlived its face.
std::shared_ptr<DelegateTerminalWindow> DelegateTerminalWindow::of(const platform::Window* window) {
  auto* terminal = dynamic_cast<const Window*>(window);
  return terminal != nullptr ? terminal->face() : nullptr;
}

std::shared_ptr<DelegateTerminalWindow> DelegateTerminalWindow::front() {
  // The last key window is preferred without asking whether it is visible; visibility matters only
  // in the search below.
  if (auto key = lastKey().lock()) return key;
  // Searches from the newest window to the oldest. If A, B and C were opened in that order, none
  // was key and C is hidden, the answer is B.
  for (auto it = openWindows().rbegin(); it != openWindows().rend(); ++it) {
    if (auto window = it->lock(); window && window->isVisible()) return window;
  }
  return nullptr;
}

void DelegateTerminalWindow::performClose() { window_->performClose(); }

std::vector<std::shared_ptr<DelegateTerminal>> DelegateTerminalWindow::terminalViews() const {
  std::vector<std::shared_ptr<DelegateTerminal>> terminals;
  for (const auto& view : workspaces_->terminals()) {
    // A terminal without a delegate face is left out, so the result can be shorter than the view's
    // own list.
    if (auto face = terminalFace(view.get())) terminals.push_back(std::move(face));
  }
  return terminals;
}

std::shared_ptr<DelegatePane> DelegateTerminalWindow::focusedDelegatePane() const {
  return paneFace(window_->focusedPane().get());
}

std::shared_ptr<DelegateCanvas> DelegateTerminalWindow::activeDelegateCanvas() const {
  TerminalCanvasView* canvas = terminalCanvas(window_->activeCanvas());
  return canvas != nullptr ? DelegateCanvasView::of(*canvas) : nullptr;
}

bool DelegateTerminalWindow::isVisible() const { return window_->isVisible(); }
void DelegateTerminalWindow::makeKeyAndOrderFront() { window_->makeKeyAndOrderFront(); }

std::shared_ptr<DelegatePane> DelegateTerminalWindow::adjacentDelegatePane(DelegatePane& from, DelegateCanvas* canvas,
                                                                   plinket_action_goto_split_e direction,
                                                                   bool cycling) {
  // A pane that has no view gives the search no place to start, so the answer is no pane.
  platform::View* view = paneView(from);
  if (view == nullptr) return nullptr;
  const WorkspaceCanvas* in = canvas != nullptr ? &DelegateCanvasView::canvasOf(*canvas) : nullptr;
  return paneFace(window_->adjacentPane(*view, in, direction, cycling).get());
}

std::shared_ptr<DelegateWorkspace> DelegateTerminalWindow::record(
    const std::shared_ptr<TerminalWorkspace>& workspace) const {
  if (!workspace) return nullptr;
  // Records are keyed by the workspace's address, so asking again for the same workspace gives the
  // same record object and the delegate can compare records by pointer. The lookup adds an empty
  // slot, filled on the next line.
  auto& record = records_[workspace.get()];
  if (!record) record = std::make_shared<DelegateWorkspace>();
  // Copied afresh on every call, from the workspace to the record. A value written only into the
  // record is overwritten here; a lasting change has to go through the workspace.
  record->id = workspace->id;
  record->title = workspace->title;
  TerminalCanvasView* canvas = terminalCanvas(workspace->canvas().get());
  record->canvas = canvas != nullptr ? DelegateCanvasView::of(*canvas) : nullptr;
  return record;
}

std::shared_ptr<TerminalWorkspace> DelegateTerminalWindow::workspaceOf(
    const std::shared_ptr<DelegateWorkspace>& record) const {
  if (!record) return nullptr;
  // Matches by id and not through `records_`, so a record object this window did not make still
  // finds its workspace if the ids are equal. The first match wins.
  for (const auto& workspace : workspaces_->workspaces()) {
    if (workspace->id == record->id) return workspace;
  }
  return nullptr;
}

std::optional<std::vector<WorkspaceFacts>> DelegateTerminalWindow::workspaces() const {
  std::vector<WorkspaceFacts> facts;
  const auto& list = workspaces_->workspaces();
  for (size_t i = 0; i < list.size(); ++i) {
    WorkspaceFacts fact;
    // An id that does not parse becomes a default Uuid, so the workspace is still reported.
    fact.id = Uuid::parse(list[i]->id).value_or(Uuid{});
    fact.title = list[i]->title;
    fact.displayName = list[i]->displayName(i);
    fact.canvas = record(list[i])->canvas;
    fact.selected = i == workspaces_->selectedIndex();
    fact.sidebarCollapsed = list[i]->sidebarCollapsed;
    facts.push_back(std::move(fact));
  }
  return facts;
}

const std::optional<std::string>& DelegateTerminalWindow::windowName() const { return window_->windowName(); }
void DelegateTerminalWindow::setWindowName(std::optional<std::string> name) { window_->setWindowName(std::move(name)); }

// The session keeps the rectangle of the content area, not that of the window with its frame.
TerminalSession::Frame DelegateTerminalWindow::frame() const { return sessionFrameOf(window_->contentRect()); }

void DelegateTerminalWindow::setFrame(const TerminalSession::Frame& frame) {
  const platform::Rect rect = rectOf(frame);
  window_->setContentSize(rect.size);
  window_->setFrameOrigin(rect.origin);
}

bool DelegateTerminalWindow::inFullScreen() const {
  // Also true while the window is on its way into or out of full screen, which isFullScreen()
  // alone does not cover.
  return window_->isFullScreen() || window_->isChangingFullscreen;
}

std::optional<TerminalSession::Frame> DelegateTerminalWindow::sessionFrame() const {
  // This is a remembered rectangle, separate from the live one that frame() gives. It is absent
  // until one is set, and setSessionFrame() stores it without moving the window.
  if (!window_->sessionFrame) return std::nullopt;
  return sessionFrameOf(*window_->sessionFrame);
}

void DelegateTerminalWindow::setSessionFrame(const TerminalSession::Frame& frame) {
  window_->sessionFrame = rectOf(frame);
}

void DelegateTerminalWindow::centerContent() {
  const auto screen = window_->screenVisibleFrame();
  if (!screen) return;
  const platform::Size size = window_->contentRect().size;
  // Half of the spare room goes on each side: on a screen at (0, 0) of 1440 by 900, content of 800
  // by 600 lands at (320, 150). With no known screen the window stays where it is.
  window_->setContentOrigin({screen->origin.x + (screen->size.width - size.width) / 2,
                             screen->origin.y + (screen->size.height - size.height) / 2});
}

std::optional<std::string> DelegateTerminalWindow::preferences() const { return preferences_.json().dump(); }

void DelegateTerminalWindow::setPreferences(const std::string& preferences) {
  // Parsing runs with exceptions turned off, so malformed text gives a discarded value and does
  // not throw. The preferences change only if decode() returns something.
  const auto json = nlohmann::json::parse(preferences, nullptr, false);
  if (auto decoded = WindowPreferences::decode(json)) setWindowPreferences(*decoded);
}

void DelegateTerminalWindow::orderFront() { window_->orderFront(); }
void DelegateTerminalWindow::focusTerminal() { window_->focusTerminal(); }

void DelegateTerminalWindow::makePaneFirstResponder(DelegatePane& pane) {
  if (platform::View* view = paneView(pane)) window_->makeFirstResponder(view);
}

void DelegateTerminalWindow::showTitle() { window_->showTitle(); }
void DelegateTerminalWindow::selectWorkspace(int64_t index) {
  // The sign is tested before the cast, because -1 as a size_t would be a huge number. With three
  // workspaces 0 to 2 are accepted and anything else is ignored.
  if (index >= 0 && static_cast<size_t>(index) < workspaces_->workspaces().size()) {
    workspaces_->select(static_cast<size_t>(index), false);
  }
}

void DelegateTerminalWindow::setSelectedTitle(std::optional<std::string> title) {
  if (auto selected = workspaces_->selected()) {
    selected->title = std::move(title);
    // The title was written straight into the workspace, so the view has to be told to show it. A
    // nullopt title clears the workspace's own title.
    workspaces_->refresh(true);
  }
}

void DelegateTerminalWindow::setSelectedSidebarCollapsed(bool collapsed) {
  // Only the flag is set; unlike setAllWorkspacesCollapsed(), no refresh follows.
  if (auto selected = workspaces_->selected()) selected->sidebarCollapsed = collapsed;
}

void DelegateTerminalWindow::setSelectedID(const Uuid& id) {
  // Records handed out earlier keep the old id until record() runs again for this workspace; until
  // then workspaceOf() cannot match them to it.
  if (auto selected = workspaces_->selected()) selected->id = id.text();
}

void DelegateTerminalWindow::setWorkspaceTitle(const Uuid& workspace, const std::string& title) {
  const auto& list = workspaces_->workspaces();
  for (size_t i = 0; i < list.size(); ++i) {
    // Compares parsed ids, so two spellings of the same Uuid match, and an id that does not parse
    // matches nothing.
    if (Uuid::parse(list[i]->id) == workspace) workspaces_->setTitle(title, i);
  }
}

void DelegateTerminalWindow::reorderSelected(int64_t before) {
  // A copy, so `list[before]` still names the same workspace while the view changes its own order.
  // With A, B, C and C selected, a `before` of 0 asks for C ahead of A; a value of 3 is out of
  // range and ignored.
  const auto list = workspaces_->workspaces();
  const auto selected = workspaces_->selected();
  if (selected && before >= 0 && static_cast<size_t>(before) < list.size()) workspaces_->reorder(selected, list[before]);
}

bool DelegateTerminalWindow::onScreen() const {
  // Without a known screen there is nothing to be off.
  const auto screen = window_->screenVisibleFrame();
  // Any overlap is enough: content starting at x 1400 on a screen 1440 wide still shows a strip of
  // 40 and counts, if the heights overlap too.
  return !screen || !screen->intersection(window_->contentRect()).isEmpty();
}

void DelegateTerminalWindow::replaceSelected(std::shared_ptr<DelegateCanvas> canvas) {
  if (!canvas) return;
  TerminalCanvasView& view = DelegateCanvasView::canvasOf(*canvas);
  // shared_from_this() joins the view's existing ownership. Making a new shared pointer from the
  // reference would delete the view twice.
  workspaces_->replaceSelected(std::static_pointer_cast<WorkspaceCanvas>(view.shared_from_this()));
}

std::shared_ptr<DelegatePane> DelegateTerminalWindow::focusedDelegatePreview() const {
  return paneFace(window_->focusedPreview().get());
}

std::vector<std::shared_ptr<DelegatePane>> DelegateTerminalWindow::previews() const {
  std::vector<std::shared_ptr<DelegatePane>> previews;
  for (const auto& view : workspaces_->previews()) {
    if (auto face = paneFace(view.get())) previews.push_back(std::move(face));
  }
  return previews;
}

platform::Rect DelegateTerminalWindow::contentBounds() const {
  const platform::View* content = window_->contentView();
  // Without a content view the bounds are made from the content rect, moved to (0, 0) so that both
  // cases start from the window's own corner.
  return content != nullptr ? content->bounds() : platform::Rect{{0, 0}, window_->contentRect().size};
}

bool DelegateTerminalWindow::isKey() const { return window_->isKeyWindow(); }
bool DelegateTerminalWindow::isFullScreen() const { return window_->isFullScreen(); }
// The alert count belongs to the whole application, so an alert shown elsewhere also counts as a
// sheet here.
bool DelegateTerminalWindow::sheetShown() const { return window_->hasSheet || platform::Alert::shownCount() > 0; }
bool DelegateTerminalWindow::isMiniaturized() const { return window_->isMiniaturized(); }
void DelegateTerminalWindow::deminiaturize() { window_->deminiaturize(); }
void DelegateTerminalWindow::close() { window_->close(); }

void DelegateTerminalWindow::cascadeTopLeft(platform::Point from) {
  // The desktop may not let windows place themselves; the model keeps
  // the cascade where it can.
  constexpr double kCascade = 22;
  const platform::Size size = window_->contentRect().size;
  // Y grows upwards and the origin is the bottom left corner, so the height is subtracted as well.
  // From a top left of (100, 700) with content 400 high, the origin is (122, 278) and the new top
  // is 678, a step of 22 down and 22 right.
  window_->setContentOrigin({from.x + kCascade, from.y - kCascade - size.height});
}

void DelegateTerminalWindow::placeTopLeft(platform::Point at) {
  // Turns a top left corner into a bottom left origin: (100, 700) with content 400 high gives
  // (100, 300).
  window_->setContentOrigin({at.x, at.y - window_->contentRect().size.height});
}

bool DelegateTerminalWindow::restoreGeometry() { return window_->restoreGeometry(); }
void DelegateTerminalWindow::saveFrame() { window_->saveFrame(); }

void DelegateTerminalWindow::fitWindow(DelegateTerminal& to) {
  // The first terminal's measured size makes the window's content.
  const platform::Size wanted = to.measuredTerminalSize(80);
  // Written as "not greater than zero" so that a NaN is turned away along with zero and negative
  // sizes.
  if (!(wanted.width > 0) || !(wanted.height > 0)) return;
  // With an active canvas, its viewport is the part the terminal can fill; otherwise the whole
  // content area is.
  const platform::Rect viewport = activeDelegateCanvas() ? activeDelegateCanvas()->viewport() : contentBounds();
  const platform::Size content = window_->contentRect().size;
  // Content minus viewport is what surrounds the terminal, and the wanted size is added to it.
  // Content of 900 by 600 with a viewport of 700 by 560 and a wanted 640 by 400 gives 840 by 440.
  // The result is never below 200 by 150.
  window_->setContentSize({std::max(content.width + wanted.width - viewport.size.width, 200.0),
                           std::max(content.height + wanted.height - viewport.size.height, 150.0)});
}

void DelegateTerminalWindow::applyAppearance() { window_->applyAppearance(); }
void DelegateTerminalWindow::reapplySettings() { window_->reapplySettings(); }
void DelegateTerminalWindow::toggleFullScreen() { window_->toggleFullScreen(); }
std::optional<double> DelegateTerminalWindow::backingScale() const { return window_->backingScaleFactor(); }

void DelegateTerminalWindow::setChrome(double opacity, double tint, std::optional<std::string> tintSource) {
  window_->chromeOpacity = opacity;
  window_->chromeTint = tint;
  // A source that gives no colour ends up the same as no source at all: the window's tint source
  // is cleared, not left at its previous value.
  const auto rgb = tintSource ? ChromeColor::rgb(*tintSource) : std::nullopt;
  window_->chromeTintSource = rgb ? std::optional(WindowRGB{rgb->red, rgb->green, rgb->blue}) : std::nullopt;
}

void DelegateTerminalWindow::setWorkspaceHostNeedsLayout() { workspaces_->setNeedsLayout(); }

void DelegateTerminalWindow::setWindowPreferences(const WindowPreferences& preferences) {
  // Compared before the assignment below, which overwrites the old value.
  const bool changed = preferences != preferences_;
  preferences_ = preferences;
  for (const auto& workspace : workspaces_->workspaces()) {
    // Done even when nothing changed, so a canvas that joined with other preferences is brought
    // into line.
    if (auto canvas = record(workspace)->canvas) canvas->setPreferences(preferences);
  }
  // Called last, when window and canvases already agree. A handler that sets the same preferences
  // again does not cause another call, since nothing differs then.
  if (changed && onPreferencesChange) onPreferencesChange(preferences_);
}

void DelegateTerminalWindow::promptForText(const std::string& message, const std::string& detail,
                                           const std::string& text, const std::string& action,
                                           std::function<void(std::optional<std::string>)> done) {
  TextPromptAlert::textPrompt(message, detail.empty() ? std::nullopt : std::optional(detail), text, action)
      .beginSheet(*window_, std::move(done));
}

DelegateWindow::ResponderFacts DelegateTerminalWindow::firstResponderFacts() const {
  ResponderFacts r;
  auto* view = dynamic_cast<platform::View*>(window_->firstResponder());
  // When the first responder is not a view, all facts keep their defaults.
  if (view == nullptr) return r;
  r.isView = true;
  r.inThisWindow = view->window() == window_.get();
  r.hidden = view->isHiddenOrHasHiddenAncestor();
  if (auto* terminal = dynamic_cast<TerminalView*>(view)) {
    // Settled before `isTextView` below, which leaves terminals out even when they accept text
    // input.
    r.isTerminal = true;
    r.hasSurface = terminal->surface() != nullptr;
  }
  // A text field's own editor, as AppKit's field editor is a text view.
  r.isTextView = (dynamic_cast<platform::TextInputClient*>(view) != nullptr && !r.isTerminal) ||
                 dynamic_cast<platform::TextField*>(view) != nullptr;
  if (const auto preview = window_->focusedPreview()) r.inFocusedPreview = view->isDescendantOf(*preview);
  return r;
}

// A text field undoes with its own widget's history; nothing else of the
// window (a preview's page among them) offers an undo here.
bool DelegateTerminalWindow::responderCanUndo() const {
  const auto* field = dynamic_cast<const platform::TextField*>(window_->firstResponder());
  return field != nullptr && field->canUndo();
}

void DelegateTerminalWindow::responderUndo() {
  if (auto* field = dynamic_cast<platform::TextField*>(window_->firstResponder())) field->undo();
}

bool DelegateTerminalWindow::removeDelegatePane(DelegatePane& pane) {
  platform::View* view = paneView(pane);
  // False both when the pane has no view and when the window did not remove it.
  return view != nullptr && window_->removePane(*view);
}

void DelegateTerminalWindow::updateTerminalOcclusion() { window_->updateTerminalOcclusion(); }

// Builds the list in the view's order, then prunes. Pruning matters because the keys are bare
// addresses: a new workspace allocated where a freed one stood would otherwise inherit the old
// record.
std::vector<std::shared_ptr<DelegateWorkspace>> DelegateTerminalWindow::workspaceList() const {
  std::vector<std::shared_ptr<DelegateWorkspace>> list;
  for (const auto& workspace : workspaces_->workspaces()) list.push_back(record(workspace));
  // Records of workspaces that left the window are forgotten.
  std::erase_if(records_, [this](const auto& entry) {
    const auto& all = workspaces_->workspaces();
    // Only addresses are compared; the key is not dereferenced, as its workspace may no longer
    // exist.
    return std::none_of(all.begin(), all.end(), [&](const auto& w) { return w.get() == entry.first; });
  });
  return list;
}

size_t DelegateTerminalWindow::selectedIndex() const { return workspaces_->selectedIndex(); }

std::shared_ptr<DelegateWorkspace> DelegateTerminalWindow::appendWorkspace(std::shared_ptr<DelegateCanvas> canvas) {
  if (!canvas) return nullptr;
  TerminalCanvasView& view = DelegateCanvasView::canvasOf(*canvas);
  // Applied before the canvas is added, so it joins the window with the window's preferences
  // already set.
  canvas->setPreferences(preferences_);
  workspaces_->append(std::static_pointer_cast<WorkspaceCanvas>(view.shared_from_this()));
  // Relies on append() having put the new workspace at the end of the list.
  return record(workspaces_->workspaces().back());
}

void DelegateTerminalWindow::removeWorkspace(const std::shared_ptr<DelegateWorkspace>& record) {
  auto workspace = workspaceOf(record);
  if (!workspace) return;
  // Terminals and previews are ended while the workspace is still in the view. This is what sets
  // removal apart from detachWorkspace(), which leaves the canvas running so that another window
  // can take it.
  workspace->canvas()->shutdownTerminals();
  workspace->canvas()->closePreviews();
  workspaces_->remove(workspace);
  records_.erase(workspace.get());
}

void DelegateTerminalWindow::detachWorkspace(const std::shared_ptr<DelegateWorkspace>& record) {
  auto workspace = workspaceOf(record);
  if (!workspace) return;
  workspaces_->detach(workspace);
  // The local shared pointer keeps the workspace alive up to here, so its address is still a valid
  // key to erase.
  records_.erase(workspace.get());
}

void DelegateTerminalWindow::insertWorkspace(const std::shared_ptr<DelegateWorkspace>& record,
                                             const std::shared_ptr<DelegateWorkspace>& before) {
  if (!record || !record->canvas) return;
  TerminalCanvasView& view = DelegateCanvasView::canvasOf(*record->canvas);
  // A new workspace is built around the record's canvas, so the canvas and its panes carry on
  // while the workspace object belongs to this window. The id is copied before the insertion so
  // that lookups by id work from the start.
  auto workspace = std::make_shared<TerminalWorkspace>(
      std::static_pointer_cast<WorkspaceCanvas>(view.shared_from_this()), record->title);
  workspace->id = record->id;
  workspaces_->insert(workspace, workspaceOf(before));
  // Keeps the caller's record as the one record() returns for this workspace, replacing any that a
  // callback made during the insertion.
  records_[workspace.get()] = record;
}

bool DelegateTerminalWindow::reorderWorkspace(const std::shared_ptr<DelegateWorkspace>& record,
                                              const std::shared_ptr<DelegateWorkspace>& before) {
  auto workspace = workspaceOf(record);
  // False if this window has no workspace with the record's id. A `before` that is not found is
  // passed on as null.
  return workspace && workspaces_->reorder(workspace, workspaceOf(before));
}

void DelegateTerminalWindow::renameWorkspace(size_t index) { workspaces_->rename(index); }
void DelegateTerminalWindow::refreshWorkspaces(bool updatingControls) { workspaces_->refresh(updatingControls); }

void DelegateTerminalWindow::setAllWorkspacesCollapsed(bool collapsed) {
  // The flags are set directly and the view is refreshed once at the end, not once per workspace.
  for (const auto& workspace : workspaces_->workspaces()) workspace->sidebarCollapsed = collapsed;
  workspaces_->refresh(true);
}

void DelegateTerminalWindow::endOverview() { workspaces_->endOverview(); }
void DelegateTerminalWindow::dismissOverview() { workspaces_->dismissOverview(true, nullptr, false); }
void DelegateTerminalWindow::scheduleActivityRefresh() { workspaces_->scheduleActivityRefresh(); }

}  // namespace orvane
