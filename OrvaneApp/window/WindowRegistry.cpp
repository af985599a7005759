/*
 * Answers questions about the open windows by walking one list of shared handles, and pushes
 * settings and focus changes out along the same walk. Nothing is indexed or cached, so a lookup
 * costs a pass over the windows and sees them as they are at that moment. Windows are told apart
 * by address, and the add method keeps the list free of nulls and duplicates, which the loops rely
 * on when they dereference entries. Focus passes can be asked for many times and are merged into
 * one on the main queue.
 */
#include "OrvaneApp/window/WindowRegistry.h"

#include <algorithm>

#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchQueue;

// A terminal is answered from its own identifier alone, without falling through to the later
// sources. Other panes are asked for their facts first and for their saved form only when they
// have none, and of the saved forms only a preview yields an identifier.
std::optional<SessionUUID> sessionPaneID(const DelegatePane& pane) {
  if (auto* terminal = const_cast<DelegatePane&>(pane).asTerminal())
    return SessionUUID::parse(terminal->terminalID().text());
  if (const auto facts = pane.facts()) return sessionUUID(facts->id);
  if (const auto saved = pane.savedPane()) {
    if (const auto* preview = saved->preview()) return preview->id;
  }
  return std::nullopt;
}

void WindowRegistry::add(Window window) {
  if (window && !terminalWindow(window.get())) windows_.push_back(std::move(window));
}

// This releases the list's own handle, so a caller that goes on using the window must hold another
// one.
bool WindowRegistry::remove(const TerminalWindow& window) {
  return std::erase_if(windows_, [&](const Window& w) { return w.get() == &window; }) > 0;
}

// The pointer is only compared, not dereferenced, and a match gives back the owning handle from
// the list.
WindowRegistry::Window WindowRegistry::terminalWindow(const TerminalWindow* window) const {
  if (window == nullptr) return nullptr;
  for (const auto& w : windows_)
    if (w.get() == window) return w;
  return nullptr;
}

// The position counts from 0, while the window number in the records counts from 1.
std::optional<size_t> WindowRegistry::position(const TerminalWindow& window) const {
  for (size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].get() == &window) return i;
  return std::nullopt;
}

// Each of the first three candidates goes through terminalWindow, so a key or main window that is
// not in the list, or a last key window that has since been removed, is passed over instead of
// being returned.
WindowRegistry::Window WindowRegistry::activeTerminalWindow() const {
  if (auto w = terminalWindow(keyWindow ? keyWindow().get() : nullptr)) return w;
  if (auto w = terminalWindow(mainWindow ? mainWindow().get() : nullptr)) return w;
  if (auto w = terminalWindow(lastKey_.lock().get())) return w;
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->isVisible()) return *it;
  return windows_.empty() ? nullptr : windows_.back();
}

std::vector<std::shared_ptr<TerminalView>> WindowRegistry::terminalViews() const {
  std::vector<std::shared_ptr<TerminalView>> views;
  // The handles are moved out, which suits a vector built for the caller; with a reference to a
  // window's own list the move would empty it.
  for (const auto& window : windows_)
    for (auto& view : window->terminalViews()) views.push_back(std::move(view));
  return views;
}

bool WindowRegistry::anySurface() const {
  const auto views = terminalViews();
  return std::any_of(views.begin(), views.end(), [](const auto& view) { return view->surface() != nullptr; });
}

std::vector<std::shared_ptr<DelegatePane>> WindowRegistry::previews() const {
  std::vector<std::shared_ptr<DelegatePane>> all;
  for (const auto& window : windows_)
    for (auto& preview : window->previews()) all.push_back(std::move(preview));
  return all;
}

// Each pair shares ownership of its window, so the window stays alive as long as the caller keeps
// the result. Windows that have no workspace list are left out.
std::vector<WindowWorkspace> WindowRegistry::workspaces() const {
  std::vector<WindowWorkspace> pairs;
  for (const auto& window : windows_) {
    const auto workspaces = window->workspaces();
    if (!workspaces) continue;
    for (const auto& workspace : *workspaces) pairs.push_back({window, workspace});
  }
  return pairs;
}

// The identifier is kept as text by the view, so it is parsed for each comparison and matched as a
// value, not by spelling.
std::shared_ptr<TerminalView> WindowRegistry::terminal(const Uuid& id) const {
  for (const auto& window : windows_)
    for (auto& view : window->terminalViews())
      if (view && TerminalID::uuid(view->terminalID().text()) == id) return view;
  return nullptr;
}

