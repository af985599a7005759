// Small stand-ins for the delegate's tests: terminal views, windows and
// canvases that record what the delegate asks of them, an application with
// scripted answers, and commands that log their calls by name.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/AppDelegate.h"

namespace orvane::testing {

// A folder of its own in the temporary directory, removed with everything
// in it at the end.
struct TempFolder {
  // Stays empty when the folder could not be made, so a test that depends on it should check it
  // first.
  std::filesystem::path path;
  TempFolder() {
    // mkdtemp replaces the six X characters in place with a unique suffix, so the pattern has to
    // be a writable string that outlives the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TempFolder() {
    // The overload taking an error code is used because an exception leaving a destructor would
    // end the test program.
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
};

// One list shared by reference between the fakes of a test, so entries from different objects keep
// their relative order. It must outlive every fake that was built with it.
struct Log {
  std::vector<std::string> calls;
  void add(std::string call) { calls.push_back(std::move(call)); }
  // Compares the whole entry, so "w front" is found only when exactly that string was logged, not
  // as part of a longer one.
  bool has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// Splitting and focus requests go to the log, while the selection and column widths are kept as
// state that a test sets up and reads back.
class FakeCanvas : public DelegateCanvas {
 public:
  explicit FakeCanvas(Log& log) : log_(log) {}
  int panes = 1;
  std::optional<int> focusedColumn;
  std::vector<double> widths;
  // Not owned. It points at the pane last passed to select and dangles once that pane is
  // destroyed.
  DelegatePane* selected = nullptr;

  int paneCount() const override { return panes; }
  // The delta is cut to a whole number toward zero, so 12.9 is logged as "resize vertical 12". The
  // terminal it was asked for does not show in the entry.
  void resize(DelegateTerminal&, bool vertical, double delta) override {
    log_.add(std::string("resize ") + (vertical ? "vertical " : "horizontal ") + std::to_string(int(delta)));
  }
  void equalizeSplits() override { log_.add("equalize"); }
  void fitFocused() override { log_.add("fitFocused"); }
  void select(DelegatePane& pane) override { selected = &pane; }
  void updateControls() override { log_.add("updateControls"); }
  std::optional<int> focusedColumnIndex() const override { return focusedColumn; }
  // A test has to fill widths before columns are used: at() throws std::out_of_range for an index
  // with no entry, here and in resizeColumn.
  double columnWidth(int index) const override { return widths.at(index); }
  // Clamps as the canvas does.
  void resizeColumn(int index, double width) override { widths.at(index) = std::clamp(width, 80.0, 20000.0); }

 private:
  Log& log_;
};

// Answers come from the public fields, which a test sets before calling the delegate, and requests
// are logged with the terminal's id in front, as in "t updateFocus". CommandTerminal derives from
// it and adds size and zoom.
class FakeTerminal : public DelegateTerminal {
 public:
  explicit FakeTerminal(Log& log, std::string id = "t") : log_(log), id_(std::move(id)) {}
  // A made-up non-null handle that lets the terminal pass as having a surface. There is no object
  // behind it, so it may be compared but not dereferenced.
  plinket_surface_t surfaceHandle = reinterpret_cast<plinket_surface_t>(0x10);
  // Owning, and preferred over holder by canvas(). Setting it to a canvas that itself owns this
  // terminal would form a cycle of shared pointers and neither would be freed; holder is meant for
  // that case.
  std::shared_ptr<DelegateCanvas> onCanvas;
  // Weak because windows own their terminals. Once the window is gone, window() returns null.
  std::weak_ptr<AppWindow> inWindow;
  // What handle() returns after logging, so a test can play both a terminal that takes an action
  // and one that leaves it to the delegate.
  bool handles = false;
  bool running = false;
  bool secure = false;
  bool unchanged = false;
  // Returned by outputHistory whatever number of lines is asked for. Set it to nullopt to play a
  // terminal that has no history to give.
  std::optional<std::string> history = std::string("history");

  // A canvas that holds the pane is held weakly, as the views are.
  std::weak_ptr<DelegateCanvas> holder;
  std::shared_ptr<DelegateCanvas> canvas() const override { return onCanvas ? onCanvas : holder.lock(); }
  std::shared_ptr<AppWindow> window() const override { return inWindow.lock(); }
  plinket_surface_t surface() const override { return surfaceHandle; }
  // The tag is logged as its number, so an expected entry must be built with std::to_string on the
  // same enumerator.
  bool handle(const plinket_action_s& action) override {
    log_.add(id_ + " handle " + std::to_string(action.tag));
    return handles;
  }
  void queueInspectorAction(plinket_action_inspector_e a) override {
    log_.add(id_ + " inspector " + std::to_string(a));
  }
  void queueInspectorRender() override { log_.add(id_ + " renderInspector"); }
  // Reports success for any action string, including one the real terminal would not know, so
  // tests check the logged text rather than the result.
  bool binding(std::string_view action) override {
    log_.add(id_ + " binding " + std::string(action));
    return true;
  }
  bool needsCloseConfirmation() const override { return running; }
  void updateFocus() override { log_.add(id_ + " updateFocus"); }
  void updateColorScheme() override { log_.add(id_ + " updateColorScheme"); }
  // Logs the request and nothing more: the terminal stays in its window and canvas, and a test
  // that needs it gone has to take it out itself.
  bool closeRequested(bool confirm) override {
    log_.add(id_ + " close " + (confirm ? "confirm" : "plain"));
    return true;
  }
  std::string terminalID() const override { return id_; }
  // The requested line count goes into the log but does not shorten the returned text.
  std::optional<std::string> outputHistory(int lines) override {
    log_.add(id_ + " history " + std::to_string(lines));
    return history;
  }
  bool wantsSecureInput() const override { return secure; }
  bool nothingRanSinceRestore() const override { return unchanged; }
  std::optional<std::string> aliasValue;
  std::optional<std::string> alias() const override { return aliasValue; }
  void setAlias(std::optional<std::string> alias) override { aliasValue = std::move(alias); }

