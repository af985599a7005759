// The open terminal windows, in the order they were made, and through them
// their workspaces, canvases, terminals and previews: the one list that
// commands, queries and settings changes walk. A window joins when it is
// made and leaves when it closes; every lookup walks the live windows, so
// nothing here outlives the pane it names. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/TerminalRecord.h"
#include "OrvaneApp/base/Uuid.h"
#include "OrvaneApp/session/TerminalSession.h"
#include "OrvaneApp/window/WindowRecords.h"

namespace orvane {

class DelegatePane;
class TerminalCanvasView;
class TerminalView;
class TerminalWindow;
struct WindowSettings;

// A terminal's or a preview's identifier as the session keeps it; none for
// a pane of another kind.
std::optional<SessionUUID> sessionPaneID(const DelegatePane& pane);
// Focuses the window's terminal when its first responder is gone, hidden,
// in another window or a terminal without a surface.
void restoreTerminalFocus(TerminalWindow& window);
// The session identifiers of a canvas's panes, in the canvas's order.
std::vector<SessionUUID> sessionPaneIDs(const TerminalCanvasView& canvas);

// One workspace of an open window.
struct WindowWorkspace {
  std::shared_ptr<TerminalWindow> window;
  WorkspaceFacts workspace;
};

class WindowRegistry : public std::enable_shared_from_this<WindowRegistry> {
 public:
  using Window = std::shared_ptr<TerminalWindow>;

  // The desktop's key and main windows, which the active window and the
  // records' focus follow; unset, there are none.
  std::function<Window()> keyWindow;
  std::function<Window()> mainWindow;

  const std::vector<Window>& windows() const { return windows_; }
  bool empty() const { return windows_.empty(); }
  size_t size() const { return windows_.size(); }
  void add(Window window);
  // False when the window was not listed.
  bool remove(const TerminalWindow& window);
  // The listed handle of a window; none for a window that is not open.
  Window terminalWindow(const TerminalWindow* window) const;
  std::optional<size_t> position(const TerminalWindow& window) const;
  // The window that became key last, which the active window falls back on.
  void noteKey(const Window& window) { lastKey_ = window; }
  // The key window, else the main one, else the one key last, else the
  // newest visible one, else the newest.
  Window activeTerminalWindow() const;

  // Everything the windows hold, in window order.
  std::vector<std::shared_ptr<TerminalView>> terminalViews() const;
  // Whether any terminal has its engine surface.
  bool anySurface() const;
  std::vector<std::shared_ptr<DelegatePane>> previews() const;
  std::vector<WindowWorkspace> workspaces() const;

  // A terminal by its identifier, with or without its engine surface.
  std::shared_ptr<TerminalView> terminal(const Uuid& id) const;
  // The same, only while it has its engine surface.
  std::shared_ptr<TerminalView> liveTerminal(const Uuid& id) const;
  std::shared_ptr<DelegatePane> preview(const Uuid& id) const;
  // A terminal, else a preview.
  std::shared_ptr<DelegatePane> pane(const Uuid& id) const;
  // The terminal carrying the alias (compared as Unicode text), and the
  // first preview carrying exactly this alias.
  std::shared_ptr<TerminalView> aliasedTerminal(std::string_view alias) const;
  std::shared_ptr<DelegatePane> aliasedPreview(std::string_view alias) const;
  // The window whose terminals include the view, and the one whose
  // terminal has the engine's surface of that identifier.
  Window windowOf(const TerminalView& view) const;
  Window windowOfSurface(uint64_t surfaceID) const;
  // The first open workspace whose canvas holds one of the panes.
  std::optional<WindowWorkspace> workspaceHolding(const std::vector<SessionUUID>& panes) const;

  // Every terminal's focus and visibility in step with its window, the key
  // window's terminal focus restored; then the owner hears of it (it saves
  // the session).
  void synchronizeFocus();
  // One such pass on the main queue's next turn, however often asked.
  void scheduleSynchronize();
  std::function<void()> synchronized;

  // ---- Settings: each a single pass over the open windows ----
  // A new configuration's window settings, built once: each window takes
  // them, then each of its terminals its zoom and, with `resize`, its size.
  void applySettings(const WindowSettings& settings, bool resize);
  // Host settings the windows and their panes follow.
  void setInactiveDimming(int percent);
  void setNewTerminalColumns(int columns);
  // The chrome width changed: every canvas and workspaces view lays out.
  void chromeWidthChanged();
  // Opacity and tint as fractions, and the tint's source colour (none:
  // the theme's).
  void setChrome(double opacity, double tint, const std::optional<std::string>& tintSource);
  void setPreviewFontScale(double scale);

  // While a query runs, the pane keys it may read; none: every pane.
  void setReadable(std::optional<std::set<Uuid>> keys) { readable_ = std::move(keys); }
  const std::optional<std::set<Uuid>>& readable() const { return readable_; }
  // One record per terminal with an engine surface and per preview, as
  // automation callers see them; panes the query may not read withheld.
  std::vector<TerminalRecord> records() const;

 private:
  std::vector<Window> windows_;
  std::weak_ptr<TerminalWindow> lastKey_;
  std::optional<std::set<Uuid>> readable_;
  bool synchronizeScheduled_ = false;
};

}  // namespace orvane