std::shared_ptr<TerminalView> WindowRegistry::liveTerminal(const Uuid& id) const {
  auto view = terminal(id);
  return view && view->surface() != nullptr ? view : nullptr;
}

// Previews without facts cannot be matched and are skipped.
std::shared_ptr<DelegatePane> WindowRegistry::preview(const Uuid& id) const {
  for (auto& candidate : previews()) {
    const auto facts = candidate->facts();
    if (facts && facts->id == id) return candidate;
  }
  return nullptr;
}

std::shared_ptr<DelegatePane> WindowRegistry::pane(const Uuid& id) const {
  if (auto view = terminal(id)) return view;
  return preview(id);
}

std::shared_ptr<TerminalView> WindowRegistry::aliasedTerminal(std::string_view alias) const {
  for (const auto& view : terminalViews())
    if (auto own = view->alias(); own && TerminalAlias::equal(*own, alias)) return view;
  return nullptr;
}

std::shared_ptr<DelegatePane> WindowRegistry::aliasedPreview(std::string_view alias) const {
  for (auto& preview : previews())
    if (auto own = preview->alias(); own && TerminalAlias::equal(*own, alias)) return preview;
  return nullptr;
}

WindowRegistry::Window WindowRegistry::windowOf(const TerminalView& view) const {
  for (const auto& window : windows_) {
    const auto views = window->terminalViews();
    if (std::any_of(views.begin(), views.end(), [&](const auto& v) { return v.get() == &view; }))
      return window;
  }
  return nullptr;
}

WindowRegistry::Window WindowRegistry::windowOfSurface(uint64_t surfaceID) const {
  // The surface is checked first because a terminal may be listed before it has one or after it
  // has lost it.
  for (const auto& window : windows_)
    for (const auto& terminal : window->terminalViews())
      if (terminal->surface() != nullptr && plinket_surface_id(terminal->surface()) == surfaceID) return window;
  return nullptr;
}

void WindowRegistry::applySettings(const WindowSettings& settings, bool resize) {
  for (const auto& window : windows_) {
    window->updateSettings(settings);
    for (const auto& view : window->terminalViews()) {
      view->applyZoomFactor();
      if (resize) view->resizeSurface(true);
    }
  }
}

void WindowRegistry::setInactiveDimming(int percent) {
  for (const auto& window : windows_) {
    for (const auto& view : window->terminalViews()) view->setInactiveDimming(percent);
    for (const auto& preview : window->previews()) preview->setInactiveDimming(percent);
  }
}

void WindowRegistry::setNewTerminalColumns(int columns) {
  // Workspaces may have no canvas, so each is checked before the new value is stored.
  for (const auto& window : windows_)
    for (const auto& workspace : window->workspaceList())
      if (workspace->canvas) workspace->canvas->newTerminalColumns = columns;
}

void WindowRegistry::chromeWidthChanged() {
  for (const auto& window : windows_) {
    for (const auto& workspace : window->workspaceList())
      if (workspace->canvas) workspace->canvas->setNeedsLayout();
    window->setWorkspaceHostNeedsLayout();
  }
}

void WindowRegistry::setChrome(double opacity, double tint, const std::optional<std::string>& tintSource) {
  for (const auto& window : windows_) {
    // The values are set before the appearance is applied, so that the second call runs with the
    // new ones.
    window->setChrome(opacity, tint, tintSource);
    window->applyAppearance();
  }
}

void WindowRegistry::setPreviewFontScale(double scale) {
  for (const auto& preview : previews()) preview->setFontScale(scale);
}

namespace {

TerminalRecord recordOf(const DelegatePane& pane, const PaneFacts& facts) {
  TerminalRecord record;
  record.id = facts.id;
  record.kind = std::string(facts.preview ? TerminalRecord::previewKind : TerminalRecord::terminalKind);
  record.alias = pane.alias();
  record.title = facts.title;
  // A preview's record ends here, with its directory, command, agent and forward fields left at
  // their defaults.
  if (facts.preview) {
    record.url = facts.url;
    return record;
  }
  record.workingDirectory = facts.workingDirectory.value_or("");
  record.commandRunning = facts.commandRunning;
  record.remote = facts.remote;
  record.agentChannel = facts.agentChannel;
  for (const auto& forward : facts.forwards) {
    TerminalForward entry;
    entry.remote = forward.target.description();
    entry.localPort = forward.localPort;
    entry.url = TerminalForward::localURL(forward.localPort);
    // Set only when true, so that a forward over a connection of its own leaves the field as it
    // was constructed.
    if (facts.sharedConnection) entry.sharedConnection = true;
    record.forwards.push_back(std::move(entry));
  }
  TerminalRecord::sortForwards(record.forwards);
  return record;
}

}  // namespace