 protected:
  Log& log_;
  std::string id_;
};

// The counterpart of FakeTerminal for panes that are not terminals. It finds its canvas and window
// by the same rule, and logs nothing but close.
class FakePreview : public DelegatePane {
 public:
  explicit FakePreview(Log& log) : log_(log) {}
  // Owning and looked at before holder, so the warning about cycles on FakeTerminal applies here
  // too.
  std::shared_ptr<DelegateCanvas> onCanvas;
  std::weak_ptr<AppWindow> inWindow;
  // A canvas that holds the pane is held weakly, as the views are.
  std::weak_ptr<DelegateCanvas> holder;
  std::shared_ptr<DelegateCanvas> canvas() const override { return onCanvas ? onCanvas : holder.lock(); }
  std::shared_ptr<AppWindow> window() const override { return inWindow.lock(); }
  void close() override { log_.add("preview close"); }
  std::optional<std::string> aliasValue;
  std::optional<std::string> alias() const override { return aliasValue; }
  void setAlias(std::optional<std::string> alias) override { aliasValue = std::move(alias); }

 private:
  Log& log_;
};

// Hands back whatever the public fields hold. Nothing keeps the fields in step with one another: a
// focused pane need not be in terminals, so a test must set up each one it relies on.
// CommandWindow replaces the lists with ones taken from real workspaces.
class FakeWindow : public DelegateWindow {
 public:
  explicit FakeWindow(Log& log, std::string name = "w") : log_(log), name_(std::move(name)) {}
  std::vector<std::shared_ptr<DelegateTerminal>> terminals;
  std::vector<std::shared_ptr<DelegatePane>> previewPanes;
  std::shared_ptr<DelegatePane> focused;
  std::shared_ptr<DelegateCanvas> canvas;
  std::shared_ptr<DelegatePane> adjacent;
  bool visible = true;

  void performClose() override { log_.add(name_ + " performClose"); }
  std::vector<std::shared_ptr<DelegateTerminal>> terminalViews() const override { return terminals; }
  std::vector<std::shared_ptr<DelegatePane>> previews() const override { return previewPanes; }
  std::shared_ptr<DelegatePane> focusedPane() const override { return focused; }
  std::shared_ptr<DelegateCanvas> activeCanvas() const override { return canvas; }
  bool isVisible() const override { return visible; }
  void makeKeyAndOrderFront() override { log_.add(name_ + " front"); }
  // The starting pane and the canvas are ignored and the answer is the scripted adjacent, null by
  // default. A test thus checks the direction, logged as its number, apart from what the delegate
  // does with the pane found.
  std::shared_ptr<DelegatePane> adjacentPane(DelegatePane&, DelegateCanvas*, plinket_action_goto_split_e direction,
                                             bool cycling) override {
    log_.add(name_ + " adjacent " + std::to_string(direction) + (cycling ? " cycling" : ""));
    return adjacent;
  }
  // Not virtual and not part of DelegateWindow, so a caller has to hold a FakeWindow, as
  // CommandHosts::recordWindowClose does through a cast.
  const std::string& name() const { return name_; }

 protected:
  Log& log_;
  std::string name_;
};

// A window of another kind (a settings window).
class OtherWindow : public AppWindow {
 public:
  // The class derives straight from AppWindow, so a dynamic cast to DelegateWindow yields null.
  // That is how it stands for a window with no terminals.
  explicit OtherWindow(Log& log) : log_(log) {}
  void performClose() override { log_.add("other performClose"); }

 private:
  Log& log_;
};

// Plays the toolkit's application: questions are answered at once from the fields below and kept
// in alerts, in the order asked. It has no Log, so their order relative to logged calls cannot be
// checked.
class FakeApplication : public DelegateApplication {
 public:
  std::shared_ptr<AppWindow> key;
  std::shared_ptr<AppWindow> main;
  bool active = false;
  bool dark = false;
  bool quitting = false;
  // The answer to every confirm call. CommandDesk also uses it to answer the delegate's close
  // confirmation.
  bool confirms = true;
  // Returned unchanged by askToQuit, whatever state the checkbox was offered in.
  std::pair<bool, bool> quitAnswer{true, true};
  // One question put to the user. The kind tells which method asked: "confirm", "question" for
  // askToQuit, or "alert". Only askToQuit fills in checked; elsewhere it stays false.
  struct Alert {
    std::string kind, title, detail, action;
    bool checked = false;
  };
  std::vector<Alert> alerts;

