// The go-to switcher in the running application: its rows built from the
// open terminal windows and the assignable commands, the search across all
// terminals it is handed, and the answers of its host when the user picks a
// row. The delegate's terminal windows are the switcher's windows.
#include <algorithm>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/app/DesktopTerminalEnvironment.h"
#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/goto/AllTerminalsSearchSources.h"
#include "OrvaneApp/goto/GoToController.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/terminal/TerminalSidebarPane.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Screen.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/URL.h"

namespace orvane {

namespace {

// The object's address in decimal. It is unique only among objects alive at the same time, so it
// fits rows built for one showing of the switcher and nothing that is stored for longer.
std::string identity(const void* object) { return std::to_string(reinterpret_cast<uintptr_t>(object)); }

// Pairs with an empty value are dropped, so callers pass every label and let absent facts, such as
// a window label when one window is open, fall out here.
std::vector<GoToItem::Detail> details(std::initializer_list<std::pair<const char*, std::string>> pairs) {
  std::vector<GoToItem::Detail> out;
  for (const auto& [label, value] : pairs)
    if (!value.empty()) out.push_back({label, value});
  return out;
}

// A folder may be named with newlines and escapes, which a row shows as
// the sidebar does: without them.
std::string abbreviated(const std::string& path) {
  const std::string home = WorkingDirectoryStore::homeFolder();
  // The slash is part of the test so that a folder which merely begins with the same letters is
  // left alone. With home /home/me, /home/me/src becomes ~/src and /home/me2 stays whole. An empty
  // home is ruled out first, since every absolute path starts with a bare slash.
  if (!home.empty() && (path == home || path.starts_with(home + "/")))
    return DisplayText::sanitized("~" + path.substr(home.size()));
  return DisplayText::sanitized(path);
}

// A DelegatePane is turned into a shared view through its concrete class. The object must already
// be owned by a shared pointer, or shared_from_this throws. Other kinds of pane give null.
std::shared_ptr<platform::View> viewOf(DelegatePane& pane) {
  if (auto* terminal = dynamic_cast<TerminalView*>(&pane)) return terminal->shared_from_this();
  if (PreviewView* preview = dynamic_cast<PreviewView*>(&pane)) return preview->shared_from_this();
  return nullptr;
}

// Each row in the two lists has an entry in targets under its own id, which leads from a picked
// row back to the pane or workspace it stands for.
struct Places {
  std::vector<GoToItem> panes;
  std::vector<GoToItem> workspaces;
  std::map<std::string, GoToTarget> targets;
};

// The pane rows and workspace rows of every terminal window, in order.
Places goToPlaces(const std::vector<std::shared_ptr<TerminalWindow>>& windows) {
  Places places;
  // Counting starts at one and takes in windows that are skipped for having no workspace host, so
  // a label follows the window's place in the list. With the second of three skipped, the rows say
  // Window 1 and Window 3.
  for (size_t number = 1; number <= windows.size(); ++number) {
    TerminalWorkspacesView* container = windows[number - 1]->workspaceHost();
    if (container == nullptr) continue;
    const std::string label = windows.size() >= 2 ? "Window " + std::to_string(number) : std::string();
    const auto& workspaces = container->workspaces();
    for (size_t index = 0; index < workspaces.size(); ++index) {
      const std::shared_ptr<TerminalWorkspace>& workspace = workspaces[index];
      const std::string name = container->displayName(index);
      std::vector<std::string> titles;
      // A workspace without a canvas counts as having no panes. It still gets its own row, which
      // reads 0 panes.
      const auto panes = workspace->canvas() ? workspace->canvas()->panes() : std::vector<std::shared_ptr<platform::View>>{};
      for (const auto& pane : panes) {
        GoToItem::Fields fields{.id = "pane-" + identity(pane.get()), .kind = GoToItem::Kind::pane};
        if (auto* terminal = dynamic_cast<TerminalView*>(pane.get())) {
          // A terminal without a surface gets no row, in keeping with goTo, which would refuse to
          // go there.
          if (terminal->surface() == nullptr) continue;
          const std::string alias = terminal->alias() ? "@" + *terminal->alias() : std::string();
          const std::string directory = abbreviated(terminal->workingDirectory());
          const std::string program = DisplayText::sanitized(terminal->applicationName().value_or(""));
          const std::string host =
              terminal->remoteShell ? DisplayText::sanitized(terminal->remoteShell->host) : std::string();
          fields.title = terminal->paneTitle();
          fields.tag = alias;
          // In a remote shell the host is shown in place of the program. The program is still
          // listed in the details.
          fields.subtitle = !host.empty() ? "ssh " + host : program;
          fields.path = directory;
          fields.symbol = "terminal";
          fields.details = details({{"Workspace", name},
                                    {"Window", label},
                                    {"Program", program},
                                    {"Host", host},
                                    {"Directory", directory},
                                    {"Alias", alias}});
        } else if (auto* preview = dynamic_cast<PreviewView*>(pane.get())) {
          const std::string alias = preview->alias() ? "@" + *preview->alias() : std::string();
          const std::optional<platform::URL> url = platform::URL::parse(preview->url());
          // A file page is shown as a shortened path. Any other address, and one that does not
          // parse, is shown as it was given, only sanitized.
          const std::string page =
              url && url->isFileURL() ? abbreviated(url->path()) : DisplayText::sanitized(preview->url());
          fields.title = preview->title();
          fields.tag = alias;
          fields.path = page;
          fields.symbol = "globe";
          fields.details = details({{"Workspace", name}, {"Window", label}, {"Page", page}, {"Alias", alias}});
        } else {
          // Views of any other class give no row and add no title to the workspace.
          continue;
        }
        fields.place = name;
        fields.window = label;
        // The title and the id are copied out here because the fields are moved into the row two
        // lines further down.
        titles.push_back(fields.title);
        places.targets.emplace(fields.id, pane);
        places.panes.emplace_back(std::move(fields));
      }
      std::string joined;
      // The separator is added only once something is joined: titles a, b and c become a, b, c.
      for (const std::string& title : titles) joined += (joined.empty() ? "" : ", ") + title;
      // The titles of the panes serve as keywords, so a workspace can be found by what runs in it.
      // Each window has its own selected workspace, so with several windows more than one row can
      // be marked current.
      GoToItem::Fields fields{.id = "workspace-" + identity(workspace.get()),
                              .kind = GoToItem::Kind::workspace,
                              .title = name,
                              .subtitle = panes.size() == 1 ? "1 pane" : std::to_string(panes.size()) + " panes",
                              .window = label,
                              .keywords = titles,
                              .isCurrent = index == container->selectedIndex(),
                              .details = details({{"Window", label}, {"Panes", joined}})};
      places.targets.emplace(fields.id, workspace);
      places.workspaces.emplace_back(std::move(fields));
    }
  }
  return places;
}

// One row per assignable command but those that open the switcher.
std::vector<GoToItem> goToCommands(AppDelegate& delegate) {
  std::vector<GoToItem> commands;
  const auto& shortcuts = delegate.terminalSettings().shortcuts;
  for (ShortcutAction action : shortcutActions()) {
    if (action == ShortcutAction::goTo || action == ShortcutAction::commandPalette ||
        action == ShortcutAction::quickLook)
      continue;
    // The menu item is made only to ask the delegate whether the command applies now.
    // performAction builds the same title and selector, so the row and the later run are judged
    // alike.
    MenuItem item;
    item.title = std::string(shortcutActionTitle(action));
    item.selector = std::string(shortcutActionSelector(action));
    // A command that does not apply keeps its row and is marked as disabled.
    const bool enabled = delegate.validateMenuItem(item);
    // Shortcut settings may be absent and an action may have no keys. Both give an empty label,
    // which the row leaves blank and the details spell out as Unassigned.
    const std::string label = shortcuts ? shortcuts->label(action).value_or("") : std::string();
    const std::string group(shortcutGroupTitle(shortcutActionGroup(action)));
    std::vector<std::string> aliases;
    for (std::string_view alias : shortcutActionPaletteAliases(action)) aliases.emplace_back(alias);
    commands.emplace_back(GoToItem::Fields{
        .id = std::string(shortcutActionRawValue(action)),
        .kind = GoToItem::Kind::command,
        .title = item.title,
        .subtitle = group,
        .keywords = std::move(aliases),
        .accessory = label,
        .enabled = enabled,
        .symbol = std::string(shortcutActionSymbol(action)),
        .details = {{"Group", group},
                    {"Shortcut", label.empty() ? "Unassigned" : label},
                    {"Here", enabled ? "Available" : "Unavailable"}}});
  }
  return commands;
}

std::shared_ptr<AllTerminalsSearchModel> textSearch(const std::weak_ptr<AppDelegate>& weak) {
  // The list of panes is gathered each time the model calls this, not when the switcher opens. The
  // closures hold the delegate weakly, so a model that outlives it finds no sources and opens
  // nothing.
  auto model = AllTerminalsSearchModel::make([weak] {
    std::vector<AllTerminalsSearchModel::Source> sources;
    const auto delegate = weak.lock();
    if (!delegate) return sources;
    // A source without a pane, or whose pane is neither a terminal nor a preview, is left out.
    for (const auto& source : allTerminalsSearchSources(delegate->registry()))
      if (auto view = source.pane ? viewOf(*source.pane) : nullptr) sources.push_back({view, source.title});
    return sources;
  });
  // The two kinds of match locate a result differently: a terminal goes by the match's row, a
  // preview by its line.
  model->onOpen = [weak](TerminalView& terminal, const TerminalTextSearch::Match& match, const std::string& query) {
    if (auto delegate = weak.lock())
      openTerminalSearchResult(delegate->registry(), terminal, static_cast<int64_t>(match.row), query);
  };
  model->onOpenPreview = [weak](SearchablePreview& preview, const TerminalTextSearch::Match& match,
                                const std::string& query) {
    auto* view = dynamic_cast<PreviewView*>(&preview);
    if (auto delegate = weak.lock(); delegate && view)
      openPreviewSearchResult(delegate->registry(), *view, static_cast<int64_t>(match.line), query);
  };
  return model;
}

}  // namespace

void AppCommands::presentGoTo(GoToScope scope, const std::string& query) {
  // A switcher already on screen is given the new scope and query and kept, so its rows are not
  // rebuilt.
  if (goToPanel_ && goToPanel_->isPresented()) {
    goToPanel_->focusSearch(scope, query);
    return;
  }
  auto delegate = delegate_.lock();
  // A window asked to be key counts: the switcher that ran Find in All
  // Panes has just handed the origin window the focus, which the desktop
  // grants later.
  auto* key = dynamic_cast<TerminalWindow*>(platform::Window::keyWindowOrRequested());
  if (!delegate || key == nullptr) return;
  // This is a copy, so its shared pointers hold every window while the rows are built and supply
  // the owning pointer for the origin.
  const std::vector<std::shared_ptr<TerminalWindow>> windows = terminalWindows();
  const auto origin = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == key; });
  // The key window must be one of the delegate's own, and its focused pane a preview or a terminal
  // with a surface. Otherwise nothing opens, and a hidden earlier switcher stays as it is.
  if (origin == windows.end()) return;
  const std::shared_ptr<platform::View> pane = key->focusedPane();
  if (!pane || !(hasSurface(*pane) || isPreview(*pane))) return;

  Places places = goToPlaces(windows);
  std::vector<GoToItem> commands = goToCommands(*delegate);
  std::vector<GoToItem> placeItems = places.panes;
  placeItems.insert(placeItems.end(), places.workspaces.begin(), places.workspaces.end());
  // The recent rows are worked out before the moves below: they read the place rows and the
  // targets, both of which are then given away to the entries and the controller.
  std::vector<GoToItem> recent = goToRecents_.items(placeItems, places.targets, commands);
  std::vector<GoToItem> entries = std::move(placeItems);
  // The order of the entries is panes, then workspaces, then commands.
  entries.insert(entries.end(), commands.begin(), commands.end());
  // A switcher whose chosen command opens the next one is still handling
  // that key: it goes once the key is done.
  if (goToPanel_) platform::DispatchQueue::main().async([previous = std::move(goToPanel_)] {});
  goToPanel_ = GoToController::make({.app = std::static_pointer_cast<AppCommands>(self_.lock()),
                                     .origin = *origin,
                                     .pane = pane,
                                     .entries = std::move(entries),
                                     .targets = std::move(places.targets),
                                     .recent = std::move(recent),
                                     .scope = scope,
                                     .textSearch = textSearch(delegate_),
                                     .query = query});
  goToPanel_->present();
}

