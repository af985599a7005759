// Panes, workspaces, a host and cells for the terminal list's tests: the
// panes and cells count what the list asks of them, the host collapses
// and refreshes as the window's workspaces view does.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "OrvaneApp/sidebar/SidebarRowView.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/Window.h"

namespace orvane::terminal_sidebar_test {

using platform::Point;
using platform::View;

// Tests shape what the list reads through the public fields, then check the counters and the
// pasted texts. Nothing here tells the list of a change, so a test has to refresh it.
class FakePane : public View, public TerminalSidebarPane {
 public:
  explicit FakePane(Kind kind, std::string title) : kind(kind) { content.title = std::move(title); }
  Kind sidebarKind() const override { return kind; }
  TerminalSidebarContent sidebarContent() const override {
    // The folded field decides the fold state: it overwrites content.folded in the copy, so
    // setting content.folded has no effect.
    auto c = content;
    c.folded = folded;
    return c;
  }
  bool isSidebarFocused() const override { return focused; }
  // The same for each pane, so an identifier cannot tell two panes apart; the host below goes by
  // address.
  std::string paneIdentifier() const override { return std::string(32, 'a'); }
  bool sidebarJobsFolded() const override { return folded; }
  void setSidebarJobsFolded(bool f) override { folded = f; }
  void acknowledgeNotification() override { ++acknowledged; }
  void clearFinishedSidebarEntries() override { ++cleared; }
  bool hasEngineSurface() const override { return surface; }
  bool pasteDropped(std::string_view text) override {
    pasted.emplace_back(text);
    return true;
  }
  // Lines the list's tests do not press.
  bool hasCustomTitle() const override { return false; }
  void toggleCompletionTracking(const StatusLine&) override {}
  void toggleReportedTasks(const StatusLine&) override {}
  void dismissSidebarLine(const StatusLine&) override {}
  void cancelTransfer(const StatusLine&) override {}
  bool canCancelTransfer(const StatusLine&) const override { return false; }