  std::shared_ptr<AppWindow> keyWindow() const override { return key; }
  std::shared_ptr<AppWindow> mainWindow() const override { return main; }
  bool isActive() const override { return active; }
  bool isDark() const override { return dark; }
  bool systemIsQuitting() const override { return quitting; }
  bool confirm(const std::string& title, const std::string& detail, const std::string& action) override {
    alerts.push_back({"confirm", title, detail, action});
    return confirms;
  }
  std::pair<bool, bool> askToQuit(const std::string& title, const std::string& detail, const std::string& action,
                                  bool checked) override {
    alerts.push_back({"question", title, detail, action, checked});
    return quitAnswer;
  }
  int beeps = 0;
  int activations = 0;
  std::optional<double> screenScale;
  void beep() override { ++beeps; }
  void activate() override { ++activations; }
  std::optional<double> mainScreenScale() const override { return screenScale; }
  // Keeps the first button's title as the action, or an empty string when there are no buttons.
  // The result 0 is an index that stands for choosing that first button.
  size_t alert(const std::string& message, const std::string& detail,
               const std::vector<std::string>& buttons) override {
    alerts.push_back({"alert", message, detail, buttons.empty() ? "" : buttons[0]});
    return 0;
  }
};

// Keeps output in memory by terminal id and follows rules for skipping needless writes, so a test
// can compare both the contents and the number of writes.
class FakeStore : public KeptOutputStore {
 public:
  std::map<std::string, std::string> files;
  // Counts the saves that stored something. Skipped saves, remove and purge leave it alone.
  int writes = 0;
  // The time is ignored. Saving "a" twice under one id gives one write; saving "b" there next with
  // unchanged set is skipped, and without it brings writes to 2.
  void save(const std::string& history, const std::string& id, std::chrono::system_clock::time_point,
            bool unchanged) override {
    // The flag is trusted only when an entry exists already. Without that check, output marked
    // unchanged whose file is gone would not be stored at all.
    if (unchanged && files.contains(id)) return;
    auto it = files.find(id);
    if (it != files.end() && it->second == history) return;
    files[id] = history;
    ++writes;
  }
  void remove(const std::string& id) override { files.erase(id); }
  // The set names the ids to keep, not those to drop, so an empty set clears the whole store.
  void purge(const std::set<std::string>& keeping) override {
    std::erase_if(files, [&](const auto& entry) { return !keeping.contains(entry.first); });
  }
};

// ---- Stand-ins for the terminal, pane, window and workspace commands ----

class CommandCanvas;

// A terminal with a place on a canvas, a directory, a zoom and a size.
class CommandTerminal : public FakeTerminal {
 public:
  using FakeTerminal::FakeTerminal;
  std::optional<std::string> directory;
  double zoom = 1;
  bool paneFocused = false;
  platform::Rect frame{{0, 0}, {300, 200}};
  // The size reported for 80 columns; measuredTerminalSize scales the width from it and leaves the
  // height.
  platform::Size measured{640, 400};
  double cellPixels = 0;
  std::optional<std::string> launch, completion;
  // Holds -1 until setInactiveDimming is called, which tells "not set" from a percentage of 0.
  int dimming = -1;

  double zoomFactor() const override { return zoom; }
  platform::Rect bounds() const override { return frame; }
  // Replaces both values together, so passing nullopt for either one clears what an earlier call
  // left there.
  void setLaunch(std::optional<std::string> command, std::optional<std::string> id) override {
    launch = std::move(command);
    completion = std::move(id);
  }
  void setInactiveDimming(int percent) override { dimming = percent; }
  void setZoomFactor(double factor) override { zoom = factor; }
  // Changes the size and keeps the origin. Nothing is logged, so a test reads frame instead.
  void setFrameSize(platform::Size size) override { frame.size = size; }
  std::optional<std::string> workingDirectory() const override { return directory; }
  bool isPaneFocused() const override { return paneFocused; }
  // Width grows in proportion to the columns: with the default size, 120 columns give 640 * 120 /
  // 80 = 960 wide and 400 high.
  platform::Size measuredTerminalSize(int columns) const override {
    return {measured.width * columns / 80, measured.height};
  }
  double surfaceCellWidth() const override { return cellPixels; }
  // The two entries differ in more than the last word: a forced call logs "resizeSurface force"
  // and a plain one logs "resize".
  void resizeSurface(bool force) override {
    log_.add(terminalID() + (force ? " resizeSurface force" : " resize"));
  }
  void clearMouseHover() override { log_.add(terminalID() + " clearMouseHover"); }
};

class CommandPreview : public FakePreview {
 public:
  using FakePreview::FakePreview;
  double zoom = 1;
  double zoomFactor() const override { return zoom; }
  platform::Rect bounds() const override { return {{0, 0}, {500, 300}}; }
};

// A canvas holding its panes in one list; every pane is in column 0.
class CommandCanvas : public DelegateCanvas, public std::enable_shared_from_this<CommandCanvas> {
 public:
  // The canvas must be owned by a shared_ptr before panes are added, because adopt hands out
  // weak_from_this. On an object without an owner that pointer is empty, and the panes would
  // report no canvas.
  explicit CommandCanvas(Log& log) : log_(log) {}
  // Owns the panes. Their order is the layout: a pane placed above or to the left comes earlier in
  // the list.
  std::vector<std::shared_ptr<DelegatePane>> paneList;
  // Weak because the window owns its workspaces and through them this canvas. It is filled in by
  // CommandWindow::insertWorkspace and is empty until then.
  std::weak_ptr<DelegateWindow> host;
  bool splittable = true;
  bool full = false;
  std::optional<double> scale;
  int columns = 0;
  WindowPreferences preferences;
  platform::Rect visible{{120, 0}, {800, 500}};

