/*
 * Holds the window's sidebar in two forms, a full list and a narrow rail, with a power indicator
 * beside them. attach() connects the callbacks of both to the workspaces view and creates the host
 * that answers menu questions; until then there are no context menus, and shortcuts or chords set
 * are dropped. Workspace updates go to the list first and from there to the rail. Menus from the
 * list and from the sidebar itself end in popUp(), which keeps the shown menu.
 */
#include "OrvaneApp/WindowSidebarView.h"

#include "OrvaneApp/CanvasNavigationView.h"
#include "OrvaneApp/WorkspaceDrag.h"
#include "platform/appkit/Menu.h"

namespace orvane {

namespace {

// The height of a text wrapped by words at a width, as a label draws it.
double measureWrapped(const std::string& text, double fontSize, double width) {
  // A throwaway label does the measuring; the constructor hands this function to the power
  // indicator.
  SidebarLabel label(text);
  label.font = SidebarFont::system(fontSize);
  label.lineBreak = SidebarLabel::LineBreak::wordWrap;
  label.maximumLines = 0;
  return label.cellHeight(width);
}

}  // namespace

std::shared_ptr<WindowSidebarView> WindowSidebarView::make() {
  // Subviews are added once a shared_ptr owns the view, because during construction
  // weak_from_this() is still empty.
  std::shared_ptr<WindowSidebarView> view(new WindowSidebarView());
  view->addSubview(view->list_);
  view->addSubview(view->rail_);
  view->addSubview(view->power_);
  view->watchPowerMode();
  return view;
}

WindowSidebarView::WindowSidebarView()
    : list_(TerminalSidebarView::make()), rail_(std::make_shared<SidebarRailView>()),
      power_(std::make_shared<PowerIndicatorView>(platform::Rect{}, PowerIndicatorMetrics{}, measureWrapped)) {
  // Starts in the full form; setMinimal() later flips the list and the rail together, so one of
  // them is visible at a time.
  rail_->setHidden(true);
}

WindowSidebarView::~WindowSidebarView() = default;

void WindowSidebarView::attach(const std::shared_ptr<TerminalWorkspacesView>& workspaces) {
  workspaces_ = workspaces;
  host_ = std::make_shared<TerminalWorkspacesSidebarHost>(workspaces);
  // The callbacks are stored in subviews that this view owns, so they capture weak pointers.
  // Strong ones to this view would form a cycle and keep it alive for good.
  const std::weak_ptr<TerminalWorkspacesSidebarHost> weakHost = host_;
  const std::weak_ptr<TerminalWorkspacesView> weak = workspaces;
  const std::weak_ptr<View> self = weak_from_this();
  list_->hostOf = [weakHost](const WorkspaceCanvas&) -> std::shared_ptr<TerminalSidebarHost> {
    return weakHost.lock();
  };
  // Terminals and previews are chosen the same way. shared_from_this() requires the pane to be
  // owned by a shared_ptr.
  const auto choose = [weak](View& pane) {
    if (auto w = weak.lock()) w->chooseFromSidebar(pane.shared_from_this());
  };
  list_->onSelectTerminal = choose;
  list_->onSelectPreview = choose;
  list_->moveOrZoomWindow = [weak](const platform::MouseEvent& event) {
    if (auto w = weak.lock()) w->moveOrZoom(event);
  };
  list_->popUpItems = [self](const ContextMenu::Items& items, const platform::MouseEvent& event) {
    auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock());
    if (!sidebar) return;
    TerminalSidebarView& list = *sidebar->list_;
    sidebar->popUp(items, list, list.convertPointFrom(event.locationInWindow, nullptr));
  };
  list_->popUpMenu = [self](const std::vector<PaneMenu::Item>& items, const platform::MouseEvent& event) {
    auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock());
    if (!sidebar || items.empty()) return;
    TerminalSidebarView& list = *sidebar->list_;
    // The pane is noted when the menu opens, so the action goes to that pane even if the list's
    // menu pane has changed by then. If it has closed meanwhile, nothing happens.
    const std::weak_ptr<View> pane = list.menuPane();
    const std::weak_ptr<View> weakList = list.weak_from_this();
    auto menu = PaneMenu::contextItems(items, [pane, weakList](const std::string& action) {
      auto list = std::static_pointer_cast<TerminalSidebarView>(weakList.lock());
      // This action concerns the list as a whole and is handled there; the others are performed on
      // the pane.
      if (list && action == "clearFinishedEntries") {
        list->clearFinishedEntries();
      } else if (auto target = pane.lock()) {
        CanvasNavigationView::performPaneAction(*target, action);
      }
    });
    sidebar->popUp(std::move(menu), list, list.convertPointFrom(event.locationInWindow, nullptr));
  };
  list_->trackWorkspaceDrag = [self](const std::shared_ptr<TerminalWorkspace>& workspace,
                                     const std::shared_ptr<View>& cell, const platform::MouseEvent& mouse,
                                     std::function<void()> onClick) {
    auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock());
    if (!sidebar) return;
    // The drag tracker takes a general event, so the mouse event is wrapped again as a left press.
    platform::Event press;
    press.type = platform::EventType::leftMouseDown;
    press.mouse = mouse;
    WorkspaceDrag::track(workspace, sidebar->list_, cell, press, std::move(onClick));
  };
  rail_->onSelect = [weak](int index) {
    // A negative index has to be refused before the cast, since -1 as a size_t would be a huge
    // position. The rail's other callbacks do likewise.
    if (auto w = weak.lock(); w && index >= 0) w->railSelect(size_t(index));
  };
  rail_->onSelectPane = [weak](int index, View& pane) {
    if (auto w = weak.lock(); w && index >= 0) w->railSelectPane(size_t(index), pane.shared_from_this());
  };
  rail_->onNewTerminal = [weak](int index) {
    if (auto w = weak.lock(); w && index >= 0) w->railNewTerminal(size_t(index));
  };
  rail_->onExpandAll = [weak](int index) {
    if (auto w = weak.lock(); w && index >= 0) w->railExpandAll(size_t(index));
  };
}