void AppCommands::closeGoToPanel() {
  // A switcher on screen is dismissed before it is released. One that is already hidden is only
  // released.
  if (goToPanel_ && goToPanel_->isPresented()) goToPanel_->dismiss(false);
  goToPanel_.reset();
}

void AppCommands::goToDeactivated() {
  if (goToPanel_) goToPanel_->deactivated();
}

void AppCommands::goToWindowWillClose(const platform::Window& window) {
  if (goToPanel_) goToPanel_->closingWindow(&window);
}

void AppCommands::goToSourceWillClose(DelegatePane* pane, DelegateWorkspace* workspace) {
  if (!goToPanel_) return;
  // Pane and workspace are handled apart, and either may be null.
  if (pane != nullptr) {
    if (auto view = viewOf(*pane)) goToPanel_->sourceWillClose(view);
  }
  // The canvas is the only link between the delegate's workspace and the switcher's target, so a
  // workspace without one cannot be matched.
  if (workspace == nullptr || !workspace->canvas) return;
  const platform::View* canvas = dynamic_cast<const TerminalCanvasView*>(workspace->canvas.get());
  for (const auto& window : terminalWindows()) {
    TerminalWorkspacesView* container = window->workspaceHost();
    if (container == nullptr) continue;
    // The switcher was given TerminalWorkspace objects as targets, so the one showing this canvas
    // is looked up in every window and reported in its place.
    for (const auto& candidate : container->workspaces())
      if (candidate->canvas().get() == canvas) goToPanel_->sourceWillClose(candidate);
  }
}