  // A position past the end is brought back to the end, so callers can pass indexOf plus one even
  // for a pane that was not found.
  void add(const std::shared_ptr<DelegatePane>& pane, size_t at) {
    paneList.insert(paneList.begin() + static_cast<long>(std::min(at, paneList.size())), pane);
    adopt(*pane);
  }
  // Points the pane back at this canvas and its current window. It has to run again whenever host
  // changes, as the pane keeps its own copy of the window pointer. A pane that is neither fake
  // kind is left as it is.
  void adopt(DelegatePane& pane) {
    if (auto* t = dynamic_cast<FakeTerminal*>(&pane)) {
      t->holder = weak_from_this();
      t->inWindow = host;
    } else if (auto* p = dynamic_cast<FakePreview*>(&pane)) {
      p->holder = weak_from_this();
      p->inWindow = host;
    }
  }
  // Returns the size of the list when the pane is not here. Callers test for that value, so it
  // must not be used as an index unchecked.
  size_t indexOf(const DelegatePane& pane) const {
    for (size_t i = 0; i < paneList.size(); ++i) {
      if (paneList[i].get() == &pane) return i;
    }
    return paneList.size();
  }
  // The const_cast is needed because asTerminal is not a const method; the pane is not changed.
  std::string name(const DelegatePane& pane) const {
    auto* t = const_cast<DelegatePane&>(pane).asTerminal();
    return t ? t->terminalID() : "preview";
  }

  int paneCount() const override { return static_cast<int>(paneList.size()); }
  void resize(DelegateTerminal&, bool, double) override {}
  void equalizeSplits() override {}
  void fitFocused() override {}
  void select(DelegatePane&) override {}
  std::optional<int> focusedColumnIndex() const override { return std::nullopt; }
  double columnWidth(int) const override { return 0; }
  void resizeColumn(int, double) override {}
  std::vector<std::shared_ptr<DelegatePane>> panes() const override { return paneList; }
  std::vector<std::shared_ptr<DelegateTerminal>> terminals() const override {
    std::vector<std::shared_ptr<DelegateTerminal>> out;
    for (const auto& p : paneList) {
      if (auto t = std::dynamic_pointer_cast<DelegateTerminal>(p)) out.push_back(t);
    }
    return out;
  }
  // Answers 0 for a held pane and nullopt for any other, which is how a caller can tell whether
  // the pane is on this canvas.
  std::optional<int> columnIndexContaining(const DelegatePane& pane) const override {
    return indexOf(pane) < paneList.size() ? std::optional<int>(0) : std::nullopt;
  }
  // The flag can force a full canvas without filling it. When it is off, the base class's own rule
  // still applies.
  bool isFull() const override { return full || DelegateCanvas::isFull(); }
  bool canSplit(const DelegatePane& pane) const override {
    return splittable && indexOf(pane) < paneList.size();
  }
  // A terminal is its own nearest, even if it is not on this canvas. For a preview the answer is
  // the first terminal in the list, not one chosen by distance, and null when there is none.
  std::shared_ptr<DelegateTerminal> nearestTerminal(const DelegatePane& pane) const override {
    if (auto* t = const_cast<DelegatePane&>(pane).asTerminal()) return t->shared_from_this();
    auto all = terminals();
    return all.empty() ? nullptr : all.front();
  }
  // With panes a and b, splitting c below a inserts at 0 + 1 and gives a, c, b; above a it gives
  // c, a, b. The share is only logged, with six decimals, so 0.5 reads "0.500000".
  void split(std::shared_ptr<DelegateTerminal> terminal, const DelegatePane& beside, bool above, double share,
             bool selecting) override {
    log_.add("split " + terminal->terminalID() + (above ? " above " : " below ") + name(beside) + " " +
             std::to_string(share) + (selecting ? " selecting" : ""));
    add(terminal, indexOf(beside) + (above ? 0 : 1));
  }
  // Columns are not modelled: the terminal goes into the same flat list just before or after its
  // neighbour, and the width appears in the log alone, cut to a whole number.
  void addColumn(std::shared_ptr<DelegateTerminal> terminal, const DelegatePane& beside, bool right,
                 double width) override {
    log_.add("addColumn " + terminal->terminalID() + (right ? " right of " : " left of ") + name(beside) +
             " " + std::to_string(int(width)));
    add(terminal, indexOf(beside) + (right ? 1 : 0));
  }
  void appendColumn(std::shared_ptr<DelegateTerminal> terminal, double width) override {
    log_.add("appendColumn " + terminal->terminalID() + " " + std::to_string(int(width)));
    add(terminal, paneList.size());
  }
  // A fixed value, so that a terminal added at the fitting width can be told by the 777 at the end
  // of its addColumn or appendColumn entry.
  double fittingColumnWidth() const override { return 777; }
  void fitTerminal(DelegateTerminal& terminal, int n) override {
    log_.add("fit " + terminal.terminalID() + " " + std::to_string(n));
  }
  void layoutNow() override { log_.add("layout"); }
  void setNewTerminalColumns(int n) override { columns = n; }
  void setPreferences(const WindowPreferences& p) override { preferences = p; }
  platform::Rect viewport() const override { return visible; }
  // Logs the horizontal target and leaves visible where it was, so a later viewport() still
  // returns the old position unless the test moves it.
  void pan(platform::Point to, bool animated) override {
    log_.add("pan " + std::to_string(int(to.x)) + (animated ? " animated" : ""));
  }
  void refreshNavigationPlacement(bool) override { log_.add("refreshNavigationPlacement"); }
  void setNeedsControlsUpdate() override { log_.add("setNeedsControlsUpdate"); }
  std::shared_ptr<DelegateWindow> hostWindow() const override { return host.lock(); }
  std::optional<double> backingScale() const override { return scale; }

