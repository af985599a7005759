/*
 * Builds the menu of a workspace, carries out its collapse commands and decides what a drop means.
 * workspaceMenu describes the items as plain data with bound actions, and contextMenuItems turns
 * that into the menu shown, adding shortcuts. Titles and enabled states are fixed when the menu is
 * built, while the actions look up positions again when they run, since the list may have changed
 * in between. Moves between windows go through the view's WorkspaceMover, and reordering, renaming
 * and closing through the view itself.
 */
#include "OrvaneApp/window/WorkspaceManagement.h"

#include <algorithm>
#include <cctype>

#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"

namespace orvane {

namespace {

// Gives no position for a null workspace or one that has left the view, which callers use as their
// test that it is still there.
std::optional<size_t> position(const TerminalWorkspacesView& view, const std::shared_ptr<TerminalWorkspace>& w) {
  const auto& all = view.workspaces();
  auto found = std::find(all.begin(), all.end(), w);
  if (!w || found == all.end()) return std::nullopt;
  return size_t(found - all.begin());
}

bool available(const TerminalWindow& window) { return !window.showsSheet() && !window.isChangingFullscreen; }

// Run after the flags are set, as the sidebar is redrawn from the workspaces themselves.
void collapsedChanged(TerminalWorkspacesView& view) {
  if (view.onChange) view.onChange();
  view.sidebar().updateWorkspaces(view.workspaces(), view.selectedIndex());
}

// Every closure holds the view, the workspace and any target window
// weakly and does nothing once one of them is gone.
struct Weak {
  std::weak_ptr<TerminalWorkspacesView> view;
  std::weak_ptr<TerminalWorkspace> workspace;
  template <typename Act>
  std::function<void()> bind(Act act) const {
    // Copies the weak handles into the closure, so it does not depend on this struct, which is a
    // local of the menu builder. Both are locked for the length of the action.
    return [view = view, workspace = workspace, act] {
      auto v = view.lock();
      auto w = workspace.lock();
      if (v && w) act(*v, w);
    };
  }
};

std::vector<WorkspaceMenuItem> windowItems(TerminalWorkspacesView& view, const Weak& weak) {
  std::vector<WorkspaceMenuItem> items;
  auto mover = view.mover.lock();
  if (!mover) return items;
  const std::vector<TerminalWindow*> windows = mover->terminalWindows();
  for (size_t n = 0; n < windows.size(); ++n) {
    TerminalWindow* window = windows[n];
    // The view's own window is skipped but still counted. With three windows and the view in the
    // second, the items read Window 1 and Window 3.
    if (window == nullptr || window == view.window()) continue;
    std::string title = "Window " + std::to_string(n + 1) + " \u2014 ";
    const TerminalWorkspacesView* host = window->workspaceHost();
    title += host != nullptr && host->selected() ? host->displayName(host->selectedIndex()) : window->title();
    std::weak_ptr<WorkspaceMover> weakMover = mover;
    // Availability is taken at building time. The captured window pointer is just compared with
    // the open windows, and is passed on once it has been found among them.
    items.push_back({title, available(*window), false, {},
                     weak.bind([weakMover, window](TerminalWorkspacesView&, const auto& w) {
                       auto m = weakMover.lock();
                       if (!m) return;
                       // The window may have closed since the menu was built.
                       const auto open = m->terminalWindows();
                       if (std::find(open.begin(), open.end(), window) == open.end()) return;
                       m->moveWorkspace(w, window, nullptr, std::nullopt);
                     }),
                     {}});
  }
  return items;
}

}  // namespace

std::string workspaceIDString(const std::string& id) {
  std::string hex;
  for (char c : id) {
    // Keeps hexadecimal digits in lower case and drops everything else: "3F2A-9C" becomes
    // "3f2a9c". The cast to unsigned char is required, as these functions are undefined for
    // negative values.
    if (std::isxdigit(static_cast<unsigned char>(c))) hex.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  }
  return hex;
}

void setCollapsed(TerminalWorkspacesView& view, bool collapsed, const std::shared_ptr<TerminalWorkspace>& workspace) {
  // Stops when nothing would change, so onChange and the sidebar update are not run for nothing.
  if (!position(view, workspace) || workspace->sidebarCollapsed == collapsed) return;
  workspace->sidebarCollapsed = collapsed;
  collapsedChanged(view);
}

void setAllCollapsed(TerminalWorkspacesView& view, bool collapsed) {
  const auto& all = view.workspaces();
  // True for an empty list as well, which therefore reports no change.
  if (std::all_of(all.begin(), all.end(), [&](const auto& w) { return w->sidebarCollapsed == collapsed; })) return;
  // Sets the flags directly instead of through setCollapsed, so that one notification follows for
  // the whole list rather than one for each workspace.
  for (const auto& w : all) w->sidebarCollapsed = collapsed;
  collapsedChanged(view);
}

WorkspaceMenu workspaceMenu(TerminalWorkspacesView& view, const std::shared_ptr<TerminalWorkspace>& workspace) {
  const std::optional<size_t> index = position(view, workspace);
  // An empty menu for a workspace that is not in this view.
  if (!index) return {};
  const size_t count = view.workspaces().size();
  const Weak weak{std::static_pointer_cast<TerminalWorkspacesView>(view.shared_from_this()), workspace};
  const bool collapsed = workspace->sidebarCollapsed;
  const auto& all = view.workspaces();
  const bool someCollapsed = std::any_of(all.begin(), all.end(), [](const auto& w) { return w->sidebarCollapsed; });
  const bool someExpanded = std::any_of(all.begin(), all.end(), [](const auto& w) { return !w->sidebarCollapsed; });
  std::vector<WorkspaceMenuItem> windows = windowItems(view, weak);
  // Noted before the vector is moved into its item further down.
  const bool hasWindows = !windows.empty();

  WorkspaceMenu menu;
  // The captured state makes the action do what its title says, even if the workspace was folded
  // or unfolded while the menu was open.
  menu.push_back({collapsed ? "Expand Workspace" : "Collapse Workspace", true, false, {},
                  weak.bind([collapsed](TerminalWorkspacesView& v, const auto& w) { setCollapsed(v, !collapsed, w); }),
                  {}});
  menu.push_back({"Expand All Workspaces", someCollapsed, false, "expandAllWorkspaces",
                  weak.bind([](TerminalWorkspacesView& v, const auto&) { setAllCollapsed(v, false); }), {}});
  menu.push_back({"Collapse All Workspaces", someExpanded, false, "collapseAllWorkspaces",
                  weak.bind([](TerminalWorkspacesView& v, const auto&) { setAllCollapsed(v, true); }), {}});
  menu.push_back(WorkspaceMenuItem::separatorItem());
  menu.push_back({"Rename Workspace\u2026", true, false, "renameWorkspace",
                  weak.bind([](TerminalWorkspacesView& v, const auto& w) {
                    if (const auto i = position(v, w)) v.rename(*i);
                  }),
                  {}});
  menu.push_back(WorkspaceMenuItem::separatorItem());
  // Reorders before the previous neighbour: in A, B, C, moving C up puts it before B, giving A, C,
  // B.
  menu.push_back({"Move Up", *index > 0, false, {},
                  weak.bind([](TerminalWorkspacesView& v, const auto& w) {
                    const auto i = position(v, w);
                    if (i && *i > 0) v.reorder(w, v.workspaces()[*i - 1]);
                  }),
                  {}});
  menu.push_back({"Move Down", *index + 1 < count, false, {},
                  weak.bind([](TerminalWorkspacesView& v, const auto& w) {
                    const auto i = position(v, w);
                    if (!i || *i + 1 >= v.workspaces().size()) return;
                    // The place is given as the workspace to stand before, so one step down means
                    // before the one two further on. In A, B, C, moving A down puts it before C,
                    // giving B, A, C; moving B down finds none there and passes null for the end.
                    v.reorder(w, *i + 2 < v.workspaces().size() ? v.workspaces()[*i + 2] : nullptr);
                  }),
                  {}});
  menu.push_back({"Move to New Window", true, false, {},
                  weak.bind([](TerminalWorkspacesView& v, const auto& w) {
                    if (auto m = v.mover.lock()) m->moveWorkspace(w, nullptr, nullptr, std::nullopt);
                  }),
                  {}});
  menu.push_back({"Move to Window", hasWindows, false, {}, {}, std::move(windows)});
  menu.push_back(WorkspaceMenuItem::separatorItem());
  menu.push_back({"Close Workspace", true, false, "closeWorkspace",
                  weak.bind([](TerminalWorkspacesView& v, const auto& w) {
                    // The weak handle can still lock after the workspace has gone to another
                    // window, so membership is checked before closing.
                    if (position(v, w) && v.onClose) v.onClose(w);
                  }),
                  {}});
  menu.push_back(WorkspaceMenuItem::separatorItem());
  menu.push_back({"Copy Workspace ID", true, false, {},
                  weak.bind([](TerminalWorkspacesView& v, const auto& w) {
                    if (v.copyToPasteboard) v.copyToPasteboard(workspaceIDString(w->id));
                  }),
                  {}});
  return menu;
}

ContextMenu::Items contextMenuItems(const WorkspaceMenu& menu, const ContextMenu::Shortcuts& shortcuts) {
  ContextMenu::Items items;
  for (const WorkspaceMenuItem& item : menu) {
    if (item.separator) {
      // A default-made item stands for the separator.
      items.push_back({});
      continue;
    }
    ContextMenu::Item out{item.title, item.perform};
    out.enabled = item.enabled;
    // A shortcut is looked up when the item names an action and a lookup function was given; the
    // lookup may still find none, and the item then shows no key.
    if (const auto shortcut = !item.shortcutAction.empty() && shortcuts ? shortcuts(item.shortcutAction) : std::nullopt) {
      out.keyEquivalent = shortcut->key;
      out.keyModifiers = shortcut->modifierFlags;
    }
    // Calls itself for the submenu with the same lookup. An item without children gets an empty
    // list, which ends the recursion.
    out.submenu = contextMenuItems(item.submenu, shortcuts);
    // A submenu's title runs nothing; an empty one keeps its title.
    if (!out.action && out.submenu.empty()) out.action = [] {};
    items.push_back(std::move(out));
  }
  return items;
}

// Tried in order: no window at all gives a new window at the point; a window of another kind, a
// sheet or a fullscreen change gives an empty drop; a list place is taken even in the origin,
// where it is a reorder; the rest of the origin gives an empty drop; elsewhere in another window
// the workspace goes to the end.
WorkspaceDrop workspaceDrop(const TerminalWindow& origin, TerminalWindow* under, bool otherWindow,
                            const std::optional<std::shared_ptr<TerminalWorkspace>>& sidebarTarget,
                            platform::Point screenPoint) {
  if (under == nullptr) {
    if (otherWindow) return {};
    return {WorkspaceDrop::Kind::newWindow, nullptr, nullptr, screenPoint};
  }
  if (!available(*under)) return {};
  if (sidebarTarget) return {WorkspaceDrop::Kind::intoWindow, under, *sidebarTarget, std::nullopt};
  if (under == &origin) return {};
  return {WorkspaceDrop::Kind::intoWindow, under, nullptr, std::nullopt};
}

// Three points in from each edge: content of 800 by 600 gives a frame of 794 by 594. A window
// without a content view gives an empty rectangle.
platform::Rect workspaceDropMarkerFrame(const TerminalWindow& window) {
  return window.contentView() != nullptr ? window.contentView()->bounds().insetBy(3, 3) : platform::Rect{};
}

}  // namespace orvane