  Kind kind;
  TerminalSidebarContent content;
  bool focused = false;
  bool folded = true;
  int acknowledged = 0;
  int cleared = 0;
  bool surface = true;
  std::vector<std::string> pasted;
};

// Counts what the list asks of each cell.
class RecordingCells : public TerminalSidebarCells {
 public:
  // One type stands for both kinds of row, told apart by the header flag given at creation. The
  // counts belong to the view, so a reused cell carries them on to its next row.
  struct Cell : View {
    explicit Cell(bool header) : header(header) {}
    bool header;
    int configures = 0;
    int ageUpdates = 0;
    std::string title;
    std::optional<TerminalSidebarCellConfiguration> configuration;
  };
  std::shared_ptr<View> makeTerminalCell() override { return std::make_shared<Cell>(false); }
  bool isTerminalCell(const View& v) const override {
    auto* c = dynamic_cast<const Cell*>(&v);
    return c && !c->header;
  }
  void configure(View& v, const TerminalSidebarCellConfiguration& c) override {
    // The reference cast throws on a view that is not a Cell, so a mix-up of views fails the test
    // instead of being counted.
    auto& cell = dynamic_cast<Cell&>(v);
    ++cell.configures;
    cell.title = c.content.title;
    cell.configuration = c;
  }
  void updateAges(View& v, const std::vector<std::string>&) override { ++dynamic_cast<Cell&>(v).ageUpdates; }
  void setActiveTerminal(View&, bool) override {}
  std::shared_ptr<View> makeHeaderCell() override { return std::make_shared<Cell>(true); }
  bool isHeaderCell(const View& v) const override {
    auto* c = dynamic_cast<const Cell*>(&v);
    return c && c->header;
  }
  void configure(View& v, const TerminalSidebarHeaderConfiguration& c) override {
    auto& cell = dynamic_cast<Cell&>(v);
    ++cell.configures;
    cell.title = c.title;
    // Keyed by title, so a test can press a header without finding its row. Of two headers with
    // one title the last configured wins, and entries stay after their header is gone.
    headerToggles[c.title] = c.onToggle;
    headerStatus[c.title] = c.onStatus;
  }
  double terminalRowHeight(bool, const std::vector<StatusLine>* lines, double, bool) const override {
    // Heights that are easy to add up: three lines give 40 + 60 = 100, while a null list and an
    // empty one both give 40.
    return 40 + (lines ? 20.0 * double(lines->size()) : 0);
  }
  std::map<std::string, std::function<void()>> headerToggles;
  std::map<std::string, std::function<void()>> headerStatus;
};

// A workspace of the window, as far as the list reads it.
struct TestWorkspace {
  std::optional<std::string> title;
  bool sidebarCollapsed = true;
  std::vector<std::shared_ptr<View>> panes;
};

// Has to be owned by a shared_ptr, since calls() takes its weak reference from there. The list is
// held weakly too, so neither keeps the other alive. The workspace pointers themselves serve as
// keys and are compared by address.
class FakeHost : public std::enable_shared_from_this<FakeHost> {
 public:
  std::vector<SidebarWorkspace> sidebarWorkspaces() const {
    std::vector<SidebarWorkspace> out;
    for (size_t i = 0; i < workspaces.size(); ++i) {
      const TestWorkspace& w = *workspaces[i];
      // An untitled workspace is named by its position, counted from 1, so its name changes when
      // the order does.
      out.push_back({workspaces[i], w.title.value_or("Workspace " + std::to_string(i + 1)),
                     w.sidebarCollapsed, w.panes});
    }
    return out;
  }
  size_t sidebarSelectedIndex() const { return selected; }
  // Refreshes before returning, so the list is updated while its own call into the host is still
  // running. Only this path counts in collapseCalls; setAllCollapsed does not.
  void setCollapsed(bool collapsed, const SidebarWorkspaceKey& key) {
    find(key)->sidebarCollapsed = collapsed;
    ++collapseCalls;
    refresh();
  }
  void setAllCollapsed(bool collapsed) {
    for (auto& w : workspaces) w->sidebarCollapsed = collapsed;
    refresh();
  }
  // No refresh here: the list learns of the new index at its next update.
  void selectWorkspace(size_t index, bool) { selected = index; }
  ContextMenu::Items workspaceMenu(const SidebarWorkspaceKey&) {
    return {{"Rename Workspace…", [] {}}};
  }
  std::optional<ContextMenu::Items> sidebarEdgeMenu() {
    return ContextMenu::Items{{"New Terminal", [] {}}};
  }
  struct Move {
    View* pane;
    const void* to;
    View* before;
    friend bool operator==(const Move&, const Move&) = default;
  };
  // Records the request and reports success but leaves the panes where they are, so a later
  // refresh still shows the old order.
  bool movePane(const std::shared_ptr<View>& pane, const SidebarWorkspaceKey& to, View* before) {
    moves.push_back({pane.get(), to.get(), before});
    return true;
  }
  std::vector<Move> moves;
  bool isFull(const SidebarWorkspaceKey& key) const { return full.contains(key.get()); }
  PaneMenu::Chords shortcutChords() const { return {}; }
  // Finds the pane to insert in front of. With panes A and B, before A gives A, after A gives B,
  // and after B gives null, meaning the end. A relativeTo outside the workspace gives null as
  // well.
  std::shared_ptr<View> sidebarInsertionAnchor(const SidebarWorkspaceKey& key, const View&, View& relativeTo,
                                               bool after) {
    const auto& panes = find(key)->panes;
    for (size_t i = 0; i < panes.size(); ++i)
      if (panes[i].get() == &relativeTo)
        return after ? (i + 1 < panes.size() ? panes[i + 1] : nullptr) : panes[i];
    return nullptr;
  }
  SidebarWorkspaceKey workspaceOf(const View& pane) const {
    for (const auto& w : workspaces)
      for (const auto& p : w->panes)
        if (p.get() == &pane) return w;
    return nullptr;
  }
  const View* jobsSidebar() const { return sidebar; }
  void refreshJobsSidebar() { ++jobsRefreshes; }
  void refresh() {
    if (auto l = list.lock()) l->update(sidebarWorkspaces(), selected);
  }
  // The list's calls, answered while the host lives.
  TerminalSidebarHostCalls calls() {
    // The list stores these calls, so a strong reference here would keep the host alive as long as
    // the list.
    const std::weak_ptr<FakeHost> weak = weak_from_this();
    const auto call = [weak](auto method) {
      return [weak, method](auto&&... arguments) {
        using Result = decltype((std::declval<FakeHost&>().*method)(arguments...));
        auto host = weak.lock();
        // Without a host the answer is a default value, such as an empty vector, false or null;
        // Result() is valid for void too. Otherwise the locked pointer keeps the host alive
        // through the call.
        if (!host) return Result();
        return ((*host).*method)(std::forward<decltype(arguments)>(arguments)...);
      };
    };
    // Matched by position, so the order has to follow that of TerminalSidebarHostCalls.
    return {call(&FakeHost::sidebarWorkspaces),
            call(&FakeHost::sidebarSelectedIndex),
            call(&FakeHost::setCollapsed),
            call(&FakeHost::setAllCollapsed),
            call(&FakeHost::selectWorkspace),
            call(&FakeHost::workspaceMenu),
            call(&FakeHost::sidebarEdgeMenu),
            call(&FakeHost::shortcutChords),
            call(&FakeHost::movePane),
            call(&FakeHost::isFull),
            call(&FakeHost::sidebarInsertionAnchor),
            call(&FakeHost::workspaceOf),
            call(&FakeHost::jobsSidebar),
            call(&FakeHost::refreshJobsSidebar)};
  }
  TestWorkspace* find(const SidebarWorkspaceKey& key) const {
    for (const auto& w : workspaces)
      if (w == key) return w.get();
    ADD_FAILURE() << "the list names a workspace the host does not hold";
    static TestWorkspace none;
    return &none;
  }

