// The navigator's context menus: a column's fitting and pinning with the
// pane's own section, and the workspace items (fitting every column and
// the bar's settings) that the reveal strips and hidden-chrome menus
// offer too. Every item acts through the navigator, which forwards to the
// canvas; items hold the navigator weakly.
#include <algorithm>

#include "OrvaneApp/canvas/CanvasNavigationView.h"
#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/ContextMenu.h"
#include "OrvaneApp/ui/PaneMenu.h"
#include "platform/appkit/Menu.h"

namespace orvane {

using platform::Point;
using Settings = CanvasNavigationSettings;

namespace {

// Scans the table in order and compares text exactly, so "line" gives Style::line while "Line"
// gives nullopt. The setters below take nullopt as a reason to change nothing.
template <typename E, size_t N>
std::optional<E> fromRaw(const std::array<std::pair<E, const char*>, N>& names, const std::string& raw) {
  for (const auto& [value, name] : names) {
    if (raw == name) return value;
  }
  return std::nullopt;
}

// The names in these three tables must match the raw strings that addWorkspaceItems passes to
// choice(). A name missing here would leave its menu item visible but without effect.
constexpr std::array<std::pair<Settings::Position, const char*>, 2> kPositions{
    {{Settings::Position::top, "top"}, {Settings::Position::bottom, "bottom"}}};
constexpr std::array<std::pair<Settings::Style, const char*>, 2> kStyles{
    {{Settings::Style::labels, "labels"}, {Settings::Style::line, "line"}}};
constexpr std::array<std::pair<Settings::Icons, const char*>, 3> kIcons{
    {{Settings::Icons::none, "none"}, {Settings::Icons::remote, "remote"}, {Settings::Icons::all, "all"}}};

// The item with the user's chord for the action beside its title.
CanvasNavigationView::MenuItem chorded(CanvasNavigationView::MenuItem item, const std::string& chord) {
  ContextMenu::showChord(item, chord);
  return item;
}

}  // namespace

// Wraps work for a menu item that may outlive the navigator: once the view is gone the item does
// nothing, and while work runs the lock keeps the view alive. The view must be owned by a
// shared_ptr, or the weak pointer is empty from the start.
std::function<void()> CanvasNavigationView::acting(std::function<void(CanvasNavigationView&)> work) {
  return [weak = weak_from_this(), work = std::move(work)] {
    if (const auto view = weak.lock()) work(static_cast<CanvasNavigationView&>(*view));
  };
}

// An empty string stands for every kind of absence: no canvas, no shortcut lookup in the settings,
// or no chord for the action.
std::string CanvasNavigationView::shownChord(std::string_view action) const {
  const TerminalCanvasView* c = canvas();
  return c && c->settings().shortcut ? c->settings().shortcut(action).value_or("") : std::string{};
}

// Returns nullopt only without a canvas. A click off the track, or on no column, gets the
// workspace menu; a click on a column gets the column's submenu, the section of its pane and then
// the workspace items.
std::optional<std::vector<CanvasNavigationView::MenuItem>> CanvasNavigationView::menu(
    const platform::MouseEvent& event) {
  TerminalCanvasView* c = canvas();
  if (!c) return std::nullopt;
  const Point p = convertPointFrom(event.locationInWindow, nullptr);
  const bool line = style() == Style::line;
  // The line is too thin to aim at, so its style tests the larger hit zone: in a view 49 points
  // high the line is 7 points tall and the zone 17.
  if (!(line ? lineHitZone() : trackRect()).contains(p)) return workspaceMenu();
  const Columns columns = c->navigationColumns();
  std::optional<CanvasUUID> target = column(p, columns);
  // Only the line style falls back to a boundary between columns, and only when the point lies on
  // no column.
  if (!target && line) target = boundary(p, columns);
  const auto found =
      std::find_if(columns.begin(), columns.end(), [&](const auto& col) { return col.id == target; });
  if (!target || found == columns.end()) return workspaceMenu();
  const size_t index = size_t(found - columns.begin());
  // The column is remembered by id and not by index, since columns may move or close while the
  // menu is open. fitContextColumn and togglePin look the id up again when an item is picked.
  contextColumnID_ = target;

  std::weak_ptr<View> weak = weak_from_this();
  const auto act = [this](std::function<void(CanvasNavigationView&)> work) {
    return acting(std::move(work));
  };
  const auto chord = [this](std::string_view action) { return shownChord(action); };
  // Captures kind by value because the item runs after menu() has returned, when the locals that
  // this lambda refers to are gone.
  const auto fit = [&](const char* title, CanvasColumnFitMode::Kind kind, std::string_view action) {
    return chorded({title, act([kind](CanvasNavigationView& n) { n.fitContextColumn(kind); })}, chord(action));
  };
  std::vector<MenuItem> column{fit("Fit to Viewport", CanvasColumnFitMode::Kind::viewport, "fitColumn")};
  // Default width and text fitting are offered only for a column that holds panels; an empty one
  // keeps just the viewport fit.
  if (!found->panels.empty()) {
    column.push_back(
        fit("Fit to Default Width", CanvasColumnFitMode::Kind::defaultWidth, "fitColumnDefault"));
    column.push_back(fit("Fit to Text", CanvasColumnFitMode::Kind::visibleText, "fitColumnText"));
  }
  // A default-constructed item is a separator, here and in the other lists below.
  column.push_back({});
  // The title shows the pin state at the time the menu is built, while togglePin reads the state
  // anew when the item is picked.
  column.push_back(chorded({c->isPinned(index) ? "Unpin" : "Pin", act([](CanvasNavigationView& n) { n.togglePin(); })},
                           chord("togglePinColumn")));

  std::vector<MenuItem> out;
  MenuItem holder{"Column"};
  holder.submenu = std::move(column);
  out.push_back(std::move(holder));
  out.push_back({});
  // Without a title pane the whole pane section, with its closing separator, is left out.
  if (platform::View* pane = c->titlePane(index)) {
    const auto* terminal = dynamic_cast<const CanvasTerminalPane*>(pane);
    const auto* preview = dynamic_cast<const CanvasPreviewPane*>(pane);
    const PaneMenu::Kind kind = terminal  ? PaneMenu::Kind::terminal
                                : preview ? PaneMenu::Kind::preview
                                          : PaneMenu::Kind::other;
    // A terminal counts as custom by its customTitle and a preview by its alias; a pane of another
    // kind is never custom.
    const bool custom =
        terminal ? terminal->customTitle().has_value() : preview && preview->alias().has_value();
    // Turns the empty string of shownChord into nullopt, the form in which PaneMenu expects a
    // missing chord.
    const PaneMenu::Chords chords = [chord](std::string_view action) -> std::optional<std::string> {
      std::string text = chord(action);
      return text.empty() ? std::nullopt : std::optional(std::move(text));
    };
    std::weak_ptr<View> weakPane = pane->weak_from_this();
    for (const PaneMenu::Item& item : PaneMenu::section(kind, custom, chords)) {
      if (item.separator) {
        out.push_back({});
        continue;
      }
      // The pane is fixed when the menu is built, so the action reaches the pane that was clicked
      // even if the column changes meanwhile. It is held weakly: if the pane or the navigator has
      // gone, or paneAction is unset, picking the item does nothing.
      MenuItem entry{item.title,
                     [weak, weakPane, selector = item.action] {
                       const auto view = weak.lock();
                       const auto target = weakPane.lock();
                       auto* nav = static_cast<CanvasNavigationView*>(view.get());
                       if (nav && target && nav->paneAction) nav->paneAction(*target, selector);
                     },
                     false};
      ContextMenu::showChord(entry, item.keyEquivalent);
      entry.representedObject = item.action;
      out.push_back(std::move(entry));
    }
    out.push_back({});
  }
  addWorkspaceItems(out);
  return out;
}

// Popping up needs the point in the view's own coordinates, whereas the event carries window
// coordinates.
void CanvasNavigationView::rightMouseDown(const platform::MouseEvent& event) {
  const auto items = menu(event);
  if (!items || items->empty()) return;
  shownMenu_ = ContextMenu::popUp(*items, *this, convertPointFrom(event.locationInWindow, nullptr));
}

// Dispatches on the pane's real type; a pane that is neither a terminal nor a preview ignores the
// selector.
void CanvasNavigationView::performPaneAction(View& pane, const std::string& selector) {
  if (auto* terminal = dynamic_cast<TerminalView*>(&pane)) {
    terminal->performAction(selector);
  } else if (auto* preview = dynamic_cast<PreviewView*>(&pane)) {
    preview->perform(selector);
  }
}

// Forgets the column of an earlier right click, so that column actions find no target while this
// menu is the current one.
std::vector<CanvasNavigationView::MenuItem> CanvasNavigationView::workspaceMenu() {
  contextColumnID_.reset();
  std::vector<MenuItem> out;
  addWorkspaceItems(out);
  return out;
}

// Appends to the given list, which lets menu() put its column items first. Without a canvas the
// column section is dropped and the rest is built from default settings.
void CanvasNavigationView::addWorkspaceItems(std::vector<MenuItem>& menu) {
  const TerminalCanvasView* c = canvas();
  const auto act = [this](std::function<void(CanvasNavigationView&)> work) {
    return acting(std::move(work));
  };
  const auto chord = [this](std::string_view action) { return shownChord(action); };
  using Kind = CanvasColumnFitMode::Kind;
  if (c && c->columnCount() > 0) {
    MenuItem header{"All Columns"};
    header.isHeader = true;
    header.enabled = false;
    menu.push_back(std::move(header));
    menu.push_back(chorded({"Fit All in Viewport", act([](auto& n) { n.fitAllColumns(Kind::viewport); })},
                           chord("fitAllColumns")));
    menu.push_back({"Fit All to Default Width", act([](auto& n) { n.fitAllColumns(Kind::defaultWidth); })});
    menu.push_back({"Fit All to Text", act([](auto& n) { n.fitAllColumns(Kind::visibleText); })});
    menu.push_back({});
  }
  const Settings settings = c ? c->navigationSettings() : Settings{};
  if (!settings.isVisible) {
    menu.push_back(chorded({"Show Navigation", act([](auto& n) { n.showNavigation(); })}, chord("navigation")));
    menu.push_back({});
  }
  // The item keeps raw as a bare pointer, so the text must outlive the menu; the string literals
  // passed below do. The same text is the item's representedObject.
  const auto choice = [&](const char* title, const char* raw, bool on,
                          void (CanvasNavigationView::*set)(const std::string&)) {
    MenuItem item{title, act([raw, set](CanvasNavigationView& n) { (n.*set)(raw); }), on};
    item.representedObject = raw;
    return item;
  };
  using P = Settings::Position;
  MenuItem position{"Position"};
  // While the bar is hidden neither Top nor Bottom is ticked, only Hide. Picking Top then also
  // brings the bar back, because setNavigationPosition sets isVisible.
  position.submenu = {
      choice("Top", "top", settings.isVisible && settings.position == P::top,
             &CanvasNavigationView::setNavigationPosition),
      choice("Bottom", "bottom", settings.isVisible && settings.position == P::bottom,
             &CanvasNavigationView::setNavigationPosition),
      chorded({"Hide", act([](auto& n) { n.hideNavigation(); }), !settings.isVisible}, chord("navigation"))};
  MenuItem styleItem{"Style"};
  styleItem.submenu = {
      choice("Labels", "labels", settings.style == Style::labels, &CanvasNavigationView::setNavigationStyle),
      choice("Line", "line", settings.style == Style::line, &CanvasNavigationView::setNavigationStyle)};
  using I = Settings::Icons;
  MenuItem icons{"Program Icons"};
  icons.submenu = {
      choice("None", "none", settings.icons == I::none, &CanvasNavigationView::setNavigationIcons),
      choice("Remote Only", "remote", settings.icons == I::remote, &CanvasNavigationView::setNavigationIcons),
      choice("All", "all", settings.icons == I::all, &CanvasNavigationView::setNavigationIcons)};
  // Icons show only in the labels style.
  for (MenuItem& item : icons.submenu) item.enabled = settings.style == Style::labels;
  MenuItem navigation{"Navigation Settings"};
  navigation.submenu = {std::move(position), std::move(styleItem), std::move(icons)};
  menu.push_back(std::move(navigation));
}

void CanvasNavigationView::setNavigationVisible(bool visible) {
  if (TerminalCanvasView* c = canvas()) c->setNavigationVisible(visible);
}

// Both the canvas and a known name are checked before the settings are touched, so unknown text
// neither moves the bar nor reveals it.
void CanvasNavigationView::setNavigationPosition(const std::string& raw) {
  TerminalCanvasView* c = canvas();
  const auto position = fromRaw(kPositions, raw);
  if (!c || !position) return;
  c->changeNavigationSettings([&](Settings& s) {
    s.position = *position;
    s.isVisible = true;
  });
}

// Unlike a change of position, a change of style leaves isVisible as it was.
void CanvasNavigationView::setNavigationStyle(const std::string& raw) {
  TerminalCanvasView* c = canvas();
  const auto value = fromRaw(kStyles, raw);
  if (c && value) c->changeNavigationSettings([&](Settings& s) { s.style = *value; });
}

void CanvasNavigationView::setNavigationIcons(const std::string& raw) {
  TerminalCanvasView* c = canvas();
  const auto value = fromRaw(kIcons, raw);
  if (c && value) c->changeNavigationSettings([&](Settings& s) { s.icons = *value; });
}

void CanvasNavigationView::fitAllColumns(CanvasColumnFitMode::Kind kind) {
  if (TerminalCanvasView* c = canvas()) c->fitAllColumns({kind, 0});
}

// Finds the remembered column again and gives up if it has closed or offers no pane to select. The
// pane is selected first and the fit follows, using the column's index in the list just read.
void CanvasNavigationView::fitContextColumn(CanvasColumnFitMode::Kind kind) {
  TerminalCanvasView* c = canvas();
  if (!c || !contextColumnID_) return;
  const Columns columns = c->navigationColumns();
  const auto found = std::find_if(columns.begin(), columns.end(),
                                  [&](const auto& col) { return col.id == *contextColumnID_; });
  if (found == columns.end()) return;
  View* pane = paneToSelect(*found);
  if (!pane) return;
  c->selectPane(*pane);
  c->fitColumn(size_t(found - columns.begin()), {kind, 0});
}

// Walks its own copy of the column list, so whatever setPinned changes on the canvas does not
// disturb the loop. A column that has since closed matches no id and nothing is pinned.
void CanvasNavigationView::togglePin() {
  TerminalCanvasView* c = canvas();
  if (!c || !contextColumnID_) return;
  const Columns columns = c->navigationColumns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].id == *contextColumnID_) c->setPinned(!c->isPinned(i), i);
  }
}

}  // namespace orvane
