// A switcher over a real terminal window with two workspaces of plain
// panes, and a host that records what the switcher asks of it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "OrvaneApp/goto/GoToController.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"
#include "OrvaneApp/window/TerminalWorkspacesView_test_util.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::goto_test {

using platform::makeRect;
using platform::View;
using workspaces_test::TestCanvas;

// A canvas whose selection also makes the pane its focused one, as the
// real canvas does.
class FocusingCanvas : public TestCanvas {
 public:
  // Columns have to be filled in before `place()`, which works from them; callers get a canvas
  // that is ready to append to a workspace.
  static std::shared_ptr<FocusingCanvas> with(std::vector<std::vector<workspaces_test::TestPane>> columns) {
    auto canvas = std::make_shared<FocusingCanvas>();
    canvas->columns = std::move(columns);
    canvas->place();
    return canvas;
  }
  // `focused` takes a weak reference, so the canvas does not keep a pane alive through its focus.
  void selectPane(View& pane) override {
    TestCanvas::selectPane(pane);
    focused = pane.weak_from_this();
  }
};

class Host : public GoToHost {
 public:
  // The modifiers must equal Command exactly. With `shortcuts["k"]` set, Command-K finds the
  // action, while Shift-Command-K or a bare K gives nothing.
  std::optional<std::string> shortcutAction(const platform::KeyEvent& event) const override {
    const auto found = shortcuts.find(event.charactersIgnoringModifiers);
    if (found == shortcuts.end() || event.modifierFlags != platform::kModifierCommand) return std::nullopt;
    return found->second;
  }
  std::vector<std::shared_ptr<TerminalWindow>> terminalWindows() const override { return windows; }
  // Succeeds whatever `answer` holds; only the two `goTo` calls can be made to fail.
  bool performAction(std::string_view action) override {
    calls.push_back("perform " + std::string(action));
    return true;
  }
  // Logs "pane B", or "pane B beside" when a terminal is asked for beside it. The call is recorded
  // before `answer` is returned, so a refused request shows in `calls` too. `names.at` throws for
  // a pane that was never named.
  bool goTo(const std::shared_ptr<View>& pane, bool besideIt) override {
    calls.push_back(std::string("pane ") + names.at(pane.get()) + (besideIt ? " beside" : ""));
    return answer;
  }
  // Logs "workspace Two" or "workspace Two new window"; a workspace without a title is logged as
  // "?".
  bool goTo(const std::shared_ptr<TerminalWorkspace>& workspace, bool newWindow) override {
    calls.push_back("workspace " + workspace->title.value_or("?") + (newWindow ? " new window" : ""));
    return answer;
  }
  void noteGoTo(GoToRecents::Entry entry) override { recents.note(std::move(entry)); }
  bool isTerminal(const View& pane) const override { return terminals.contains(&pane); }
  bool isPreview(const View& pane) const override { return previews.contains(&pane); }
  // The set lists the exceptions: a pane has a surface until a test puts it in `withoutSurface`,
  // which makes a terminal count as gone.
  bool hasSurface(const View& pane) const override { return !withoutSurface.contains(&pane); }
  // A pane that was never listed and one whose canvas has been destroyed both give null.
  std::shared_ptr<WorkspaceCanvas> canvas(const View& pane) const override {
    const auto found = canvases.find(&pane);
    return found == canvases.end() ? nullptr : found->second.lock();
  }
  std::string paneTitle(const View& pane) const override { return names.at(&pane); }
  std::optional<PaneIcon> paneIcon(const View& pane) const override {
    const auto found = icons.find(&pane);
    if (found == icons.end()) return std::nullopt;
    return found->second;
  }
  // The map lends the frame without retaining it, so a test that fills `pictures` keeps the frame
  // alive itself.
  iosurface::Frame* previewPicture(const View& pane) const override {
    const auto found = pictures.find(&pane);
    return found == pictures.end() ? nullptr : found->second;
  }
  std::optional<std::array<double, 4>> paneBackground(const View&) const override { return std::nullopt; }
  std::optional<platform::Rect> visibleScreenFrame(const TerminalWindow&) const override { return screen; }
  std::optional<WindowRGB> chromeColor(const TerminalWindow&) const override { return chrome; }
  bool isApplicationActive() const override { return active; }