 private:
  Log& log_;
};

// A terminal window with a real list of workspaces. `closing` stands for
// the toolkit telling the delegate that the window closes.
class CommandWindow : public FakeWindow {
 public:
  // The weak pointer to itself can be set only after the shared_ptr exists, hence a factory. A
  // window built without it has an empty self, and canvases put into it would find no host.
  static std::shared_ptr<CommandWindow> make(Log& log, std::string name) {
    auto w = std::make_shared<CommandWindow>(log, std::move(name));
    w->self = w;
    return w;
  }
  using FakeWindow::FakeWindow;
  std::weak_ptr<CommandWindow> self;
  std::vector<std::shared_ptr<DelegateWorkspace>> list;
  // Index into list. Inserting a workspace selects it, and drop pulls the index back when it would
  // pass the end. With an empty list it has no meaning.
  size_t selected = 0;
  WindowPreferences prefs;
  std::optional<std::string> name;
  platform::Rect frameRect{{100, 100}, {900, 560}};
  bool key = false, fullScreen = false, sheet = false, mini = false, restoresFrame = false,
       hostsWorkspaces = true;
  Responder responder;
  // CommandDesk::window sets it to call the delegate's windowWillClose. Windows made by
  // CommandHosts start without it, so closing those is only logged until a test sets it.
  std::function<void()> closing;
  // The callback of the last prompt. A test calls it with a text or nullopt to play the user's
  // answer; a second prompt replaces it.
  std::function<void(std::optional<std::string>)> prompt;
  std::tuple<double, double, std::optional<std::string>> chrome;

