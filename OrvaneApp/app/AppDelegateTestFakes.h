// Small stand-ins for the delegate's session tests: kept output in memory,
// and terminal views, windows and canvases answering as the test sets them,
// with the commands that make them.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/FakeApplication_test_util.h"
#include "OrvaneApp/base/TerminalID_test_util.h"
#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/ui/WindowSettings.h"

namespace orvane::testing {

// Stands in for the terminal app's windows, canvases, panes, commands and kept output so that
// session code can run without a screen or disk. SessionDesk ties it together: its delegate asks
// SessionCommands for new windows, canvases and terminals, and reads and writes output through
// FakeStore. The Fake classes give fixed or settable answers, and the Session classes override
// those that need real lists of workspaces and panes. Calls worth counting land as text in one
// shared Log, held by reference, so it must outlive its users. Panes and their SessionCanvas own
// each other, and releaseSessionCanvases must run to free them.
struct Log {
  std::vector<std::string> calls;
  void add(std::string call) { calls.push_back(std::move(call)); }
  // The whole string must match, case and spaces included: a terminal with id "t" logs "t
  // updateColorScheme", and asking for "updateColorScheme" alone gives false.
  bool has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// A canvas of nothing; the session canvas below holds what its tests look at.
class FakeCanvas : public DelegateCanvas {
 public:
  // The log is taken but not kept, so a derived canvas that needs one has to hold its own
  // reference.
  explicit FakeCanvas(Log&) {}
  int paneCount() const override { return 0; }
  // This goes through the virtual paneCount(), so a derived canvas that overrides the count gets a
  // matching answer here without overriding isFull() too. With the count of 0 above, it is false
  // for any positive maximum.
  bool isFull() const override { return paneCount() >= TerminalSession::maximumPanes; }
  void resize(DelegateTerminal&, bool, double) override {}
  void equalizeSplits() override {}
  void fitFocused() override {}
  void select(DelegatePane&) override {}
  void updateControls() override {}
  // No column is focused, which fits the column count of 0 below; a derived canvas that reports
  // columns has to override both to stay consistent.
  std::optional<size_t> focusedColumnIndex() const override { return std::nullopt; }
  double columnWidth(int) const override { return 0; }
  void setColumnWidth(int, double) override {}
  size_t columnCount() const override { return 0; }
  std::vector<std::shared_ptr<DelegatePane>> paneFaces() const override { return {}; }
  std::shared_ptr<DelegatePane> focusedPaneFace() const override { return nullptr; }
  std::shared_ptr<DelegatePane> focusedPreview() const override { return nullptr; }
  std::optional<TerminalSession::Canvas> sessionCanvas() const override { return std::nullopt; }
  std::optional<CanvasPlace> closedPlace(DelegatePane&) const override { return std::nullopt; }
  void restore(std::shared_ptr<DelegatePane>, const CanvasPlace&) override {}
  void appendSaved(const TerminalSession::Canvas::Column&, const PaneMaker&, const PreviewMaker&) override {}
  void setSwipeToPan(bool) override {}
  bool rearrange(const std::vector<ArrangedColumn>&) override { return false; }
  void layoutNow() override {}
  void revealKeepingFocus(DelegatePane&) override {}
  void pan(double) override {}
  double height() const override { return 0; }
  std::vector<std::shared_ptr<DelegateTerminal>> terminalFaces() const override { return {}; }
  std::optional<int> columnIndexContaining(const DelegatePane&) const override { return std::nullopt; }
  bool canSplit(const DelegatePane&) const override { return false; }
  void split(std::shared_ptr<DelegateTerminal>, const DelegatePane&, bool, double, bool) override {}
  void addColumn(std::shared_ptr<DelegateTerminal>, const DelegatePane&, bool, double, bool) override {}
  void appendTerminal(std::shared_ptr<DelegateTerminal>, double) override {}
  void appendPreview(std::shared_ptr<DelegatePane>, double, std::optional<int>) override {}
  void stackPreview(std::shared_ptr<DelegatePane>, const DelegatePane&, bool, double, bool) override {}
  void removePreview(DelegatePane&) override {}
  // With no focused column the insertion point is the end, and it follows columnCount() if a
  // derived canvas overrides that.
  size_t indexAfterFocusedColumn() const override { return columnCount(); }
  bool isSelectedWorkspace() const override { return true; }
  double fittingColumnWidth() const override { return 0; }
  void fitTerminal(DelegateTerminal&, int) override {}
  void setNewTerminalColumns(int) override {}
  void scheduleLayout() override {}
  void setPreferences(const WindowPreferences&) override {}
  platform::Rect viewport() const override { return {}; }
  void refreshNavigationPlacement(bool) override {}
  void setNeedsControlsUpdate() override {}
  std::shared_ptr<DelegateWindow> hostWindow() const override { return nullptr; }
  std::optional<double> backingScale() const override { return std::nullopt; }
};

// What a terminal and a preview with nothing shown both answer; the tests'
// own panes override what they look at.
template <class Face>
class BlankPane : public Face {
 public:
  std::optional<PaneFacts> facts() const override { return std::nullopt; }
  std::optional<TerminalSession::Pane> savedPane() const override { return std::nullopt; }
  std::optional<std::string> searchBarText() const override { return std::nullopt; }
  void showSearch(std::optional<std::string>, int64_t) override {}
  void findNext(bool) override {}
  void useSelectionForFind() override {}
  // The completion runs before this returns, on the caller's own stack, so a test needs no run
  // loop to see the answer. A caller must therefore have its state ready before it calls.
  void readText(std::function<void(std::optional<std::string>)> completion) override { completion(std::nullopt); }
  double zoomFactor() const override { return 1; }
  void setZoomFactor(double) override {}
  void setInactiveDimming(int) override {}
  void setFontScale(double) override {}
  platform::Rect bounds() const override { return {}; }
  bool isHiddenOrHasHiddenAncestor() const override { return false; }
  Uuid paneID() const override { return {}; }
  std::string paneTitle() const override { return {}; }
};

// A terminal whose answers a test changes by assigning the public fields. It must be owned by a
// shared_ptr, because sharedTerminal() calls shared_from_this(), which throws std::bad_weak_ptr on
// an object that no shared_ptr owns.
class FakeTerminal : public BlankPane<DelegateTerminal>, public std::enable_shared_from_this<FakeTerminal> {
 public:
  explicit FakeTerminal(Log& log, std::string id = "t") : log_(log), id_(std::move(id)) {}
  std::shared_ptr<DelegateTerminal> sharedTerminal() override { return shared_from_this(); }
  std::string paneKind() const override { return "terminal"; }
  // Any non-null value will do for code that merely checks whether a surface exists; it points at
  // nothing and must not be dereferenced. Setting it to null makes a terminal without a surface,
  // for which SessionTerminal::facts() answers nullopt.
  plinket_surface_t surfaceHandle = reinterpret_cast<plinket_surface_t>(0x10);
  // A strong reference. When the canvas also lists this terminal, the two keep each other alive
  // until one side is cleared.
  std::shared_ptr<DelegateCanvas> onCanvas;
  // This decides needsCloseConfirmation() and nothing else: runningCommands() below stays empty
  // even when it is true.
  bool running = false;
  // Assign nullopt to act as a terminal with no output to keep. The line limit passed to
  // outputHistory() is ignored, so the full text comes back whatever the limit.
  std::optional<std::string> history = std::string("history");