  std::vector<std::shared_ptr<TestWorkspace>> workspaces;
  size_t selected = 0;
  int collapseCalls = 0;
  int jobsRefreshes = 0;
  std::set<const void*> full;
  const View* sidebar = nullptr;
  std::weak_ptr<TerminalSidebarView> list;
};

struct Fixture : ::testing::Test {
  std::shared_ptr<FakePane> pane(TerminalSidebarPane::Kind kind, const std::string& title) {
    auto p = std::make_shared<FakePane>(kind, title);
    return p;
  }
  std::shared_ptr<TestWorkspace> addWorkspace(std::vector<std::shared_ptr<FakePane>> panes,
                                              std::optional<std::string> title = std::nullopt,
                                              bool collapsed = false) {
    // The workspace only joins the host here; the list shows it after a refresh. It starts
    // expanded by default, unlike a bare TestWorkspace.
    auto w = std::make_shared<TestWorkspace>(TestWorkspace{std::move(title), collapsed, {}});
    w->panes.assign(panes.begin(), panes.end());
    host->workspaces.push_back(w);
    return w;
  }
  std::shared_ptr<FakePane> terminal(const std::string& title) {
    return pane(TerminalSidebarPane::Kind::terminal, title);
  }
  void refresh() { list->update(host->sidebarWorkspaces(), host->selected); }
  // A point of the list on screen, while the list is in a window.
  Point screen(Point inList) {
    // Window coordinates are offset by the content's origin: with content at (100, 50), the window
    // point (10, 20) becomes (110, 70).
    const Point inWindow = list->convertPointTo(inList, nullptr);
    return {list->window()->contentRect().minX() + inWindow.x,
            list->window()->contentRect().minY() + inWindow.y};
  }
  RecordingCells::Cell& cell(int row) {
    return dynamic_cast<RecordingCells::Cell&>(*list->table().cellView(row));
  }
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (int r = 0; r < list->numberOfRows(); ++r) out.push_back(list->content(r)->title);
    return out;
  }
  void SetUp() override {
    // Links both directions before the first layout, so that the host can refresh the list and the
    // list can ask the host.
    host->list = list;
    list->hostCalls = host->calls();
    list->setFrame(platform::makeRect(0, 0, 260, 400));
    list->resizeSubviewsWithOldSize({});
  }

  // The list is built from the cells, so they have to be declared first. Destruction runs the
  // other way: the host is released before the list, which the weak calls allow for.
  std::shared_ptr<RecordingCells> cells = std::make_shared<RecordingCells>();
  std::shared_ptr<TerminalSidebarView> list = TerminalSidebarView::make(cells);
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
};

}  // namespace orvane::terminal_sidebar_test
