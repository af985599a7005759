// Stand-ins for the terminal and preview views that a canvas works with,
// and the calls of the view that shows it, for the canvas's tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane::canvas_test {

struct FakeTerminal : CanvasTerminalPane {
  // A random identity keeps two terminals of the same name apart.
  CanvasUUID id = CanvasUUID::random();
  std::string name;
  std::string directory = "/home/user";
  std::optional<std::string> aliasText;
  std::optional<std::string> titleText;
  double zoom = 1;
  // Set by the test alone: focusing the view through HostState does not change it, so a test that
  // needs both must set both.
  bool focused = false;
  int resizes = 0;
  int shutdowns = 0;
  int zoomsApplied = 0;

  explicit FakeTerminal(std::string n = "") : name(std::move(n)) {}
  // A terminal keeps the clicks it gets, as the real one does.
  int presses = 0;
  void mouseDown(const platform::MouseEvent&) override { ++presses; }
  CanvasUUID terminalID() const override { return id; }
  void resizeSurface(bool) override { ++resizes; }
  // A custom title wins over the name, and clearing it brings the name back.
  std::string paneTitle() const override { return titleText.value_or(name); }
  bool isPaneFocused() const override { return focused; }
  void shutdown() override { ++shutdowns; }
  std::string workingDirectory() const override { return directory; }
  std::optional<std::string> alias() const override { return aliasText; }
  void setAlias(std::optional<std::string> alias) override { aliasText = std::move(alias); }
  std::optional<std::string> customTitle() const override { return titleText; }
  void setCustomTitle(std::optional<std::string> title) override { titleText = std::move(title); }
  double zoomFactor() const override { return zoom; }
  // Storing a zoom and applying it are separate calls; only the second is counted, so a test can
  // tell whether the canvas did both.
  void setZoomFactor(double z) override { zoom = z; }
  void applyZoomFactor() override { ++zoomsApplied; }
  std::optional<GridSize> grid;
  std::optional<std::string> screen;
  std::optional<GridSize> surfaceGrid() const override { return grid; }
  std::optional<std::string> viewportText() const override { return screen; }
  std::optional<std::string> attention;
  int surfaceRefreshes = 0;
  void refreshSurface() override { ++surfaceRefreshes; }
  std::optional<std::string> navigatorAttention() const override { return attention; }
  std::optional<std::string> program;
  bool remote = false;
  std::optional<std::string> applicationName() override { return program; }
  std::optional<std::string> applicationInterpreter() override { return std::nullopt; }
  bool isRemoteSession() override { return remote; }
  // Dimmed at the default in black, never marked for an agent, with a
  // plain view for a find bar and no secure input to flip.
  int inactiveDimming() const override { return 25; }
  CanvasColor dimmingBackground() const override { return {0, 0, 0, 1}; }
  bool hasAgentChannel() const override { return false; }
  std::optional<CanvasColor> agentChannelColor() const override { return std::nullopt; }
  std::shared_ptr<platform::View> makeSearchBar() const override { return std::make_shared<platform::View>(); }
  void toggleManualSecureInput() override {}
  // Wide characters are those past U+1100 in this stand-in.
  int displayWidth(char32_t c) const override { return c >= 0x1100 ? 2 : 1; }
};

// The preview's counterpart: setters store what the canvas passes, so a test can read it back, and
// refreshing and closing are counted. Closing changes nothing else, so a second close would show
// as 2.
struct FakePreview : CanvasPreviewPane {
  CanvasUUID id = CanvasUUID::random();
  std::string name;
  std::string address = "https://example.org/";
  std::optional<std::string> aliasText;
  std::optional<std::string> root;
  std::optional<std::string> background;
  double zoom = 1;
  bool pinned = false;
  bool shown = false;
  int appearanceUpdates = 0;
  int closes = 0;