void WindowSidebarView::setShortcuts(ContextMenu::Shortcuts shortcuts) {
  if (host_) host_->shortcuts = std::move(shortcuts);
}

void WindowSidebarView::setChords(PaneMenu::Chords chords) {
  // The provider owns the chords and hands out a copy at each call; a later call of this method
  // replaces it.
  if (host_) host_->chordsProvider = [chords = std::move(chords)] { return chords; };
}

void WindowSidebarView::updateWorkspaces(const std::vector<std::shared_ptr<TerminalWorkspace>>& workspaces,
                                         size_t selected) {
  list_->update(workspaces, selected);
  // The rail's summaries are read from the list, so the list must be updated first.
  rail_->setWorkspaces(list_->workspaceSummaries(), int(selected));
}

void WindowSidebarView::setMinimal(bool minimal) {
  // Without a change there is nothing to lay out again.
  if (isMinimal() == minimal) return;
  list_->setHidden(minimal);
  rail_->setHidden(!minimal);
  resizeSubviewsWithOldSize(frame().size);
}

void WindowSidebarView::resizeSubviewsWithOldSize(platform::Size /*oldSize*/) {
  const platform::Rect all = bounds();
  const double below = placePowerIndicator();
  // The list gets what the power indicator leaves over, never less than zero: 100 points with 120
  // taken give 0. The rail below keeps the full bounds.
  const platform::Rect list{all.origin, {all.size.width, std::max(0.0, all.size.height - below)}};
  list_->setFrame(list);
  list_->resizeSubviewsWithOldSize(list.size);
  rail_->setFrame(all);
}

// Gives the menu for a point in this view's coordinates, or none before attach(). In the minimal
// form a hit on a workspace's caret gives that workspace's menu; any other point gets the edge
// menu. The index links the host's workspaces to the rail's carets, so both must be in the same
// order.
std::optional<ContextMenu::Items> WindowSidebarView::menuAt(platform::Point point) {
  if (!host_) return std::nullopt;
  if (isMinimal()) {
    const platform::Point inRail = rail_->convertPointFrom(point, this);
    const auto workspaces = host_->sidebarWorkspaces();
    for (size_t i = 0; i < workspaces.size(); ++i) {
      const auto caret = rail_->caretFrame(int(i));
      if (caret && caret->contains(inRail)) return host_->workspaceMenu(*workspaces[i]);
    }
  }
  return host_->sidebarEdgeMenu();
}

void WindowSidebarView::rightMouseDown(const platform::MouseEvent& event) {
  const platform::Point point = convertPointFrom(event.locationInWindow, nullptr);
  if (auto items = menuAt(point)) popUp(std::move(*items), *this, point);
}

void WindowSidebarView::popUp(ContextMenu::Items items, View& in, platform::Point point) {
  // The member is replaced only when a menu really came up; otherwise the earlier one is kept.
  if (auto menu = ContextMenu::popUp(std::move(items), in, point)) shownMenu_ = std::move(menu);
}

}  // namespace orvane