  // The cast is unchecked and holds because the canvases here come from CommandHosts or
  // CommandDesk, which make CommandCanvas objects. An index past the end throws.
  std::shared_ptr<CommandCanvas> canvasAt(size_t i) const {
    return std::static_pointer_cast<CommandCanvas>(list.at(i)->canvas);
  }
  // Gathers terminals from every workspace, not just the selected one. The inherited terminals
  // field is not read here, nor is previewPanes in previews().
  std::vector<std::shared_ptr<DelegateTerminal>> terminalViews() const override {
    std::vector<std::shared_ptr<DelegateTerminal>> out;
    for (const auto& w : list) {
      for (const auto& t : w->canvas->terminals()) out.push_back(t);
    }
    return out;
  }
  std::vector<std::shared_ptr<DelegatePane>> previews() const override {
    std::vector<std::shared_ptr<DelegatePane>> out;
    for (const auto& w : list) {
      for (const auto& p : w->canvas->panes()) {
        if (p->asTerminal() == nullptr) out.push_back(p);
      }
    }
    return out;
  }
  platform::Rect frame() const override { return frameRect; }
  platform::Rect contentBounds() const override { return {{0, 0}, {900, 560}}; }
  bool isKey() const override { return key; }
  bool isFullScreen() const override { return fullScreen; }
  bool hasSheet() const override { return sheet; }
  bool isMiniaturized() const override { return mini; }
  void deminiaturize() override { log_.add(name_ + " deminiaturize"); }
  void orderFront() override { log_.add(name_ + " orderFront"); }
  // The entry is written before the callback, so whatever the delegate logs while the window
  // closes follows "close" in the log.
  void close() override {
    log_.add(name_ + " close");
    if (closing) closing();
  }
  void center() override { log_.add(name_ + " center"); }
  void cascadeTopLeft(platform::Point from) override {
    log_.add(name_ + " cascade " + std::to_string(int(from.x)) + "," + std::to_string(int(from.y)));
  }
  void placeTopLeft(platform::Point at) override {
    log_.add(name_ + " placeTopLeft " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
  }
  bool restoreGeometry() override {
    log_.add(name_ + " restoreGeometry");
    return restoresFrame;
  }
  void saveFrame() override { log_.add(name_ + " saveFrame"); }
  void fitWindow(DelegateTerminal& to) override { log_.add(name_ + " fitWindow " + to.terminalID()); }
  void applyAppearance() override { log_.add(name_ + " applyAppearance"); }
  void reapplySettings() override { log_.add(name_ + " reapplySettings"); }
  void toggleFullScreen() override { log_.add(name_ + " toggleFullScreen"); }
  void setChrome(double opacity, double tint, std::optional<std::string> source) override {
    chrome = {opacity, tint, std::move(source)};
  }
  std::optional<std::string> windowName() const override { return name; }
  void setWindowName(std::optional<std::string> n) override { name = std::move(n); }
  WindowPreferences preferences() const override { return prefs; }
  // Spreads changed preferences to its canvases and reports them.
  void setPreferences(const WindowPreferences& p) override {
    // Equal preferences end here, which stops an echo: a listener that sets the same value on this
    // window again causes no second report.
    if (p == prefs) return;
    // Stored before anyone is told, so the comparison above already sees the new value if the
    // listener calls back in.
    prefs = p;
    for (const auto& w : list) w->canvas->setPreferences(p);
    if (onPreferencesChange) onPreferencesChange(p);
  }
  void promptForText(const std::string& message, const std::string& detail, const std::string& text,
                     std::function<void(std::optional<std::string>)> done) override {
    // Returns at once with the question still open. Message, detail and the initial text are
    // joined by " | " so one entry shows all three.
    log_.add(name_ + " prompt " + message + " | " + detail + " | " + text);
    prompt = std::move(done);
  }
  Responder firstResponder() const override { return responder; }
  void makeFirstResponder(DelegatePane& pane) override {
    auto* t = pane.asTerminal();
    log_.add(name_ + " firstResponder " + (t ? t->terminalID() : "preview"));
  }
  void focusTerminal() override { log_.add(name_ + " focusTerminal"); }
  // Returns false both when no canvas holds the pane and when it is the last one on its canvas. In
  // the second case the pane stays, leaving the caller to close the workspace instead. The focused
  // field is not touched.
  bool removePane(DelegatePane& pane) override {
    for (const auto& w : list) {
      auto canvas = std::static_pointer_cast<CommandCanvas>(w->canvas);
      const size_t i = canvas->indexOf(pane);
      if (i == canvas->paneList.size()) continue;
      if (canvas->paneList.size() == 1) return false;
      // Logged before the erase because the list may hold the last owner of the pane, and its name
      // could not be read afterwards.
      log_.add(name_ + " removePane " + canvas->name(pane));
      canvas->paneList.erase(canvas->paneList.begin() + static_cast<long>(i));
      return true;
    }
    return false;
  }
  void updateTerminalOcclusion() override { log_.add(name_ + " occlusion"); }
  bool hasWorkspaceHost() const override { return hostsWorkspaces; }
  std::vector<std::shared_ptr<DelegateWorkspace>> workspaces() const override { return list; }
  size_t selectedIndex() const override { return selected; }
  // The index is stored without a range check, so a wrong one shows up later, when something looks
  // it up.
  void selectWorkspace(size_t index, bool animated) override {
    selected = index;
    log_.add(name_ + " select " + std::to_string(index) + (animated ? " animated" : ""));
  }
  // Ids are built from the window's name and a counter, as in "w#1" and "w#2". The counter does
  // not go back, so the id of a removed workspace is not used again in this window.
  std::shared_ptr<DelegateWorkspace> appendWorkspace(std::shared_ptr<DelegateCanvas> canvas) override {
    auto workspace = std::make_shared<DelegateWorkspace>(
        DelegateWorkspace{name_ + "#" + std::to_string(next_++), canvas, {}});
    // A null anchor matches no entry, so the workspace lands at the end, and it becomes the
    // selected one.
    insertWorkspace(workspace, nullptr);
    return workspace;
  }
  void removeWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) override {
    log_.add(name_ + " removeWorkspace " + workspace->id);
    drop(workspace);
  }
  // Has the same effect on the list as removeWorkspace and differs in the log entry. The workspace
  // lives on as long as the caller holds it, ready for insertWorkspace on another window.
  void detachWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace) override {
    log_.add(name_ + " detach " + workspace->id);
    drop(workspace);
  }
  void insertWorkspace(const std::shared_ptr<DelegateWorkspace>& workspace,
                       const std::shared_ptr<DelegateWorkspace>& before) override {
    // An anchor that is not in the list also means the end, since std::find then returns end().
    auto at = list.insert(std::find(list.begin(), list.end(), before), workspace);
    selected = static_cast<size_t>(at - list.begin());
    auto canvas = std::static_pointer_cast<CommandCanvas>(workspace->canvas);
    // A workspace moved from another window still has the old host. The canvas is switched first,
    // because adopt copies host into each pane; in the other order the panes would keep reporting
    // the old window.
    canvas->host = self;
    for (const auto& p : canvas->paneList) canvas->adopt(*p);
  }
  bool reorderWorkspace(const std::shared_ptr<DelegateWorkspace>& moving,
                        const std::shared_ptr<DelegateWorkspace>& anchor) override {
    // Copies, because the arguments may refer to elements of list itself, and those shift or
    // vanish once drop erases from it.
    const auto workspace = moving, before = anchor;
    auto old = list;
    drop(workspace);
    list.insert(std::find(list.begin(), list.end(), before), workspace);
    // True only if the order changed. With a, b, c, moving c before a gives c, a, b and true,
    // while moving a before b gives the same list and false.
    return list != old;
  }
  void renameWorkspace(size_t index) override { log_.add(name_ + " rename " + std::to_string(index)); }
  void refreshWorkspaces(bool) override { log_.add(name_ + " refresh"); }
  void setAllWorkspacesCollapsed(bool collapsed) override {
    log_.add(name_ + (collapsed ? " collapseAll" : " expandAll"));
  }
  void endOverview() override { log_.add(name_ + " endOverview"); }
  void dismissOverview() override { log_.add(name_ + " dismissOverview"); }
  void scheduleActivityRefresh() override { log_.add(name_ + " activityRefresh"); }