  std::shared_ptr<DelegateCanvas> delegateCanvas() const override { return onCanvas; }
  plinket_surface_t surface() const override { return surfaceHandle; }
  bool needsCloseConfirmation() const override { return running; }
  // The id comes first so that a test can tell which terminal was updated: terminals "a" and "b"
  // leave "a updateColorScheme" and "b updateColorScheme".
  void updateColorScheme() override { log_.add(id_ + " updateColorScheme"); }
  std::string terminalIDText() const override { return id_; }
  std::optional<std::string> outputHistory(int) override { return history; }
  std::optional<std::string> aliasValue;
  std::optional<std::string> alias() const override { return aliasValue; }
  // Passing nullopt clears the alias. SessionTerminal::savedPane() reads it back through alias(),
  // so a name set here also reaches the saved session.
  void setAlias(std::optional<std::string> alias) override { aliasValue = std::move(alias); }

  // The rest answer as a terminal with nothing shown, running or
  // connected; the tests' own terminals override what they look at.
  bool handle(const plinket_action_s&) override { return false; }
  void queueInspectorAction(plinket_action_inspector_e) override {}
  void queueInspectorRender() override {}
  bool binding(std::string_view) override { return false; }
  void updateFocus() override {}
  bool closeRequested(bool) override { return false; }
  bool wantsSecureInput() const override { return false; }
  bool nothingRanSinceRestore() const override { return false; }
  void close() override {}
  void promptForTitle() override {}
  void setCustomTitle(std::optional<std::string>) override {}
  void toggleManualSecureInput() override {}
  bool manualSecureInput() const override { return false; }
  std::optional<std::string> readScreen(bool, bool, int64_t) override { return std::nullopt; }
  bool uploadingDroppedFiles() const override { return false; }
  std::optional<TerminalInputState> inputState() override { return std::nullopt; }
  std::optional<std::string> commandInputs(int64_t) override { return std::nullopt; }
  std::optional<TerminalCommandRead> readCommand(bool, int64_t, int64_t) override { return std::nullopt; }
  std::vector<std::string> runningCommands() const override { return {}; }
  std::vector<TerminalCommandResult> recentResults() const override { return {}; }
  bool hasRemoteShell() const override { return false; }
  std::optional<TerminalLastCommand> lastCommand() const override { return std::nullopt; }
  void setSSHSession(int32_t, const std::string&, bool, const std::string&) override {}
  // The failure is delivered before the call returns, as in the other transfer methods below. Each
  // of them calls its completion exactly once, so a caller waiting for an answer does not hang.
  void forward(const ForwardTarget&, std::function<void(std::expected<int64_t, QueryFailure>)> done) override {
    done(std::unexpected(QueryFailure{-1708, "This terminal has no SSH session."}));
  }
  void closeForward(const ForwardTarget&, std::function<void(std::expected<void, QueryFailure>)> done) override {
    done(std::unexpected(QueryFailure{-1708, "This terminal has no SSH session."}));
  }
  std::expected<TerminalCopyEndpoint, QueryFailure> copyEndpoint() const override {
    return std::unexpected(QueryFailure{-1708, "This terminal is not at an idle shell prompt."});
  }
  void download(const std::vector<std::string>&, const std::string&, bool, CopyDone done) override {
    done(std::unexpected(QueryFailure{-1708, "This terminal has no SSH session."}));
  }
  void upload(const std::vector<std::string>&, const std::optional<std::string>&, bool, CopyDone done) override {
    done(std::unexpected(QueryFailure{-1708, "This terminal has no SSH session."}));
  }
  // This takes a bool where BlankPane's showSearch takes an int64_t, so it is a second overload
  // and not an override of that one. It also hides the other by name: a call made through a
  // FakeTerminal picks this one, converting the number to bool.
  void showSearch(std::optional<std::string>, bool) override {}
  void performPendingSearch() override {}
  void setLaunch(std::optional<std::string>, std::optional<std::string>) override {}
  void applyZoomFactor() override {}
  void setFrameSize(platform::Size) override {}
  std::string workingDirectory() const override { return {}; }
  bool isPaneFocused() const override { return false; }
  platform::Size measuredTerminalSize(int) const override { return {}; }
  double surfaceCellWidth() const override { return 0; }
  void resizeSurface(bool) override {}
  void clearMouseHover() override {}