  explicit FakePreview(std::string n = "") : name(std::move(n)) {}
  CanvasUUID previewID() const override { return id; }
  std::string title() const override { return name; }
  std::string url() const override { return address; }
  std::optional<std::string> alias() const override { return aliasText; }
  void setAlias(std::optional<std::string> alias) override { aliasText = std::move(alias); }
  double zoomFactor() const override { return zoom; }
  void setZoomFactor(double z) override { zoom = z; }
  std::optional<std::string> savedReadRoot() const override { return root; }
  void restoreReadRoot(std::optional<std::string> r) override { root = std::move(r); }
  std::optional<std::string> savedBackground() const override { return background; }
  void setSavedBackground(std::optional<std::string> b) override { background = std::move(b); }
  void setPinned(bool p) override { pinned = p; }
  void setShown(bool s) override { shown = s; }
  void updateAppearance() override { ++appearanceUpdates; }
  void close() override { ++closes; }
};

// What the workspaces view answers a canvas, as a test sets it, and what
// the canvas asked of it.
struct HostState {
  // These view pointers do not own what they point to, so a test must not use them after the view
  // is gone.
  const TerminalCanvasView* selected = nullptr;
  platform::View* terminal = nullptr;
  platform::View* pane = nullptr;
  // Focus requests in order, with repeats kept.
  std::vector<platform::View*> focused;
  double scale = 1;
  bool opaque = true;
  CanvasChrome chromeLook;
  std::optional<CanvasColor> dividerLook;
  std::vector<NavigationRevealView*> reveals;
  int refreshes = 0;
  bool overviewOpen = false;
  int overviewReloads = 0;
  int overviewLayouts = 0;
  int overviewToggles = 0;
  std::vector<bool> dismissals;  // whether each discarded the arrangement
  int windowMoves = 0;
  int terminalFocuses = 0;
  // An empty width means that the outline was cleared.
  std::vector<std::pair<std::optional<double>, double>> pullOutlines;  // width and amount

  void select(const TerminalCanvasView& canvas) { selected = &canvas; }
  // Any view becomes the focused pane, but only a terminal replaces the focused terminal. Focusing
  // a preview thus leaves the last terminal in place.
  void focus(platform::View& view) {
    focused.push_back(&view);
    pane = &view;
    if (dynamic_cast<CanvasTerminalPane*>(&view)) terminal = &view;
  }
};

// Gives the canvas calls that answer from the state and record into it.
inline void setHost(TerminalCanvasView& canvas, const std::shared_ptr<HostState>& state) {
  // The lambdas use a raw pointer, and calls.holder shares ownership of the state to keep it alive
  // for them. The canvas is captured by reference, so the calls must not be used after it is
  // destroyed.
  HostState* s = state.get();
  CanvasHostCalls calls;
  calls.holder = state;
  // False until something selects this canvas, since selected starts as null.
  calls.isShown = [s, &canvas] { return s->selected == &canvas; };
  // The state keeps a const pointer because select takes a const reference; the cast gives back
  // the mutable canvas that the call must return.
  calls.shownCanvas = [s] { return const_cast<TerminalCanvasView*>(s->selected); };
  calls.select = [s, &canvas] { s->select(canvas); };
  calls.focusedTerminal = [s] { return s->terminal; };
  calls.focusedPane = [s] { return s->pane; };
  calls.focus = [s](platform::View& view) { s->focus(view); };
  calls.focusTerminal = [s] { ++s->terminalFocuses; };
  calls.isRestoringFocus = [] { return false; };
  calls.workspaceName = [] { return std::nullopt; };
  calls.workspaceTitlebarHeight = [] { return 0.0; };
  calls.backingScaleFactor = [s] { return s->scale; };
  calls.isWindowOpaque = [s] { return s->opaque; };
  calls.chrome = [s] { return s->chromeLook; };
  calls.foregroundColor = [] { return std::nullopt; };
  calls.navigatorLineColor = [] { return std::nullopt; };
  calls.splitDividerColor = [s] { return s->dividerLook; };
  calls.isOverviewOpen = [s] { return s->overviewOpen; };
  calls.isLeavingOverview = [] { return false; };
  // Really flips the flag, so the canvas sees the overview open or closed the next time it asks.
  calls.toggleOverview = [s] {
    ++s->overviewToggles;
    s->overviewOpen = !s->overviewOpen;
  };
  calls.dismissOverview = [s](bool discarding) {
    s->dismissals.push_back(discarding);
    s->overviewOpen = false;
  };
  calls.reloadOverview = [s] { ++s->overviewReloads; };
  calls.layoutOverview = [s] { ++s->overviewLayouts; };
  calls.moveOrZoom = [s](const platform::MouseEvent&) { ++s->windowMoves; };
  calls.navigationReveals = [s] { return s->reveals; };
  // Placements are ignored, and pullSidebar is left unset, so sidebar pulls reach the tests only
  // through the outlines recorded below.
  calls.placeSidebar = [](const CanvasSidebarPlacement&) {};
  // The animated flag is not recorded, so tests cannot tell a spring back from a plain clearing.
  calls.showSidebarPullOutline = [s](std::optional<double> width, double amount, bool) {
    s->pullOutlines.emplace_back(width, amount);
  };
  calls.controlsDidRefresh = [s] { ++s->refreshes; };
  calls.refreshActivityElsewhere = [] {};
  // Goes straight back to the canvas, which does the same by itself when it has no host.
  calls.scheduleStatusRefresh = [&canvas] { canvas.setNeedsControlsUpdate(); };
  canvas.rehost(std::move(calls));
}