// The answer is the action's raw value, the same text that command rows use as their id and that
// performAction takes. Nothing is returned for a key that makes no chord or a chord with no
// action.
std::optional<std::string> AppCommands::shortcutAction(const platform::KeyEvent& event) const {
  auto delegate = delegate_.lock();
  const auto& shortcuts = delegate ? delegate->terminalSettings().shortcuts : nullptr;
  if (!shortcuts) return std::nullopt;
  platform::Event key;
  key.type = platform::EventType::keyDown;
  key.key = event;
  const auto chord = ShortcutChord::fromEvent(key, environment_->inputMethod());
  const auto action = chord ? shortcuts->action(*chord) : std::nullopt;
  if (!action) return std::nullopt;
  return std::string(shortcutActionRawValue(*action));
}

// Returned by value, so callers can close windows or move workspaces between them while looping.
// It is empty once the delegate has gone.
std::vector<std::shared_ptr<TerminalWindow>> AppCommands::terminalWindows() const {
  auto delegate = delegate_.lock();
  return delegate ? delegate->terminalWindows() : std::vector<std::shared_ptr<TerminalWindow>>{};
}

bool AppCommands::performAction(std::string_view action) {
  const auto found = shortcutActionFromRaw(action);
  auto delegate = delegate_.lock();
  if (!found || !delegate) return false;
  MenuItem item;
  item.title = std::string(shortcutActionTitle(*found));
  item.selector = std::string(shortcutActionSelector(*found));
  // The command is validated again at the moment it runs, as things may have changed since its row
  // was built. False means that nothing was run, true that the command was handed on.
  if (!delegate->validateMenuItem(item)) return false;
  performMenuCommand(item.selector);
  return true;
}