 protected:
  // A reference, so the Log has to outlive every terminal built on it. SessionDesk declares its
  // log first for this reason, as members are destroyed in reverse order.
  Log& log_;
  std::string id_;
};

// A preview with a settable canvas and alias. Its asTerminal() returns null, and SessionWindow
// relies on that to sort panes into terminals and previews.
class FakePreview : public BlankPane<DelegatePane> {
 public:
  explicit FakePreview(Log&) {}
  // Strong, like the terminal's, so a preview listed by this canvas forms the same ownership
  // cycle.
  std::shared_ptr<DelegateCanvas> onCanvas;
  std::shared_ptr<DelegateCanvas> delegateCanvas() const override { return onCanvas; }
  void close() override {}
  std::string paneKind() const override { return "preview"; }
  std::optional<std::string> aliasValue;
  std::optional<std::string> alias() const override { return aliasValue; }
  void setAlias(std::optional<std::string> alias) override { aliasValue = std::move(alias); }

  // The rest answer as a blank page; the tests' own previews override what
  // they look at.
  DelegateTerminal* asTerminal() override { return nullptr; }
};

// A window that answers from four public fields and ignores most commands. Methods declared after
// "protected" cannot be called through a FakeWindow from outside the class; C++ checks access
// against the static type of the expression, so a derived class can open them again, as
// SessionWindow does for those it overrides.
class FakeWindow : public DelegateWindow {
 public:
  explicit FakeWindow(Log&, std::string name = "w") : name_(std::move(name)) {}
  // Returned as they stand by terminalViews(). SessionWindow overrides that method to walk its
  // workspaces, so filling this list on a SessionWindow has no effect.
  std::vector<std::shared_ptr<DelegateTerminal>> terminals;
  std::shared_ptr<DelegatePane> focused;
  // The answer of activeDelegateCanvas(). SessionWindow does not override that method; it keeps
  // this field in step with the selected workspace instead.
  std::shared_ptr<DelegateCanvas> canvas;
  // Hiding the window here changes isVisible() but not onScreen(), which stays true.
  bool visible = true;

  void performClose() override {}
  std::vector<std::shared_ptr<DelegateTerminal>> terminalViews() const override { return terminals; }
  std::vector<std::shared_ptr<DelegatePane>> previews() const override { return {}; }
  std::shared_ptr<DelegatePane> focusedDelegatePane() const override { return focused; }
  std::shared_ptr<DelegateCanvas> activeDelegateCanvas() const override { return canvas; }
  bool isVisible() const override { return visible; }
  void makeKeyAndOrderFront() override {}
  void updateTerminalOcclusion() override {}
  std::shared_ptr<DelegatePane> adjacentDelegatePane(DelegatePane&, DelegateCanvas*, plinket_action_goto_split_e,
                                                     bool) override {
    return nullptr;
  }
  const std::string& name() const { return name_; }

 protected:
  std::string name_;
  // windowName() returns a reference, so the empty name needs storage that lives as long as the
  // window; returning std::nullopt there would bind the reference to a temporary that is gone once
  // the call ends.
  std::optional<std::string> noName_;