// Walks windows, workspaces and panes in order and builds a full record for each pane that has
// facts, then adds its place and focus.
std::vector<TerminalRecord> WindowRegistry::records() const {
  std::vector<TerminalRecord> records;
  const auto key = keyWindow ? keyWindow() : nullptr;
  int64_t number = 0;
  for (const auto& window : windows_) {
    // Counted before any window is skipped, so numbers match places in the list: with three
    // windows of which the second has no workspaces, the third still reports 3.
    ++number;
    const auto workspaces = window->workspaces();
    if (!workspaces) continue;
    // Without a key window this is false for every entry, as the list holds no null handles, and
    // so no pane is reported as focused.
    const bool windowIsKey = key.get() == window.get();
    const auto windowFocus = window->focusedDelegatePane();
    for (const auto& workspace : *workspaces) {
      if (!workspace.canvas) continue;
      const auto focusedPreview = workspace.canvas->focusedPreview();
      for (const auto& pane : workspace.canvas->paneFaces()) {
        const auto facts = pane ? pane->facts() : std::nullopt;
        if (!facts) continue;
        TerminalRecord record = recordOf(*pane, *facts);
        record.window = number;
        record.workspace = workspace.displayName;
        record.workspaceId = workspace.id;
        // A preview is compared with its own canvas's focused preview and a terminal with the
        // window's focused pane, so the two kinds are judged separately.
        const auto& focusTarget = facts->preview ? focusedPreview : windowFocus;
        record.focused = windowIsKey && workspace.selected && focusTarget == pane;
        // Withholding comes last, so it works on the finished record. An unset filter lets
        // everything through, while a set that is empty withholds every pane.
        if (readable_ && !readable_->contains(facts->key)) record = record.withholding();
        records.push_back(std::move(record));
      }
    }
  }
  return records;
}

void restoreTerminalFocus(TerminalWindow& window) {
  const TerminalWindow::ResponderFacts r = window.firstResponderFacts();
  // All of these must hold for the focus to stay. A responder that is no view fails at once, and
  // the surface matters only when the view is a terminal.
  const bool keeps = r.isView && r.inThisWindow && !r.hidden && (!r.isTerminal || r.hasSurface);
  if (!keeps) window.focusTerminal();
}

std::vector<SessionUUID> sessionPaneIDs(const TerminalCanvasView& canvas) {
  std::vector<SessionUUID> ids;
  for (const auto& pane : canvas.paneFaces()) {
    if (const auto id = pane ? sessionPaneID(*pane) : std::nullopt) ids.push_back(*id);
  }
  return ids;
}

// The first match in window, workspace and pane order wins, whatever the order of the given
// identifiers and however many of them another workspace holds. An empty request matches nothing.
std::optional<WindowWorkspace> WindowRegistry::workspaceHolding(const std::vector<SessionUUID>& panes) const {
  if (panes.empty()) return std::nullopt;
  for (const auto& window : windows_) {
    const auto workspaces = window->workspaces();
    if (!workspaces) continue;
    for (const auto& workspace : *workspaces) {
      if (!workspace.canvas) continue;
      for (const auto& id : sessionPaneIDs(*workspace.canvas)) {
        if (std::find(panes.begin(), panes.end(), id) != panes.end()) return WindowWorkspace{window, workspace};
      }
    }
  }
  return std::nullopt;
}

void WindowRegistry::synchronizeFocus() {
  // A copy is walked so that a call which adds or removes a window cannot invalidate the loop, and
  // so that each window lives until the pass ends.
  const auto windows = windows_;
  for (const auto& window : windows) {
    // The responder is put right before the terminals update their focus, so that they see the
    // final one.
    if (window->isKeyWindow()) restoreTerminalFocus(*window);
    for (const auto& terminal : window->terminalViews()) terminal->updateFocus();
    window->updateTerminalOcclusion();
  }
  if (synchronized) synchronized();
}

void WindowRegistry::scheduleSynchronize() {
  if (synchronizeScheduled_) return;
  synchronizeScheduled_ = true;
  // The registry must be owned by a shared_ptr. Otherwise the weak handle is empty, the pass does
  // nothing and the flag stays set, which blocks every later request.
  DispatchQueue::main().async([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the pass, so that a request made while it runs schedules another instead of
    // being lost.
    self->synchronizeScheduled_ = false;
    self->synchronizeFocus();
  });
}

}  // namespace orvane