bool AppCommands::goTo(const std::shared_ptr<platform::View>& pane, bool besideIt) {
  auto delegate = delegate_.lock();
  auto* chosen = dynamic_cast<DelegatePane*>(pane.get());
  // A null pane ends here, because a dynamic_cast of null gives null, so the dereferences after it
  // are reached only with a real view.
  if (!delegate || chosen == nullptr || !(hasSurface(*pane) || isPreview(*pane))) return false;
  const auto window = TerminalWindow::of(pane->window());
  const auto& windows = delegate->terminalWindows();
  // All the checks come before the first change. A pane whose window has left the delegate's list,
  // or which its canvas no longer holds, is refused with no window raised and no selection moved.
  if (!window || std::find(windows.begin(), windows.end(), window) == windows.end()) return false;
  const auto canvas = chosen->canvasView();
  if (!canvas) return false;
  const auto panes = canvas->panes();
  if (std::find(panes.begin(), panes.end(), pane) == panes.end()) return false;
  // The window comes forward first, then the pane is selected, and only then is a column added, so
  // the new one is placed from the pane just chosen.
  window->makeKeyAndOrderFront();
  canvas->select(*chosen);
  if (besideIt) delegate->paneCommands().addColumn(*chosen, true);
  return true;
}

bool AppCommands::goTo(const std::shared_ptr<TerminalWorkspace>& workspace, bool newWindow) {
  if (!workspace) return false;
  for (const auto& window : terminalWindows()) {
    TerminalWorkspacesView* container = window->workspaceHost();
    if (container == nullptr) continue;
    const auto& all = container->workspaces();
    const auto found = std::find(all.begin(), all.end(), workspace);
    // The workspace is looked for in each window by identity, and one that has since closed is
    // found in none, which ends in false.
    if (found == all.end()) continue;
    // A window's only workspace stays where it is.
    if (newWindow) return all.size() >= 2 && window->moveWorkspace(workspace, nullptr, nullptr, std::nullopt);
    window->makeKeyAndOrderFront();
    // The distance from the start of the list is the workspace's index: the third workspace is
    // selected as 2.
    container->select(static_cast<size_t>(found - all.begin()), false);
    return true;
  }
  return false;
}