  // The rest of the face, as these tests do not look at it.
  std::optional<std::vector<WorkspaceFacts>> workspaces() const override { return std::nullopt; }
  // Asked through the virtual workspaces(), so it is false here and true in a SessionWindow for as
  // long as its spaces hold a value, even an empty list.
  bool hasWorkspaceHost() const override { return workspaces().has_value(); }
  const std::optional<std::string>& windowName() const override { return noName_; }
  void setWindowName(std::optional<std::string>) override {}
  TerminalSession::Frame frame() const override { return {}; }
  void setFrame(const TerminalSession::Frame&) override {}
  bool inFullScreen() const override { return false; }
  std::optional<TerminalSession::Frame> sessionFrame() const override { return std::nullopt; }
  void setSessionFrame(const TerminalSession::Frame&) override {}
  bool onScreen() const override { return true; }
  void centerContent() override {}
  std::optional<std::string> preferences() const override { return std::nullopt; }
  void setPreferences(const std::string&) override {}
  void orderFront() override {}
  void focusTerminal() override {}
  void makePaneFirstResponder(DelegatePane&) override {}
  void showTitle() override {}
  void selectWorkspace(int64_t) override {}
  void setSelectedTitle(std::optional<std::string>) override {}
  void setSelectedID(const Uuid&) override {}
  void setSelectedSidebarCollapsed(bool) override {}
  void setWorkspaceTitle(const Uuid&, const std::string&) override {}
  void reorderSelected(int64_t) override {}
  void replaceSelected(std::shared_ptr<DelegateCanvas>) override {}
  std::shared_ptr<DelegatePane> focusedDelegatePreview() const override { return nullptr; }
  bool responderCanUndo() const override { return false; }
  void responderUndo() override {}
  platform::Rect contentBounds() const override { return {}; }
  bool isKey() const override { return false; }
  bool isFullScreen() const override { return false; }
  bool sheetShown() const override { return false; }
  bool isMiniaturized() const override { return false; }
  void deminiaturize() override {}
  void close() override {}
  void cascadeTopLeft(platform::Point) override {}
  void placeTopLeft(platform::Point) override {}
  bool restoreGeometry() override { return false; }
  void saveFrame() override {}
  void fitWindow(DelegateTerminal&) override {}
  void applyAppearance() override {}
  void reapplySettings() override {}
  void toggleFullScreen() override {}
  std::optional<double> backingScale() const override { return std::nullopt; }
  void setChrome(double, double, std::optional<std::string>) override {}
  void setWorkspaceHostNeedsLayout() override {}
  WindowPreferences windowPreferences() const override { return {}; }
  void setWindowPreferences(const WindowPreferences&) override {}
  void promptForText(const std::string&, const std::string&, const std::string&, const std::string&, std::function<void(std::optional<std::string>)>) override {}
  ResponderFacts firstResponderFacts() const override { return {}; }
  bool removeDelegatePane(DelegatePane&) override { return false; }
  std::vector<std::shared_ptr<DelegateWorkspace>> workspaceList() const override { return {}; }
  size_t selectedIndex() const override { return 0; }
  std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<DelegateCanvas>) override { return nullptr; }
  void removeWorkspace(const std::shared_ptr<DelegateWorkspace>&) override {}
  void detachWorkspace(const std::shared_ptr<DelegateWorkspace>&) override {}
  void insertWorkspace(const std::shared_ptr<DelegateWorkspace>&, const std::shared_ptr<DelegateWorkspace>&) override {}
  bool reorderWorkspace(const std::shared_ptr<DelegateWorkspace>&, const std::shared_ptr<DelegateWorkspace>&) override { return false; }
  void renameWorkspace(size_t) override {}
  void refreshWorkspaces(bool) override {}
  void setAllWorkspacesCollapsed(bool) override {}
  void endOverview() override {}
  void dismissOverview() override {}
  void scheduleActivityRefresh() override {}
};

// Kept output in memory, one entry per terminal whatever the text form of
// its identifier, as the store's files are.
class FakeStore : public KeptOutputStore {
 public:
  // Reads and presets take the test's identifiers in either form too.
  struct Files {
    // Declaring a constructor keeps Files from being an aggregate under C++20 and later, so a
    // braced list of entries assigned to it cannot be read as initialisers for its members.
    Files() = default;
    // Replaces everything held before. Keys are brought to one form on the way in, so two entries
    // that spell the same identifier differently collapse into one, and the later in the map's
    // order wins.
    Files& operator=(const std::map<std::string, std::string>& all) {
      byID.clear();
      for (const auto& [id, output] : all) byID[key(id)] = output;
      return *this;
    }
    // The expected map passes through the same assignment first, so a test may write its
    // identifiers in upper or lower case and still compare equal. Two spellings of one identifier
    // in the expected map count as one entry.
    bool operator==(const std::map<std::string, std::string>& all) const {
      Files other;
      other = all;
      return byID == other.byID;
    }
    std::map<std::string, std::string> byID;
    static std::string key(const std::string& id) {
      // Text that does not parse as a UUID is its own key, unchanged and case-sensitive: "t" and
      // "T" are two entries, whereas a UUID in capitals and in small letters is one.
      const auto parsed = SessionUUID::parse(id);
      return parsed ? parsed->lowercase() : id;
    }
    // As with std::map, reading a missing entry this way creates it with empty text, which changes
    // size() and contains(). Use find() or contains() to look without adding.
    std::string& operator[](const std::string& id) { return byID[key(id)]; }
    bool contains(const std::string& id) const { return byID.contains(key(id)); }
    // Compare the result with end() of the same Files; both iterate over byID.
    auto find(const std::string& id) { return byID.find(key(id)); }
    auto end() { return byID.end(); }
    void erase(const std::string& id) { byID.erase(key(id)); }
    size_t size() const { return byID.size(); }
    bool empty() const { return byID.empty(); }
  };
  Files files;
  // Counts saves that changed or added an entry, not calls to save(). Removing and purging leave
  // it alone, and so does presetting files from a test.
  int writes = 0;
  // The terminals written, in order.
  std::vector<std::string> order;
  void save(const std::string& history, const std::string& id, std::chrono::system_clock::time_point,
            bool unchanged) override {
    // An unchanged terminal is skipped without comparing text: if "a" is kept and save("b", id,
    // time, true) arrives, "a" stays. With nothing kept for the id the flag is ignored and the
    // text is written, so output lost from the store comes back.
    if (unchanged && files.contains(id)) return;
    auto it = files.find(id);
    // Identical text is not a write, even when the caller did not mark it unchanged. Saving "a",
    // "a" and then "b" for one terminal gives writes == 2 and two entries in order.
    if (it != files.end() && it->second == history) return;
    files[id] = history;
    ++writes;
    // The identifier goes in as the caller spelled it, unlike the keys of files, so a test
    // comparing order must use the same case as the caller.
    order.push_back(id);
  }
  void remove(const std::string& id) override { files.erase(id); }
  void purge(const std::set<std::string>& keeping) override {
    std::set<std::string> kept;
    // The stored keys are already in one form, so the identifiers to keep must be converted too;
    // otherwise a UUID given in capitals would match nothing and its output would be erased. An
    // empty set erases everything.
    for (const auto& id : keeping) kept.insert(Files::key(id));
    std::erase_if(files.byID, [&](const auto& entry) { return !kept.contains(entry.first); });
  }
  std::optional<std::string> prepared(const std::string& id) override {
    auto it = files.find(id);
    // The text is copied out, so the result stays valid after a later save, removal or purge. An
    // entry holding empty text still gives a value, unlike a missing one.
    return it != files.end() ? std::optional(it->second) : std::nullopt;
  }
};

// ---- Session, records, queries and find ----


// A terminal with facts and reads of its own: what a real terminal cannot
// show (a read that fails, the forwards an SSH session lists) and the
// panes a restore stands up.
class SessionTerminal : public FakeTerminal {
 public:
  // Number 3 gives the id paneUUID(3), the key paneUuid(1003) and the title "terminal 3". The
  // other constructor runs first and sets the key equal to the id; replacing it here lets a test
  // catch code that confuses the two.
  SessionTerminal(Log& log, int n) : SessionTerminal(log, paneUUID(n)) {
    shown.key = paneUuid(1000 + n);
    shown.title = "terminal " + std::to_string(n);
  }
  SessionTerminal(Log& log, const std::string& id) : FakeTerminal(log, id) {
    // The result is dereferenced unchecked, so the text must be a valid terminal UUID. Plain names
    // such as the "t" of FakeTerminal do not belong here.
    shown.id = *TerminalID::uuid(id);
    shown.key = shown.id;
    shown.title = "terminal";
    shown.workingDirectory = "/tmp";
  }
  // Returned by facts() and the source of the saved directory. FakeTerminal::workingDirectory() is
  // not overridden and stays empty, so a directory set here shows in facts and saved panes alone.
  PaneFacts shown;
  // Assign nullopt to this or to the fields below to make the matching read fail. The range and
  // size arguments of the reads are ignored.
  std::optional<std::string> screen = std::string("screen\n");
  std::optional<TerminalInputState> input = TerminalInputState{true, false};
  std::optional<std::string> inputs = std::string();
  std::optional<TerminalCommandRead> command;