  // Tests write these fields directly to set up what the switcher sees, and read `calls` and
  // `recents` to check what it asked for.
  std::map<std::string, std::string> shortcuts;
  std::vector<std::shared_ptr<TerminalWindow>> windows;
  std::vector<std::string> calls;
  bool answer = true;
  GoToRecents recents;
  // These sets and the maps below use the pane's address as its key, so an entry has meaning just
  // while that pane lives. `Switcher::panes` holds the panes for that reason.
  std::set<const View*> terminals;
  std::set<const View*> previews;
  std::set<const View*> withoutSurface;
  std::map<const View*, std::weak_ptr<WorkspaceCanvas>> canvases;
  std::map<const View*, std::string> names;
  std::map<const View*, PaneIcon> icons;
  std::map<const View*, iosurface::Frame*> pictures;
  std::optional<platform::Rect> screen;
  std::optional<WindowRGB> chrome;
  bool active = true;
};

// A preview pane whose page text the text search reads.
struct TextPane : View, SearchablePreview {
  std::string page;
  std::vector<std::string> keys;
  // Answers before it returns, and always with a value: an untouched `page` is reported as empty
  // text, not as a page that could not be read.
  void readPageText(std::function<void(std::optional<std::string>)> completion) override { completion(page); }
  // Keeps the characters of each key the pane receives, so a test can tell which keys reached the
  // pane.
  void keyDown(const platform::KeyEvent& event) override { keys.push_back(event.characters); }
};

// Workspace "One": terminals A and B, preview P; workspace "Two":
// terminal C. The switcher opens from A.
struct Switcher {
  // Declared first, so it is constructed before the other members and destroyed after them.
  platform::TestClock clock;
  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::shared_ptr<TerminalWindow> window =
      window_test::makeWindow(makeRect(100, 100, 1000, 800));
  std::shared_ptr<TerminalWorkspacesView> workspaces =
      window_test::makeWorkspacesView(makeRect(0, 0, 1000, 800));
  std::shared_ptr<FocusingCanvas> one;
  std::shared_ptr<FocusingCanvas> two;
  // Keyed by the short names A, B, P and C. The rows use the same names with a prefix, such as
  // "pane-A".
  std::map<std::string, std::shared_ptr<View>> panes;
  std::shared_ptr<AllTerminalsSearchModel> textSearch;
  std::vector<GoToItem> entries;
  std::map<std::string, GoToTarget> targets;
  std::shared_ptr<GoToController> controller;