bool AppCommands::isTerminal(const platform::View& pane) const {
  return dynamic_cast<const TerminalView*>(&pane) != nullptr;
}

// The switcher holds its panes as plain views, so this and the questions around it are answered by
// testing the concrete class.
bool AppCommands::isPreview(const platform::View& pane) const {
  return dynamic_cast<const PreviewView*>(&pane) != nullptr;
}

bool AppCommands::hasSurface(const platform::View& terminal) const {
  const auto* view = dynamic_cast<const TerminalView*>(&terminal);
  // A terminal whose surface is missing answers false, which keeps it from being an origin or a
  // destination of the switcher.
  return view != nullptr && view->surface() != nullptr;
}

std::shared_ptr<WorkspaceCanvas> AppCommands::canvas(const platform::View& pane) const {
  const auto* shown = dynamic_cast<const DelegatePane*>(&pane);
  return shown ? shown->canvasView() : nullptr;
}

std::string AppCommands::paneTitle(const platform::View& pane) const {
  if (const auto* terminal = dynamic_cast<const TerminalView*>(&pane)) return terminal->paneTitle();
  if (const auto* preview = dynamic_cast<const PreviewView*>(&pane)) return preview->title();
  // A view that is neither a terminal nor a preview has an empty title.
  return {};
}

std::optional<PaneIcon> AppCommands::paneIcon(const platform::View& pane) const {
  if (const auto* shown = dynamic_cast<const TerminalSidebarPane*>(&pane))
    return PaneIcon::icon(shown->sidebarContent().iconSource());
  return std::nullopt;
}

iosurface::Frame* AppCommands::previewPicture(const platform::View& preview) const {
  const auto* shown = dynamic_cast<const PreviewView*>(&preview);
  // Null stands both for a view that is not a preview and for a preview with no thumbnail, so
  // callers must test it before use.
  return shown ? shown->thumbnailFrame() : nullptr;
}

std::optional<std::array<double, 4>> AppCommands::paneBackground(const platform::View& pane) const {
  if (const auto* terminal = dynamic_cast<const TerminalView*>(&pane)) return terminal->dimmingBackground();
  // Only terminals report a background; a preview gives none.
  return std::nullopt;
}

std::optional<platform::Rect> AppCommands::visibleScreenFrame(const TerminalWindow& window) const {
  const std::optional<platform::Screen> screen = platform::Screen::of(window);
  // A window may have no screen to report, in which case there is no frame for the caller to place
  // anything in.
  if (!screen) return std::nullopt;
  return screen->visibleFrame;
}

std::optional<WindowRGB> AppCommands::chromeColor(const TerminalWindow& window) const {
  return window.chromeColor(WindowChromeMaths::standard());
}

bool AppCommands::isApplicationActive() const { return platform::Application::shared().isActive(); }

}  // namespace orvane