  std::optional<PaneFacts> facts() const override {
    // A terminal that has lost its surface has no facts, while savedPane() below still answers, as
    // it does not look at the surface.
    if (surface() == nullptr) return std::nullopt;
    return shown;
  }
  std::optional<TerminalSession::Pane> savedPane() const override {
    TerminalSession::Terminal saved;
    saved.directory = shown.workingDirectory.value_or("");
    saved.name = alias();
    // Taken from the terminal's id text and not from shown.id, so changing shown.id in a test does
    // not change what is saved.
    saved.id = SessionUUID::parse(terminalIDText());
    return TerminalSession::Pane{saved};
  }
  std::optional<std::string> readScreen(bool, bool, int64_t) override { return screen; }
  std::optional<TerminalInputState> inputState() override { return input; }
  std::optional<std::string> commandInputs(int64_t) override { return inputs; }
  std::optional<TerminalCommandRead> readCommand(bool, int64_t, int64_t) override { return command; }
};

class SessionCanvas;
// Canvases holding panes, which hold their canvas back: the desk breaks
// these cycles at its end.
inline std::vector<std::weak_ptr<SessionCanvas>>& sessionCanvases() {
  // A static inside an inline function is one object for the whole program, even when several test
  // sources include this header. The references are weak, so being listed does not keep a canvas
  // alive.
  static std::vector<std::weak_ptr<SessionCanvas>> canvases;
  return canvases;
}

// A canvas of real pane lists.
class SessionCanvas : public FakeCanvas, public std::enable_shared_from_this<SessionCanvas> {
 public:
  explicit SessionCanvas(Log& log) : FakeCanvas(log) {}
  // Add panes through add(), not directly: pushing here sets no canvas on the pane and does not
  // register this canvas for release.
  std::vector<std::shared_ptr<DelegatePane>> list;
  // The answer of sessionCanvas(), set by the test. It is not built from list, so adding panes
  // does not change it.
  std::optional<TerminalSession::Canvas> saved;

