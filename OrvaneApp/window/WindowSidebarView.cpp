/*
 * Builds a window's sidebar from a workspace list, a jobs view, a narrow rail and a power
 * indicator, lays them out and carries calls between them and the workspaces view. The make
 * function creates the view and joins the jobs to the rail; attach must follow before menus and
 * selections work. Workspace updates go to the list and from its summaries to the rail, while pane
 * updates go to the jobs, whose entry changes come back to set the rail's count and repeat the
 * layout. The callbacks hold weak handles and do nothing once their target is gone.
 */
#include "OrvaneApp/window/WindowSidebarView.h"

#include <utility>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/window/WorkspaceDrag.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Menu.h"

namespace orvane {

namespace {

// The height of a text wrapped by words at a width, as a label draws it.
double measureWrapped(const std::string& text, double fontSize, double width) {
  // The label is never added to a view; it exists only to be asked for its height. The power
  // indicator is given this function to measure its text.
  SidebarLabel label(text);
  label.font = SidebarFont::system(fontSize);
  label.lineBreak = SidebarLabel::LineBreak::wordWrap;
  label.maximumLines = 0;
  return label.cellHeight(width);
}

}  // namespace

// Wiring happens here and not in the constructor because it needs weak handles to the view, which
// exist only once a shared_ptr owns it.
std::shared_ptr<WindowSidebarView> WindowSidebarView::make() {
  std::shared_ptr<WindowSidebarView> view(new WindowSidebarView());
  view->addSubview(view->list_);
  view->addSubview(view->jobs_);
  view->addSubview(view->rail_);
  view->addSubview(view->power_);
  view->watchPowerMode();
  // The jobs view is owned by the sidebar, so a strong handle in its callbacks would form a cycle
  // and neither would be freed.
  const std::weak_ptr<View> self = view;
  view->jobs_->panes = [self] {
    auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock());
    return sidebar ? sidebar->activityPanes() : std::vector<ActivityList::Pane>{};
  };
  view->jobs_->onEntriesChange = [self] {
    if (auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock())) sidebar->activityChanged();
  };
  view->joinActivityPopover();
  return view;
}

// The rail's count button opens the jobs' popover, which stands beside it.
void WindowSidebarView::joinActivityPopover() {
  const std::weak_ptr<View> self = weak_from_this();
  const auto from = [self] { return std::static_pointer_cast<WindowSidebarView>(self.lock()); };
  // The rail's rectangles are converted to window coordinates and then offset by the content's
  // origin. With the content at x 200 and a rail from 0 to 60, the anchor's x is 230. A sidebar
  // outside a window has no anchor.
  jobs_->popoverAnchor = [from]() -> std::optional<JobsSidebarView::PopoverAnchor> {
    auto sidebar = from();
    platform::Window* window = sidebar ? sidebar->window() : nullptr;
    if (!window) return std::nullopt;
    const SidebarRailView& rail = *sidebar->rail_;
    const platform::Rect content = window->contentRect();
    const platform::Rect railRect = rail.convertRectTo(rail.bounds(), nullptr);
    const platform::Rect count = rail.convertRectTo(rail.activityFrame(), nullptr);
    return JobsSidebarView::PopoverAnchor{content.origin.x + railRect.midX(), content.origin.y + count.minY(),
                                          content.maxX()};
  };
  jobs_->onRailActivityOpen = [from](bool open) {
    if (auto sidebar = from()) sidebar->rail_->setActivityOpen(open);
  };
  rail_->onActivity = [from] {
    auto sidebar = from();
    // A click while the popover is already up, for instance after hovering, leaves it as it is.
    if (sidebar && !sidebar->jobs_->isActivityPopoverShown()) sidebar->jobs_->openActivityPopover(false);
  };
  rail_->setOnActivityHover([from](bool inside) {
    if (auto sidebar = from()) sidebar->jobs_->activityCountHover(inside);
  });
}

// The popover hangs on the rail's count button, so it must not stay open once the sidebar is
// hidden.
void WindowSidebarView::viewDidHide() { jobs_->closeActivityPopover(); }

void WindowSidebarView::viewDidMoveToWindow() {
  // Leaving the window also takes away the popover's anchor, which is worked out from the window's
  // content rectangle.
  if (!window()) jobs_->closeActivityPopover();
}

WindowSidebarView::WindowSidebarView()
    : list_(TerminalSidebarView::make()),
      rail_(std::make_shared<SidebarRailView>()),
      power_(std::make_shared<PowerIndicatorView>(platform::Rect{}, PowerIndicatorMetrics{}, measureWrapped)),
      jobs_(std::make_shared<JobsSidebarView>()) {
  // The list is the one visible at first; setMinimal swaps the two.
  rail_->setHidden(true);
  // What the list asks of its surroundings: whether the application is
  // active (how often it polls programs), the desktop's wish for less
  // motion, and the modifiers held now (Alt folds every workspace).
  list_->isApplicationActive = [] { return platform::Application::shared().isActive(); };
  list_->reducesMotion = [] { return AmbientMotion::reduceMotion(); };
  list_->currentModifiers = [] { return platform::Application::currentModifierFlags(); };
}