 private:
  // Keeps selected inside the list: with three workspaces and index 2 selected, dropping one
  // leaves two and the index becomes 1.
  void drop(const std::shared_ptr<DelegateWorkspace>& workspace) {
    std::erase(list, workspace);
    if (selected >= list.size() && !list.empty()) selected = list.size() - 1;
  }
  int next_ = 1;
};

// The toolkit and the other controllers as the commands see them: makes
// the stand-ins above and logs what is recorded.
class CommandHosts : public DelegateCommands {
 public:
  explicit CommandHosts(Log& log) : log_(log) {}
  // Counts requests to save the session. They are not logged, so they do not disturb tests that
  // compare the whole log.
  int saves = 0;
  int windowsMade = 0;
  int terminalsMade = 0;
  bool windowSettings = true;
  // Shares ownership of each window made, so a test can still inspect one after the delegate has
  // let it go.
  std::vector<std::shared_ptr<CommandWindow>> windows;

  // Frame and directory are stored on the new terminal for a test to read. Its creation is counted
  // but not logged.
  std::shared_ptr<DelegateTerminal> makeTerminalView(platform::Rect frame, const std::string& directory,
                                                     const std::string& terminalID) override {
    ++terminalsMade;
    auto t = std::make_shared<CommandTerminal>(log_, terminalID);
    t->frame = frame;
    t->directory = directory;
    return t;
  }
  // Names run "n1", "n2" and so on in the order made. The requested rectangle is ignored, so
  // frameRect keeps its default.
  std::shared_ptr<DelegateWindow> makeTerminalWindow(platform::Rect) override {
    auto w = CommandWindow::make(log_, "n" + std::to_string(++windowsMade));
    windows.push_back(w);
    return w;
  }
  // The canvas does not know its window yet; that link is made when a workspace holding it is
  // inserted.
  std::shared_ptr<DelegateCanvas> makeCanvas(DelegateWindow&) override {
    return std::make_shared<CommandCanvas>(log_);
  }
  std::string startingDirectory() const override { return "/home"; }
  // The explicit directory wins, then the inherited one, then the fallback. What counts is whether
  // a value is present, so an explicit empty string still beats an inherited path.
  std::string newWorkspaceDirectory(const std::optional<std::string>& explicitDirectory,
                                    const std::optional<std::string>& inherited,
                                    const std::string& fallback) const override {
    return explicitDirectory ? *explicitDirectory : inherited ? *inherited : fallback;
  }
  int inactiveDimming() const override { return 30; }
  std::tuple<int, int, std::string> chromeSettings() const override { return {80, 25, "#102030"}; }
  bool hasWindowSettings() const override { return windowSettings; }
  // The width follows zoom and scale: zoom 1.5 at scale 2 gives 8 * 1.5 * 2 / 2 = 12, and zoom 1
  // at scale 1 gives 4. The height stays 10.
  CellMetrics cell(double zoom, double scale) const override { return {8 * zoom * scale / 2, 10}; }
  void scheduleSessionSave() override { ++saves; }
  void cancelSessionSaves() override { log_.add("cancelSaves"); }
  void recordPaneClose(DelegateTerminal& t) override { log_.add("recordPaneClose " + t.terminalID()); }
  void recordWorkspaceClose(const std::shared_ptr<DelegateWorkspace>& w, DelegateWindow&) override {
    log_.add("recordWorkspaceClose " + w->id);
  }
  // The unchecked cast requires every window the delegate reports here to be a FakeWindow or
  // derived from it.
  void recordWindowClose(DelegateWindow& w) override {
    log_.add("recordWindowClose " + static_cast<FakeWindow&>(w).name());
  }
  void removeKeptOutput(const std::string& id) override { log_.add("removeKeptOutput " + id); }
  // The workspace's id is used when one is given, whatever the pane is. "preview" stands for a
  // pane that is not a terminal and also for neither being given.
  void goToSourceWillClose(DelegatePane* pane, DelegateWorkspace* workspace) override {
    auto* t = pane ? pane->asTerminal() : nullptr;
    log_.add("goTo forget " + (workspace ? workspace->id : t ? t->terminalID() : std::string("preview")));
  }
  // Only the presence of the actor matters, not its content: with one the entry ends in "query",
  // without one in "user". Events made by the app itself come through recordAppPaneEvent and end
  // in "app".
  void recordPaneEvent(std::string_view type, DelegatePane& pane, const std::any* actor) override {
    auto* t = pane.asTerminal();
    log_.add("event " + std::string(type) + " " + (t ? t->terminalID() : "preview") +
             (actor ? " query" : " user"));
  }
  void recordAppPaneEvent(std::string_view type, DelegatePane& pane) override {
    auto* t = pane.asTerminal();
    log_.add("event " + std::string(type) + " " + (t ? t->terminalID() : "preview") + " app");
  }
  // An actor outranks byApp, so a call with both is logged as "query". A non-empty what is added
  // at the end, after the origin.
  void recordWorkspaceEvent(std::string_view type, const DelegateWorkspace& w, const std::any* actor,
                            bool byApp, std::string_view what) override {
    log_.add("event " + std::string(type) + " " + w.id +
             (actor   ? " query"
              : byApp ? " app"
                      : " user") +
             (what.empty() ? "" : " " + std::string(what)));
  }
  void shutdownTerminals(const std::vector<std::shared_ptr<DelegateTerminal>>& ts) override {
    log_.add("shutdown " + std::to_string(ts.size()));
  }