  // Puts a pane into this canvas.
  void add(const std::shared_ptr<DelegatePane>& pane) {
    // Checked before the push, so a canvas registers when its first pane arrives, and an empty
    // one, which can have no cycle, is not listed. A canvas emptied and filled again is listed
    // twice, and clearing it twice does no harm.
    if (list.empty()) sessionCanvases().push_back(weak_from_this());
    list.push_back(pane);
    // The pane may be of either kind, so both casts are tried, and a pane that is neither keeps no
    // canvas. shared_from_this() needs this canvas to be owned by a shared_ptr already, so
    // canvases are made with std::make_shared and not on the stack.
    if (auto* t = dynamic_cast<FakeTerminal*>(pane.get())) t->onCanvas = shared_from_this();
    if (auto* p = dynamic_cast<FakePreview*>(pane.get())) p->onCanvas = shared_from_this();
  }
  int paneCount() const override { return static_cast<int>(list.size()); }
  std::vector<std::shared_ptr<DelegatePane>> paneFaces() const override { return list; }
  std::optional<TerminalSession::Canvas> sessionCanvas() const override { return saved; }
  void appendSaved(const TerminalSession::Canvas::Column& column, const PaneMaker& makePane,
                   const PreviewMaker& makePreview) override {
    // Lambdas cannot name themselves, so the recursion goes through a std::function captured by
    // reference; it is used and dropped within this call.
    std::function<void(const TerminalSession::Pane&)> walk = [&](const TerminalSession::Pane& pane) {
      if (const auto* split = pane.split()) {
        // First before second, depth first, so the panes land in reading order: a split of A with
        // a split of B and C fills list as A, B, C. The split's shape is lost, as list is flat.
        walk(*split->first);
        walk(*split->second);
      } else if (const auto* terminal = pane.terminal()) {
        // A maker may return null for a pane it cannot build; that pane is left out and the walk
        // goes on with the rest.
        if (auto made = makePane(*terminal)) add(made);
      } else if (const auto* preview = pane.preview()) {
        if (auto made = makePreview(*preview)) add(made);
      }
    };
    walk(column.layout);
  }
  void appendTerminal(std::shared_ptr<DelegateTerminal> terminal, double) override { add(terminal); }
};

// A window of workspaces, each with its canvas.
class SessionWindow : public FakeWindow {
 public:
  // FakeWindow does not keep the log, so this class holds its own reference for the canvases it
  // makes in addSpace().
  SessionWindow(Log& log, std::string name = "w") : FakeWindow(log, name), log_(log) {}
  // Starts as an empty list, meaning a window that can hold workspaces but has none. With nullopt,
  // terminalViews() and previews() come back empty, but the methods that add, select or change a
  // workspace dereference this unchecked and need the list.
  std::optional<std::vector<WorkspaceFacts>> spaces = std::vector<WorkspaceFacts>{};
  TerminalSession::Frame shape{10, 20, 800, 600};
  // Kept apart from shape: setFrame() does not touch it, and setSessionFrame() does not move the
  // window.
  std::optional<TerminalSession::Frame> remembered;