// A canvas 1000 by 600 with chrome width 10, its navigator hidden and no
// sidebar: the terminal area is 980 wide from x 10, and columns are 580
// high from y 10.
struct CanvasFixture {
  std::shared_ptr<HostState> host = std::make_shared<HostState>();
  std::shared_ptr<CanvasSettings> settings = std::make_shared<CanvasSettings>();
  std::shared_ptr<TerminalCanvasView> canvas;
  // The constructor's last refresh and layout run with onChange already set, so tests compare
  // against an earlier value instead of counting from 0.
  int changes = 0;

  // Work the canvas wants done later is collected here and runs only if a test calls it, which
  // keeps the timing in the test's hands.
  std::vector<std::function<void()>> soon;

  CanvasFixture() {
    canvas = std::make_shared<TerminalCanvasView>(platform::makeRect(0, 0, 1000, 600), settings);
    setHost(*canvas, host);
    canvas->scheduleSoon = [this](std::function<void()> work) { soon.push_back(std::move(work)); };
    // Hiding the navigator and the sidebar here is what gives the plain 980 wide terminal area
    // that the tests' numbers rest on.
    canvas->setNavigationVisible(false);
    canvas->setJobsSidebarSettings({false, CanvasSidebarSettings::kDefaultWidth, CanvasSidebarSettings::Style::minimal});
    canvas->onChange = [this] { ++changes; };
    // The construction's own layout queued a refresh on the real queue.
    canvas->updateControls();
    canvas->layout();
  }

  // Makes a terminal without adding it, for tests that split it off another pane.
  std::shared_ptr<FakeTerminal> terminal(const std::string& name) { return std::make_shared<FakeTerminal>(name); }
  std::shared_ptr<FakeTerminal> addTerminal(const std::string& name, double width = 400) {
    auto t = terminal(name);
    canvas->appendColumn(t, width);
    return t;
  }
  // A new column of terminals stacked top to bottom, each split off the
  // one above it in halves.
  std::vector<std::shared_ptr<FakeTerminal>> addStack(std::initializer_list<std::string> names) {
    std::vector<std::shared_ptr<FakeTerminal>> out;
    for (const std::string& name : names) {
      if (out.empty()) {
        out.push_back(addTerminal(name));
      } else {
        out.push_back(terminal(name));
        // The new terminal is already in the list, so the one above it is second to last. Since
        // each split halves only that pane, three names take about a half, a quarter and a quarter
        // of the column.
        canvas->split(out.back(), out[out.size() - 2].get(), false, 0.5, false);
      }
    }
    return out;
  }
  std::shared_ptr<FakePreview> addPreview(const std::string& name, double width = 400) {
    auto p = std::make_shared<FakePreview>(name);
    canvas->appendPreview(p, width, std::nullopt, true);
    return p;
  }

  // The canvas's panes as names, one list per column.
  std::vector<std::vector<std::string>> layout() const {
    std::vector<std::vector<std::string>> out;
    for (size_t c = 0; c < canvas->columnCount(); ++c) {
      auto& names = out.emplace_back();
      for (platform::View* pane : canvas->paneViews(c)) {
        if (auto* t = dynamic_cast<FakeTerminal*>(pane)) names.push_back(t->name);
        if (auto* p = dynamic_cast<FakePreview*>(pane)) names.push_back(p->name);
      }
    }
    return out;
  }
};

}  // namespace orvane::canvas_test