 private:
  Log& log_;
};

// A delegate with an engine app stand-in over the command stand-ins, and a
// way to open windows holding given terminals.
struct CommandDesk {
  // Declared first because the hosts and windows keep references to it. Members are destroyed in
  // reverse order, so it is still there when they go.
  Log log;
  std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
  std::shared_ptr<CommandHosts> hosts = std::make_shared<CommandHosts>(log);
  // Must come after application and hosts, since its initializer reads both and members are
  // initialized in the order they are declared.
  std::shared_ptr<AppDelegate> delegate =
      AppDelegate::make({AppEnvironment::make({}, nullptr, nullptr), application, hosts, nullptr});

  CommandDesk() {
    // Never dereferenced: the commands only check that an app exists.
    delegate->setPlinket(reinterpret_cast<plinket_app_t>(uintptr_t{0x1}));
    // The callback captures this desk by address, so the desk must not be copied or moved. Its
    // questions join the application's alerts with the action "Allow" and get the same confirms
    // answer.
    delegate->setCloseConfirmation([this](const std::string& m, const std::string& d) {
      application->alerts.push_back({"confirm", m, d, "Allow"});
      return application->confirms;
    });
  }
  ~CommandDesk() {
    // Takes the made-up app handle away before the delegate is destroyed, so its teardown does not
    // find it. The check allows for a test that has already reset the delegate.
    if (delegate) delegate->setPlinket(nullptr);
  }

  // A listed window named `name` with one workspace per list of ids.
  std::shared_ptr<CommandWindow> window(const std::string& name,
                                        const std::vector<std::vector<std::string>>& spaces) {
    auto w = CommandWindow::make(log, name);
    // Held weakly because the function is stored in the window itself; a shared_ptr here would
    // keep the window alive for good.
    w->closing = [this, weak = std::weak_ptr<CommandWindow>(w)] {
      if (auto still = weak.lock()) delegate->windowWillClose(*still);
    };
    delegate->terminalWindows().push_back(w);
    for (const auto& ids : spaces) {
      auto canvas = std::make_shared<CommandCanvas>(log);
      // Done before the terminals are added, so the canvas already has its host and each add links
      // the terminal to this window.
      w->appendWorkspace(canvas);
      for (const auto& id : ids)
        canvas->add(std::make_shared<CommandTerminal>(log, id), canvas->paneList.size());
    }
    // Each appended workspace selects itself, so the last would be current. For the lists {a, b}
    // and {c} this makes the first workspace current again, and the next line focuses a.
    w->selected = 0;
    if (!spaces.empty() && !spaces[0].empty()) w->focused = w->canvasAt(0)->paneList[0];
    return w;
  }
  // The cast is unchecked: the pane at that place must be a CommandTerminal, not a preview. Either
  // index past the end throws.
  CommandTerminal& terminal(const CommandWindow& w, size_t space, size_t pane) {
    return static_cast<CommandTerminal&>(*w.canvasAt(space)->paneList.at(pane));
  }
  // Returns what was logged since the last call and leaves the log empty. Calling it after the
  // setup lets the next comparison list just the calls of the step being tested.
  std::vector<std::string> take() { return std::exchange(log.calls, {}); }
};

}  // namespace orvane::testing