  // Adds a workspace with a canvas of its own and selects it.
  std::shared_ptr<SessionCanvas> addSpace(int n, std::optional<std::string> title = std::nullopt) {
    auto made = std::make_shared<SessionCanvas>(log_);
    addSpace(n, made, std::move(title));
    return made;
  }
  void addSpace(int n, std::shared_ptr<DelegateCanvas> made, std::optional<std::string> title) {
    // Cleared before the new one goes in, so that at most one workspace is selected;
    // selectedIndex() stops at the first it finds and would otherwise report an older one.
    for (auto& space : *spaces) space.selected = false;
    // The count is taken before the push, so the first untitled workspace shows as "Workspace 1".
    // The title itself stays nullopt, which lets a test tell a given title from a made-up one.
    const std::string display = title ? *title : "Workspace " + std::to_string(spaces->size() + 1);
    // The id is derived from the caller's number, so addSpace(2) gives paneUuid(5002) and a test
    // can name it without looking it up.
    spaces->push_back({paneUuid(5000 + n), title, display, made, true, true});
    canvas = made;
  }
  // The delegate's new workspaces.
  std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<DelegateCanvas> made) override {
    // The number is the count plus one: with two workspaces present the new one gets
    // paneUuid(5003). The caller receives null although the workspace was added, so look for the
    // effect in spaces and canvas.
    addSpace(static_cast<int>(spaces->size()) + 1, std::move(made), std::nullopt);
    return nullptr;
  }
  size_t selectedIndex() const {
    for (size_t i = 0; i < spaces->size(); ++i)
      if ((*spaces)[i].selected) return i;
    // With nothing selected this falls back to 0, also for an empty list. The setters below index
    // with it directly, so they need at least one workspace.
    return 0;
  }
  std::optional<std::vector<WorkspaceFacts>> workspaces() const override { return spaces; }
  std::vector<std::shared_ptr<DelegateTerminal>> terminalViews() const override {
    std::vector<std::shared_ptr<DelegateTerminal>> all;
    // Order is by workspace, then by pane within its canvas. Each workspace must have a canvas, as
    // it is used without a check.
    for (const auto& space : spaces.value_or(std::vector<WorkspaceFacts>{}))
      for (const auto& pane : space.canvas->paneFaces())
        if (auto* t = pane->asTerminal()) all.push_back(t->sharedTerminal());
    return all;
  }
  std::vector<std::shared_ptr<DelegatePane>> previews() const override {
    std::vector<std::shared_ptr<DelegatePane>> all;
    for (const auto& space : spaces.value_or(std::vector<WorkspaceFacts>{}))
      for (const auto& pane : space.canvas->paneFaces())
        if (!pane->asTerminal()) all.push_back(pane);
    return all;
  }
  TerminalSession::Frame frame() const override { return shape; }
  void setFrame(const TerminalSession::Frame& frame) override { shape = frame; }
  std::optional<TerminalSession::Frame> sessionFrame() const override { return remembered; }
  void setSessionFrame(const TerminalSession::Frame& frame) override { remembered = frame; }
  void selectWorkspace(int64_t index) override {
    // An index out of range clears every mark and leaves canvas as it was: selecting 5 of three
    // workspaces makes selectedIndex() answer 0 while the active canvas is still the previous one.
    for (size_t i = 0; i < spaces->size(); ++i) (*spaces)[i].selected = static_cast<int64_t>(i) == index;
    if (index >= 0 && static_cast<size_t>(index) < spaces->size())
      canvas = (*spaces)[static_cast<size_t>(index)].canvas;
  }
  void setSelectedTitle(std::optional<std::string> title) override {
    (*spaces)[selectedIndex()].title = std::move(title);
  }
  void setSelectedID(const Uuid& id) override { (*spaces)[selectedIndex()].id = id; }
  void setSelectedSidebarCollapsed(bool collapsed) override {
    (*spaces)[selectedIndex()].sidebarCollapsed = collapsed;
  }
  void reorderSelected(int64_t before) override {
    // Copied before the erase, which would destroy the original. The copy carries its selected
    // mark, so the selection moves with the workspace.
    auto space = (*spaces)[selectedIndex()];
    spaces->erase(spaces->begin() + static_cast<int64_t>(selectedIndex()));
    // The position counts after the removal: with A, B, C and A selected, 2 gives B, C, A, and 1
    // gives B, A, C. It must lie between 0 and the number of workspaces left.
    spaces->insert(spaces->begin() + before, space);
  }
  void replaceSelected(std::shared_ptr<DelegateCanvas> made) override {
    auto& space = (*spaces)[selectedIndex()];
    space.canvas = made;
    // A replaced workspace gets a new id from its position, so index 1 becomes paneUuid(9001),
    // apart from the 5000 range of addSpace(). Its title, display text and place are kept.
    space.id = paneUuid(9000 + static_cast<int>(selectedIndex()));
    // The active canvas is stored separately from the list, so it has to follow, or
    // activeDelegateCanvas() would still return the old one.
    canvas = made;
  }

 private:
  Log& log_;
};

// The creation points of windows, workspaces, canvases and panes, over the
// fakes above; windows fail to open when told to. The other commands do
// nothing and answer no, as the session tests use none of them.
class SessionCommands : public DelegateCommands {
 public:
  explicit SessionCommands(Log& log) : log_(log) {}
  // The number for the next terminal created without a usable id, starting at 100 to stay clear of
  // the small numbers tests pick. A test numbering its own terminals from 100 up could get the
  // same UUID twice.
  int nextPane = 100;
  bool failWindows = false;

  // The delegate's new windows.
  std::shared_ptr<DelegateWindow> constructTerminalWindow(platform::Rect) override {
    // Logged before the failure check, so counting "window" gives attempts, including those that
    // returned null.
    log_.add("window");
    if (failWindows) return nullptr;
    return std::make_shared<SessionWindow>(log_, "w");
  }
  std::shared_ptr<DelegateCanvas> constructCanvas(DelegateWindow&) override {
    return std::make_shared<SessionCanvas>(log_);
  }
  std::shared_ptr<DelegateTerminal> constructTerminalView(platform::Rect, const std::string&,
                                                          const std::string& terminalID) override {
    const auto id = SessionUUID::parse(terminalID);
    // A restored terminal keeps the id it was saved with, in lower case, and its key equals that
    // id.
    if (id) return std::make_shared<SessionTerminal>(log_, id->lowercase());
    // Text that is not a UUID lands here. The first such terminal has id paneUUID(100), key
    // paneUuid(1100) and title "terminal 100".
    return std::make_shared<SessionTerminal>(log_, nextPane++);
  }