  // The steps build on one another: panes first, then the canvases that hold them, then the window
  // and its workspaces, and last the rows, which read the workspaces back. No controller exists
  // until `open` is called.
  explicit Switcher(bool withTextSearch = true) {
    for (const char* name : {"A", "B", "P", "C"}) {
      // All four are made as `TextPane`, terminals included, which is what makes the cast in
      // `text` valid.
      auto pane = std::make_shared<TextPane>();
      panes[name] = pane;
      host->names[pane.get()] = name;
      (std::string(name) == "P" ? host->previews : host->terminals).insert(pane.get());
    }
    // Each inner list is a column, so A, B and P stand side by side in three columns of one pane.
    one = FocusingCanvas::with({{{panes["A"], OverviewPaneKind::terminal, "A"}},
                                {{panes["B"], OverviewPaneKind::terminal, "B"}},
                                {{panes["P"], OverviewPaneKind::preview, "P"}}});
    two = FocusingCanvas::with({{{panes["C"], OverviewPaneKind::terminal, "C"}}});
    // The host can be told of the canvases only now that they exist. Its map holds them weakly;
    // `one` and `two` keep them alive.
    for (const char* name : {"A", "B", "P"}) host->canvases[panes[name].get()] = one;
    host->canvases[panes["C"].get()] = two;
    window->setContentView(workspaces);
    window->orderFront();
    workspaces->append(one, "One");
    workspaces->append(two, "Two");
    // Index 0 is "One", the workspace that holds A, which becomes first responder below.
    workspaces->select(0);
    host->windows = {window};
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(panes["A"].get());
    for (const char* name : {"A", "B", "P", "C"}) {
      // The id ties a row to its target: "pane-C" here is also the key under which `targets` holds
      // pane C.
      entries.emplace_back(GoToItem::Fields{.id = std::string("pane-") + name,
                                            .kind = GoToItem::Kind::pane,
                                            .title = std::string("pane ") + name,
                                            .place = std::string(name) == "C" ? "Two" : "One",
                                            .window = "Window 1"});
      targets.emplace(std::string("pane-") + name, panes[name]);
    }
    for (size_t i = 0; i < workspaces->workspaces().size(); ++i) {
      const auto& workspace = workspaces->workspaces()[i];
      // The title is dereferenced unchecked, which holds because both workspaces were appended
      // with one. "Two" becomes the row "ws-Two".
      entries.emplace_back(GoToItem::Fields{
          .id = "ws-" + *workspace->title, .kind = GoToItem::Kind::workspace, .title = *workspace->title});
      targets.emplace("ws-" + *workspace->title, workspace);
    }
    // Command rows get no entry in `targets`. The two titles share their first word, so a query of
    // "zoom" fits both and "zoom in" just one.
    entries.emplace_back(
        GoToItem::Fields{.id = "zoom-in", .kind = GoToItem::Kind::command, .title = "Zoom In"});
    entries.emplace_back(
        GoToItem::Fields{.id = "zoom-out", .kind = GoToItem::Kind::command, .title = "Zoom Out"});
    if (withTextSearch) {
      // The source list is built anew on each call and reads `panes` through `this`, so the
      // fixture has to stay where it was constructed. The second function runs the work inline, on
      // the caller's thread.
      textSearch = AllTerminalsSearchModel::make(
          [this] {
            std::vector<AllTerminalsSearchModel::Source> sources;
            for (const char* name : {"A", "B", "P", "C"})
              sources.push_back({panes[name], std::string("pane ") + name});
            return sources;
          },
          [](platform::DispatchWork work) { work(); });
    }
  }
  // Dismisses while the window, host and panes still exist, since members are destroyed only after
  // this body. `controller` is null in a test that never opened the switcher.
  ~Switcher() {
    if (controller) controller->dismiss(false);
  }

  // `name` must be one of the four made in the constructor: for another, `operator[]` would add a
  // null pane.
  TextPane& text(const std::string& name) { return static_cast<TextPane&>(*panes[name]); }

  // Opens from pane A. The reference is to the object in `controller`, so it should not be kept
  // past a second `open`.
  GoToController& open(GoToScope scope = GoToScope::all, std::string query = {},
                       std::vector<GoToItem> recent = {}) {
    controller = GoToController::make(
        {host, window, panes["A"], entries, targets, std::move(recent), scope, textSearch, std::move(query)});
    controller->present();
    return *controller;
  }
  // Sets the whole query rather than adding to it, then reports the change by hand as an edit in
  // the field would.
  void type(const std::string& text) {
    controller->search().setText(text);
    controller->controlTextDidChange();
  }
  // Lets the text search's delay pass and its work run.
  void settle() {
    // Time moves first, so that work due within these 200 ms is ready when the loop is drained.
    clock.advance(std::chrono::milliseconds(200));
    platform::MainLoop::runUntilIdle();
  }
  // Each row as a line: "# title detail", "  id", "~ note".
  std::vector<std::string> layout() const {
    // A header "Panes" with the detail "4 of 9" becomes "# Panes 4 of 9"; without a detail there
    // is no trailing space.
    std::vector<std::string> out;
    for (const GoToController::Row& row : controller->rows()) {
      switch (row.kind) {
        case GoToController::Row::Kind::header:
          out.push_back("# " + row.title + (row.detail.empty() ? "" : " " + row.detail));
          break;
        case GoToController::Row::Kind::item:
          out.push_back("  " + row.item.id);
          break;
        case GoToController::Row::Kind::more:
          out.push_back("~ " + row.title);
          break;
      }
    }
    return out;
  }
  std::string selectedID() const {
    const GoToItem* item = controller->selectedEntry();
    return item ? item->id : "none";
  }
};

}  // namespace orvane::goto_test
