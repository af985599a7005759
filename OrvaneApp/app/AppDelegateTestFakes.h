// Small stand-ins for the delegate's tests: at the desktop's side an
// application with scripted answers and kept output in memory; and, where a
// test needs what no real one shows, terminal views, windows and canvases
// answering as the test sets them, with the commands that make them.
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
#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/ui/WindowSettings.h"

namespace orvane::testing {

struct Log {
  std::vector<std::string> calls;
  void add(std::string call) { calls.push_back(std::move(call)); }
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
  explicit FakeCanvas(Log&) {}
  int paneCount() const override { return 0; }
  bool isFull() const override { return paneCount() >= TerminalSession::maximumPanes; }
  void resize(DelegateTerminal&, bool, double) override {}
  void equalizeSplits() override {}
  void fitFocused() override {}
  void select(DelegatePane&) override {}
  void updateControls() override {}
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

class FakeTerminal : public BlankPane<DelegateTerminal>, public std::enable_shared_from_this<FakeTerminal> {
 public:
  explicit FakeTerminal(Log& log, std::string id = "t") : log_(log), id_(std::move(id)) {}
  std::shared_ptr<DelegateTerminal> sharedTerminal() override { return shared_from_this(); }
  std::string paneKind() const override { return "terminal"; }
  plinket_surface_t surfaceHandle = reinterpret_cast<plinket_surface_t>(0x10);
  std::shared_ptr<DelegateCanvas> onCanvas;
  bool running = false;
  std::optional<std::string> history = std::string("history");

  std::shared_ptr<DelegateCanvas> delegateCanvas() const override { return onCanvas; }
  plinket_surface_t surface() const override { return surfaceHandle; }
  bool needsCloseConfirmation() const override { return running; }
  void updateColorScheme() override { log_.add(id_ + " updateColorScheme"); }
  std::string terminalIDText() const override { return id_; }
  std::optional<std::string> outputHistory(int) override { return history; }
  std::optional<std::string> aliasValue;
  std::optional<std::string> alias() const override { return aliasValue; }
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
  Log& log_;
  std::string id_;
};

class FakePreview : public BlankPane<DelegatePane> {
 public:
  explicit FakePreview(Log&) {}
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

class FakeWindow : public DelegateWindow {
 public:
  explicit FakeWindow(Log&, std::string name = "w") : name_(std::move(name)) {}
  std::vector<std::shared_ptr<DelegateTerminal>> terminals;
  std::shared_ptr<DelegatePane> focused;
  std::shared_ptr<DelegateCanvas> canvas;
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
  std::optional<std::string> noName_;

  // The rest of the face, as these tests do not look at it.
  std::optional<std::vector<WorkspaceFacts>> workspaces() const override { return std::nullopt; }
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

// A window of another kind (a settings window).
class OtherWindow : public AppWindow {
 public:
  explicit OtherWindow(Log& log) : log_(log) {}
  void performClose() override { log_.add("other performClose"); }

 private:
  Log& log_;
};

class FakeApplication : public DelegateApplication {
 public:
  std::shared_ptr<AppWindow> key;
  std::shared_ptr<AppWindow> main;
  bool active = false;
  bool dark = false;
  bool quitting = false;
  bool confirms = true;
  std::pair<bool, bool> quitAnswer{true, true};
  struct Alert {
    std::string kind, title, detail, action;
    bool checked = false;
  };
  std::vector<Alert> alerts;