  void closePreview(DelegatePane&) override {}
  void shutdownTerminals(const std::vector<std::shared_ptr<DelegateTerminal>>&) override {}
  std::shared_ptr<DelegatePane> aliasedPreview(std::string_view) override { return nullptr; }
  std::optional<std::any> queryActor() const override { return std::nullopt; }
  void recordPaneEvent(std::string_view, DelegatePane&, const std::any*) override {}
  void recordTerminalEvent(std::string_view, DelegateTerminal&) override {}
  void recordSettingsChanged(const std::vector<std::string>&) override {}
  void registerLaunchEvent() override {}
  void removeRemoteDownloads() override {}
  void startAutomation() override {}
  void stopAutomation() override {}
  void loadShortcuts() override {}
  void loadDirectoryStore() override {}
  void startNotifications() override {}
  void installMainMenu(const std::vector<MenuItem>&) override {}
  void installObservers() override {}
  bool startUpdateService() override { return false; }
  bool presentDeferredUpdate() override { return false; }
  bool isRelaunchingForUpdate() const override { return false; }
  bool shouldShowWelcome() override { return false; }
  std::shared_ptr<PresentedWindow> makeWelcome(std::function<void()>) override { return nullptr; }
  std::shared_ptr<PresentedWindow> makeChangelog(std::optional<std::string>, std::function<void()>) override {
    return nullptr;
  }
  std::optional<std::string> infoString(std::string_view) const override { return std::nullopt; }
  bool feedAccepted(std::string_view) const override { return false; }
  bool openHelpBook(std::string_view) override { return false; }
  std::string feedbackURL() const override { return {}; }
  std::string feedbackAddress() const override { return {}; }
  void checkForUpdates() override {}
  std::string launcherName(int) const override { return {}; }
  void refreshNotificationAuthorization() override {}
  void finishOutputExports() override {}
  void outputWindowWillClose(AppWindow&) override {}
  std::optional<bool> validateMenuItem(std::string_view, std::string&, bool&) override { return std::nullopt; }
  bool performMenuItem(std::string_view) override { return false; }
  void closeGoToPanel() override {}
  plinket_config_t loadSavedConfig() override {
    plinket_config_t config = plinket_config_new();
    // Finalizing is skipped when no config could be made, and null is returned as it is. No
    // settings file is loaded in between, so the result does not depend on the machine running the
    // tests.
    if (config != nullptr) plinket_config_finalize(config);
    return config;
  }
  void makeWindowSettings(plinket_config_t) override {}
  std::shared_ptr<DelegatePane> makePreview(const TerminalSession::Preview&, const SessionUUID&, bool) override {
    return nullptr;
  }
  void recordAppEvent(std::string_view, std::string_view) override {}
  bool performEventsQuery(const TerminalQuery&, const QueryCaller&, bool, const std::shared_ptr<QueryConnection>&,
                          const QueryCompletion&) override {
    // False means the query was not taken; the completion has not been called and will not be, so
    // answering stays with the caller. performPreviewQuery() does the same.
    return false;
  }
  bool performPreviewQuery(const TerminalQuery&, const std::optional<std::string>&,
                           const QueryCompletion&) override {
    return false;
  }
  void setUpAgentChannel(DelegateTerminal&, const std::string&, const std::string&) override {}
  void presentTextSearch(const std::string&) override {}
  void showGoTo(bool) override {}
  // Differs from the "/tmp" a SessionTerminal reports, so a test can tell the default directory
  // from a terminal's own.
  std::string startingDirectory() const override { return "/"; }
  int inactiveDimming() const override { return 0; }
  std::tuple<int, int, std::string> chromeSettings() const override { return {100, 0, ""}; }
  bool hasWindowSettings() const override { return true; }
  void goToSourceWillClose(DelegatePane*, DelegateWorkspace*) override {}
  void recordWorkspaceEvent(std::string_view, const DelegateWorkspace&, const std::any*, bool,
                            std::string_view) override {}
  void recordAppPaneEvent(std::string_view, DelegatePane&, const std::any*) override {}
 private:
  Log& log_;
};

// A delegate over the session fakes, with helpers to lay out windows.
// Breaks the canvas and pane cycles the session stand-ins make.
inline void releaseSessionCanvases() {
  for (const auto& weak : sessionCanvases()) {
    // The locked pointer keeps the canvas alive while its list is cleared. Without it, dropping
    // the last pane could release the last reference to the canvas and destroy the list in the
    // middle of clearing it. Canvases already gone are skipped.
    if (auto canvas = weak.lock()) {
      canvas->list.clear();
    }
  }
  // The registry is shared by the whole program, so entries left here would carry over into the
  // next test.
  sessionCanvases().clear();
}

// Everything one session test needs, wired together. The order of the members matters: commands
// take a reference to log, and delegate is built from app, commands and store, so each must be
// declared after what it uses.
struct SessionDesk {
  Log log;
  std::shared_ptr<FakeApplication> app = std::make_shared<FakeApplication>();
  std::shared_ptr<SessionCommands> commands = std::make_shared<SessionCommands>(log);
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
  std::shared_ptr<AppDelegate> delegate =
      makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), app, commands, store);

  // The body runs before the members are destroyed, so the cycles are broken while the log and the
  // delegate still exist. It empties the canvases of every desk, not just this one, so two desks
  // should not be alive at once.
  ~SessionDesk() { releaseSessionCanvases(); }
  std::shared_ptr<SessionWindow> window(std::string name = "w") {
    auto w = std::make_shared<SessionWindow>(log, std::move(name));
    // The window goes straight into the delegate's list without passing through SessionCommands,
    // so it leaves no "window" in the log and ignores failWindows. It starts with no workspaces;
    // call addSpace() to give it one.
    delegate->terminalWindows().push_back(w);
    return w;
  }
  // The canvas must be one made by make_shared, as add() requires. The terminal joins that canvas
  // but is not focused; set the window's focused field if the test needs it.
  std::shared_ptr<SessionTerminal> terminal(SessionCanvas& canvas, int n) {
    auto t = std::make_shared<SessionTerminal>(log, n);
    canvas.add(t);
    return t;
  }
};

}  // namespace orvane::testing