WindowSidebarView::~WindowSidebarView() = default;

// Connects the sidebar to its workspaces view and replaces whatever callbacks were set before. The
// sidebar must already be owned by a shared_ptr, or its weak handle is empty and the calls go
// unanswered.
void WindowSidebarView::attach(const std::shared_ptr<TerminalWorkspacesView>& workspaces) {
  workspaces_ = workspaces;
  const std::weak_ptr<TerminalWorkspacesView> weak = workspaces;
  const std::weak_ptr<View> self = weak_from_this();
  // Each call asks the sidebar while it lives, and is answered with nothing once it is gone.
  const auto call = [self](auto method) {
    // One lambda serves methods of every signature. Once the sidebar is gone it returns a default
    // value, such as false or an empty container, and the same statement is also valid for methods
    // that return void. While the call runs, the locked handle keeps the sidebar alive.
    return [self, method](auto&&... arguments) {
      using Result = decltype((std::declval<WindowSidebarView&>().*method)(arguments...));
      auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock());
      if (!sidebar) return Result();
      return ((*sidebar).*method)(std::forward<decltype(arguments)>(arguments)...);
    };
  };
  TerminalSidebarHostCalls host;
  host.sidebarWorkspaces = call(&WindowSidebarView::sidebarWorkspaces);
  host.sidebarSelectedIndex = call(&WindowSidebarView::sidebarSelectedIndex);
  host.setCollapsed = call(&WindowSidebarView::setCollapsed);
  host.setAllCollapsed = call(&WindowSidebarView::setAllCollapsed);
  host.selectWorkspace = call(&WindowSidebarView::selectWorkspace);
  host.workspaceMenu = call(&WindowSidebarView::workspaceMenu);
  host.sidebarEdgeMenu = call(&WindowSidebarView::sidebarEdgeMenu);
  host.shortcutChords = call(&WindowSidebarView::shortcutChords);
  host.movePane = call(&WindowSidebarView::movePane);
  host.isFull = call(&WindowSidebarView::isFull);
  host.sidebarInsertionAnchor = call(&WindowSidebarView::sidebarInsertionAnchor);
  host.workspaceOf = call(&WindowSidebarView::workspaceOf);
  host.jobsSidebar = call(&WindowSidebarView::jobsSidebar);
  host.refreshJobsSidebar = call(&WindowSidebarView::refreshJobsSidebar);
  list_->hostCalls = std::move(host);
  // The list hands over a plain reference, from which the owning handle is taken for the
  // workspaces view.
  const auto choose = [weak](View& pane) {
    if (auto w = weak.lock()) w->chooseFromSidebar(pane.shared_from_this());
  };
  list_->onSelectTerminal = choose;
  jobs_->onSelect = [weak](JobsSidebarTerminal& terminal) {
    // The jobs view knows its terminals only through an interface, so the view behind it is
    // recovered by a cast and anything else is ignored.
    auto* view = dynamic_cast<TerminalView*>(&terminal);
    if (auto w = weak.lock(); w && view) w->chooseFromSidebar(view->shared_from_this());
  };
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
  list_->popUpMenu = [self](const std::vector<PaneMenu::Item>& items, const platform::MouseEvent& event,
                            std::function<void()> closed) {
    auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock());
    // With no menu to show there will be no closing either, so the callback is run at once and the
    // list is not left waiting for it.
    if (!sidebar || items.empty()) {
      if (closed) closed();
      return;
    }
    TerminalSidebarView& list = *sidebar->list_;
    // The pane is noted when the menu opens, so an action chosen later applies to that pane even
    // if the list has moved on to another, and to nothing if the pane is gone.
    const std::weak_ptr<View> pane = list.menuPane();
    const std::weak_ptr<View> weakList = list.weak_from_this();
    auto menu = PaneMenu::contextItems(items, [pane, weakList](const std::string& action) {
      auto list = std::static_pointer_cast<TerminalSidebarView>(weakList.lock());
      // Clearing finished entries concerns the list as a whole, so it comes before the pane is
      // looked up and works without one.
      if (list && action == "clearFinishedEntries") {
        list->clearFinishedEntries();
      } else if (auto target = pane.lock()) {
        CanvasNavigationView::performPaneAction(*target, action);
      }
    });
    sidebar->popUp(std::move(menu), list, list.convertPointFrom(event.locationInWindow, nullptr),
                   std::move(closed));
  };
  list_->onMenuPaneGone = [self] {
    auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock());
    // The member is emptied before the menu closes, so that anything the closing sets off no
    // longer finds it here.
    if (sidebar && sidebar->shownMenu_) std::exchange(sidebar->shownMenu_, nullptr)->close();
  };
  list_->trackWorkspaceDrag = [self](const SidebarWorkspaceKey& key, const std::shared_ptr<View>& cell,
                                     const platform::MouseEvent& mouse, std::function<void()> onClick) {
    auto sidebar = std::static_pointer_cast<WindowSidebarView>(self.lock());
    if (!sidebar) return;
    auto view = sidebar->workspaces_.lock();
    auto workspace = view ? view->workspace(key) : nullptr;
    // The list passes on only the mouse part of the event, so a full left press is put together
    // for the drag to start from.
    platform::Event press;
    press.type = platform::EventType::leftMouseDown;
    press.mouse = mouse;
    WorkspaceDrag::track(workspace, sidebar->list_, cell, press, std::move(onClick));
  };
  rail_->onSelect = [weak](int index) {
    // Negative indexes are refused before the conversion, which would turn -1 into the largest
    // size_t. The rail's other callbacks do the same.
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

void WindowSidebarView::setShortcuts(ContextMenu::Shortcuts shortcuts) { shortcuts_ = std::move(shortcuts); }

void WindowSidebarView::setChords(PaneMenu::Chords chords) { chords_ = std::move(chords); }

void WindowSidebarView::updateWorkspaces(const std::vector<std::shared_ptr<TerminalWorkspace>>& workspaces,
                                         size_t selected) {
  list_->update(records(workspaces), selected);
  // The rail's summaries are read back from the list, so the list must be updated first or the
  // rail would show the previous state.
  rail_->setWorkspaces(list_->workspaceSummaries(), int(selected));
}

void WindowSidebarView::updatePanes(const std::vector<std::shared_ptr<View>>& panes, TerminalWorkspacesView*) {
  // The new panes are stored before the refresh, since activityPanes reads them from here. They
  // are held weakly, so the sidebar does not keep a closed pane alive.
  panes_.assign(panes.begin(), panes.end());
  jobs_->refreshEntries();
}

// Describes the terminals among the noted panes, each with a number and the name of its workspace.
std::vector<ActivityList::Pane> WindowSidebarView::activityPanes() const {
  std::vector<ActivityList::Pane> out;
  auto host = workspaces_.lock();
  std::vector<TerminalWorkspacesView*> hosts;
  if (host) {
    hosts.push_back(host.get());
    // A pane may sit in another host's workspace, so the other hosts are searched too, after this
    // window's own.
    for (TerminalWorkspacesView* other : host->otherHosts()) hosts.push_back(other);
  }
  for (const auto& weak : panes_) {
    auto pane = std::dynamic_pointer_cast<TerminalView>(weak.lock());
    if (!pane) continue;
    std::string workspace = "Workspace";
    for (TerminalWorkspacesView* h : hosts) {
      const auto found = std::ranges::find(h->workspaces(), h->workspaceOf(*pane));
      // The pane is not in this host, so the next one is tried; if none has it, the general name
      // set above stays.
      if (found == h->workspaces().end()) continue;
      workspace = h->displayName(size_t(found - h->workspaces().begin()));
      break;
    }
    // Numbers follow the result and not the noted panes, so previews and closed panes leave no
    // gaps: a terminal, a preview and a terminal become 1 and 2.
    out.push_back(pane->activityPane(int(out.size()) + 1, std::move(workspace)));
  }
  return out;
}

void WindowSidebarView::applicationActivityChanged(bool active) {
  list_->updateProcessMonitoring();
  jobs_->updateAnimation();
  if (active) list_->refreshAfterActivation();
}

// Sums up the entries for the rail. One waiting entry and one failed entry set both flags, as
// neither hides the other.
void WindowSidebarView::activityChanged() {
  const std::vector<ActivityList::Entry>& entries = jobs_->entries();
  ActivitySidebarStatus status;
  for (const ActivityList::Entry& entry : entries) {
    status.needsInput = status.needsInput || entry.urgency() == ActivityUrgency::needsYou;
    status.hasError = status.hasError || entry.urgency() == ActivityUrgency::failed;
  }
  rail_->setActivity(int(entries.size()), jobs_->attentionCount(), status);
  // The jobs card is sized from its entries, so the list above it has to be laid out again.
  resizeSubviewsWithOldSize(bounds().size);
}

void WindowSidebarView::setMinimal(bool minimal) {
  if (isMinimal() == minimal) return;
  list_->setHidden(minimal);
  rail_->setHidden(!minimal);
  jobs_->setStyle(minimal ? JobsSidebarView::Style::minimal : JobsSidebarView::Style::full);
  // Done last, because the layout depends on the style and sets the frames for the views now
  // showing.
  resizeSubviewsWithOldSize(bounds().size);
}

void WindowSidebarView::setLimits(std::optional<double> firstCardTop, std::optional<double> terminalBottom) {
  // Unchanged limits return early and spare a layout; an absent value is a limit of its own and
  // brings back the defaults.
  if (firstCardTop_ == firstCardTop && terminalBottom_ == terminalBottom) return;
  firstCardTop_ = firstCardTop;
  terminalBottom_ = terminalBottom;
  resizeSubviewsWithOldSize(bounds().size);
}

void WindowSidebarView::resizeSubviewsWithOldSize(platform::Size /*oldSize*/) {
  const platform::Rect all = bounds();
  if (isMinimal()) {
    placePowerIndicator(all.size.height);
  } else {
    placeFullStyle(all.size.width, all.size.height);
  }
  // The rail gets its frame in both styles, so it is already in place when it is shown. A width
  // set for a pull takes precedence over the sidebar's own.
  rail_->setFrame({all.origin, {pullRailWidth_.value_or(all.size.width), all.size.height}});
  // The carets start level with the first pane's card and the count button
  // sits on the terminals' bottom edge; the window manager's title bar
  // leaves no inset above the sidebar.
  rail_->setBottom(terminalBottom_);
  rail_->setTop(firstCardTop_ ? std::max(2.0, *firstCardTop_) : 0);
  jobs_->sizeActivityPopover(false);
}

// The list starts at the first card's top, less the selection's reach
// above a header's middle; the card never rises above it, so it never
// covers the terminal rows but takes their room from below.
void WindowSidebarView::placeFullStyle(double width, double height) {
  constexpr double reach = JobsSidebarView::cardTopOffset;
  // With no first card the two reaches cancel out and the list starts at 2; a card close to the
  // top is held at 0 instead of giving a negative start.
  const double listTop = std::max(0.0, firstCardTop_.value_or(2 + reach) - reach);
  // The limit is never above the list's top, which keeps the heights worked out below from turning
  // negative.
  const double limit = std::max(terminalBottom_.value_or(height - SidebarRailView::bottomMargin), listTop);
  double listBottom = limit;
  double under = limit;
  if (const std::optional<double> card = jobs_->prepareCard(width, listTop, limit)) {
    const double gap = jobs_->mode() == JobsSidebarView::Mode::jobs ? WorkspaceCard::bottomGap : 0;
    // With the list's top at 2, a limit of 600, no gap and a card of 120, the card starts at 480
    // and the list ends at 478. A card of 700 would start at -98, so it is held at 2 and the list
    // is left with no height.
    const double top = std::max(listTop, limit + gap - *card);
    jobs_->setFrame({{0, top}, {width, *card}});
    listBottom = std::max(listTop, top - 2);
    under = top;
  }
  // The indicator is placed above the card, or above the limit without one, and when it shows, the
  // list ends at its top instead.
  if (const std::optional<double> top = placePowerIndicator(under)) listBottom = std::max(listTop, *top);
  const platform::Rect listFrame{{0, listTop}, {width, listBottom - listTop}};
  // The list is laid out only when its frame really changes, as this method runs on every change
  // of entries, limits or size.
  if (list_->frame() != listFrame) {
    list_->setFrame(listFrame);
    list_->resizeSubviewsWithOldSize(listFrame.size);
  }
}

// Gives the menu for a point in the sidebar's own coordinates. There is none before attach or
// after the workspaces view is gone.
std::optional<ContextMenu::Items> WindowSidebarView::menuAt(platform::Point point) {
  if (workspaces_.expired()) return std::nullopt;
  if (isMinimal()) {
    const platform::Point inRail = rail_->convertPointFrom(point, this);
    const auto workspaces = sidebarWorkspaces();
    for (size_t i = 0; i < workspaces.size(); ++i) {
      // Carets are looked up by the index of their workspace, so the rail and sidebarWorkspaces
      // must list them in the same order. A point on no caret falls through to the edge menu.
      const auto caret = rail_->caretFrame(int(i));
      if (caret && caret->contains(inRail)) return workspaceMenu(workspaces[i].key);
    }
  }
  return sidebarEdgeMenu();
}

void WindowSidebarView::rightMouseDown(const platform::MouseEvent& event) {
  const platform::Point point = convertPointFrom(event.locationInWindow, nullptr);
  if (auto items = menuAt(point)) popUp(std::move(*items), *this, point);
}

void WindowSidebarView::popUp(ContextMenu::Items items, View& in, platform::Point point,
                              std::function<void()> closed) {
  // The menu is kept so that it can be closed when its pane goes away. If none opens, the handle
  // held before stays.
  if (auto menu = ContextMenu::popUp(std::move(items), in, point, std::move(closed)))
    shownMenu_ = std::move(menu);
}

}  // namespace orvane