  std::shared_ptr<AppWindow> keyWindow() const override { return key; }
  std::shared_ptr<AppWindow> mainWindow() const override { return main; }
  bool isActive() const override { return active; }
  int beeps = 0;
  bool editing = false;
  void beep() override { ++beeps; }
  bool editingText() const override { return editing; }
  bool isDark() const override { return dark; }
  bool systemIsQuitting() const override { return quitting; }
  void terminate() override {}
  bool sendAction(std::string_view, DelegateTerminal*) override { return false; }
  bool openURL(std::string_view) override { return false; }
  bool confirm(const std::string& title, const std::string& detail, const std::string& action) override {
    alerts.push_back({"confirm", title, detail, action});
    return confirms;
  }
  std::pair<bool, bool> askToQuit(const std::string& title, const std::string& detail,
                                  const std::string& action, bool checked) override {
    alerts.push_back({"question", title, detail, action, checked});
    return quitAnswer;
  }
  int activations = 0;
  std::optional<double> screenScale;
  void activateIgnoringOtherApps() override { ++activations; }
  std::optional<double> mainScreenScale() const override { return screenScale; }
  size_t alert(const std::string& message, const std::string& detail,
               const std::vector<std::string>& buttons) override {
    alerts.push_back({"alert", message, detail, buttons.empty() ? "" : buttons[0]});
    return 0;
  }
};

// Kept output in memory, one entry per terminal whatever the text form of
// its identifier, as the store's files are.
class FakeStore : public KeptOutputStore {
 public:
  // Reads and presets take the test's identifiers in either form too.
  struct Files {
    Files() = default;
    Files& operator=(const std::map<std::string, std::string>& all) {
      byID.clear();
      for (const auto& [id, output] : all) byID[key(id)] = output;
      return *this;
    }
    bool operator==(const std::map<std::string, std::string>& all) const {
      Files other;
      other = all;
      return byID == other.byID;
    }
    std::map<std::string, std::string> byID;
    static std::string key(const std::string& id) {
      const auto parsed = SessionUUID::parse(id);
      return parsed ? parsed->lowercase() : id;
    }
    std::string& operator[](const std::string& id) { return byID[key(id)]; }
    bool contains(const std::string& id) const { return byID.contains(key(id)); }
    auto find(const std::string& id) { return byID.find(key(id)); }
    auto end() { return byID.end(); }
    void erase(const std::string& id) { byID.erase(key(id)); }
    size_t size() const { return byID.size(); }
    bool empty() const { return byID.empty(); }
  };
  Files files;
  int writes = 0;
  // The terminals written, in order.
  std::vector<std::string> order;
  void save(const std::string& history, const std::string& id, std::chrono::system_clock::time_point,
            bool unchanged) override {
    if (unchanged && files.contains(id)) return;
    auto it = files.find(id);
    if (it != files.end() && it->second == history) return;
    files[id] = history;
    ++writes;
    order.push_back(id);
  }
  void remove(const std::string& id) override { files.erase(id); }
  void purge(const std::set<std::string>& keeping) override {
    std::set<std::string> kept;
    for (const auto& id : keeping) kept.insert(Files::key(id));
    std::erase_if(files.byID, [&](const auto& entry) { return !kept.contains(entry.first); });
  }
  std::optional<std::string> prepared(const std::string& id) override {
    auto it = files.find(id);
    return it != files.end() ? std::optional(it->second) : std::nullopt;
  }
};

// A delegate over the environment with the parts a test gives; the
// application's own commands and the desktop stand-in above otherwise.
inline std::shared_ptr<AppDelegate> makeTestDelegate(
    AppEnvironment environment, std::shared_ptr<DelegateApplication> application = nullptr,
    std::shared_ptr<AppCommands> commands = nullptr, std::shared_ptr<KeptOutputStore> scrollback = nullptr) {
  if (!application) application = std::make_shared<FakeApplication>();
  const bool ownCommands = !commands;
  if (ownCommands) commands = AppCommands::make();
  auto delegate =
      AppDelegate::make({std::move(environment), std::move(application), commands, std::move(scrollback)});
  if (ownCommands) commands->setDelegate(delegate);
  return delegate;
}

// ---- Session, records, queries and find ----

// An identifier's canonical text from a small number.
inline std::string paneUUID(int n) {
  char text[40];
  snprintf(text, sizeof text, "00000000-0000-4000-8000-%012x", n);
  return text;
}
inline Uuid paneUuid(int n) { return *TerminalID::uuid(paneUUID(n)); }

}  // namespace orvane::testing
