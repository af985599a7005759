/*
 * Turns the current navigation state into what the settings window shows: search results, the
 * About page or a page of sections and panes. A fixed table lists each page's items, and
 * registered entries, looked up by id, supply the factories for its panes. One built page is kept
 * at a time; page() rebuilds it when the destination has changed, refreshes it on each call and
 * returns items that point into it. Search edits, clicks and selection moves go to the navigation
 * object, and the answers are worked out from it and the model when asked.
 */
#include "OrvaneApp/settings/panes/SettingsView.h"

#include <algorithm>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsPanesModel.h"
#include "OrvaneApp/settings/model/Typography.h"
#include "OrvaneApp/settings/panes/AppIconSettingsPane.h"
#include "OrvaneApp/settings/panes/AutomationSettingsPane.h"
#include "OrvaneApp/settings/panes/ChromeWidthSettingsPane.h"
#include "OrvaneApp/settings/panes/InactiveTerminalSettingsPane.h"
#include "OrvaneApp/settings/panes/LauncherSettingsPane.h"
#include "OrvaneApp/settings/panes/LinkSettingsView.h"
#include "OrvaneApp/settings/panes/NewPaneWidthSettingsView.h"
#include "OrvaneApp/settings/panes/NotificationSettingsPane.h"
#include "OrvaneApp/settings/panes/OutputRestorationSettingsPane.h"
#include "OrvaneApp/settings/panes/PaneFocusSettingsPane.h"
#include "OrvaneApp/settings/panes/ShellSettingsView.h"
#include "OrvaneApp/settings/panes/ShortcutSettingsView.h"

namespace orvane {
namespace {

using D = SettingsDestination;
using S = SettingsSection;
using P = SettingsView::Panes;

// One item of a page as data: a section view, a pane, or a section's
// titled group around a pane.
struct ItemSpec {
  // A section item needs no registered entry, while a pane or group is left off its page when its
  // pane can't be made.
  enum class Kind { section, pane, group };
  Kind kind;
  S section = S::themes;
  // This and target are views that own nothing, so they must refer to text that outlives the spec,
  // as the constants and literals in pageOf() do.
  std::string_view pane;
  std::string_view target;  // empty: none
};

ItemSpec section(S s) { return {ItemSpec::Kind::section, s, {}, {}}; }
// The section given here is only a filler: build() reads it for sections and groups, not for
// panes.
ItemSpec pane(std::string_view id, std::string_view target = {}) {
  return {ItemSpec::Kind::pane, S::themes, id, target};
}
ItemSpec group(S s, std::string_view id, std::string_view target) {
  return {ItemSpec::Kind::group, s, id, target};
}

// The order of each list is the order of the items on the page. A pane id used here also needs an
// entry in the list given to the constructor, or the item is skipped; missingPanes() reports such
// ids.
std::vector<ItemSpec> pageOf(D destination) {
  switch (destination) {
    case D::themes:
      return {pane(P::themes, "themes")};
    case D::textAndCursor:
      return {section(S::font), section(S::cursor)};
    case D::windowAndLayout:
      return {section(S::window), pane(P::chromeWidth)};
    case D::navigation:
      return {pane(P::paneFocus)};
    case D::terminal:
      return {pane(P::shell, "shell"),
              pane(P::newTerminalWidth, "terminal-width"),
              pane(P::newPreviewWidth, "preview-width"),
              section(S::padding),
              pane(P::inactiveTerminals, "inactive-dimming"),
              section(S::keyboard),
              pane(P::links, "links"),
              section(S::scrollback),
              pane(P::outputRestoration, "restore-output")};
    case D::notifications:
      return {pane(P::notifications)};
    case D::launchers:
      return {pane(P::launchers)};
    case D::shortcuts:
      return {pane(P::shortcuts)};
    case D::agents:
      return {pane(P::agents)};
    case D::automation:
      return {pane(P::automation)};
    case D::general:
      return {group(S::dockIcon, P::appIcon, "dock-icon"), pane(P::settingsTransfer)};
    case D::about:
      return {pane(P::about, "about")};
  }
  // Reached for a value that no case names, which gives a page without items.
  return {};
}

// Items without a target, such as the chrome width pane, get nullopt rather than an empty string.
std::optional<std::string> targetOf(const ItemSpec& spec) {
  if (spec.target.empty()) return std::nullopt;
  return std::string(spec.target);
}

// A pane made from the model alone, or from the general panes' settings.
template <class Pane>
SettingsPaneEntry modelPane(std::string_view id, std::string_view title, std::string_view symbol) {
  return {std::string(id), std::string(title), std::string(symbol),
          [](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
            return std::make_unique<SettingsPaneOf<Pane>>(c.model);
          }};
}

template <class Pane>
SettingsPaneEntry panesPane(std::string_view id, std::string_view title, std::string_view symbol) {
  return {std::string(id), std::string(title), std::string(symbol),
          [](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
            // Without a panes model there is nothing to build from. The null makes build() skip
            // the item, yet missingPanes() does not list it, because the entry itself exists.
            if (!c.panes) return nullptr;
            return std::make_unique<SettingsPaneOf<Pane>>(*c.panes);
          }};
}

// One view type serves two panes, so the maker function tells them apart:
// NewPaneWidthSettingsView::terminal for one, preview for the other. The pointer is captured by
// value because the factory runs long after this call has returned.
SettingsPaneEntry widthPane(std::string_view id, std::string_view title,
                            NewPaneWidthSettingsView (*make)(SettingsModel&)) {
  return {std::string(id), std::string(title), "arrow.left.and.right",
          [make](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
            return std::make_unique<SettingsPaneOf<NewPaneWidthSettingsView>>(make(c.model));
          }};
}

}  // namespace

// Owns the views of the page last built. The items hold plain pointers to the sections and panes;
// since each of those sits behind its own unique_ptr, its address stays the same while the vectors
// grow. Replacing the page ends them all, so nothing may keep an item beyond that.
struct SettingsView::Page {
  SettingsDestination destination;
  std::vector<std::unique_ptr<SettingsSectionView>> sections;
  std::vector<std::unique_ptr<SettingsPaneInstance>> panes;
  std::vector<PageItem> items;
};

// A null panesModel is allowed: the panes that need it are then left off their pages.
SettingsView::SettingsView(SettingsModel& model, SettingsNavigation& navigation,
                           std::vector<SettingsPaneEntry> panes, SettingsPanesModel* panesModel,
                           std::string locale, DesktopFacilities desktop)
    : model_(model),
      navigation_(navigation),
      panes_(std::move(panes)),
      panesModel_(panesModel),
      locale_(std::move(locale)),
      desktop_(desktop) {}

// Defined here because destroying the kept page needs the full definition of Page.
SettingsView::~SettingsView() = default;

// The order here has no effect on the pages, which follow pageOf(). The themes, agents, settings
// transfer and about panes are not among these entries, so whoever builds the view has to add them
// to the list.
std::vector<SettingsPaneEntry> SettingsView::generalPanes() {
  std::vector<SettingsPaneEntry> out = {
      {std::string(P::chromeWidth), "Chrome", "macwindow",
       [](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
         return std::make_unique<SettingsPaneOf<ChromeWidthSettingsPane>>(c.model, c.desktop);
       }},
      modelPane<InactiveTerminalSettingsPane>(P::inactiveTerminals, "Inactive terminals", "rectangle.dashed"),
      modelPane<AppIconSettingsPane>(P::appIcon, "Application icon", "app.badge"),
      panesPane<OutputRestorationSettingsPane>(P::outputRestoration, "Keep terminal output",
                                               "tray.and.arrow.down"),
      panesPane<NotificationSettingsPane>(P::notifications, "Notifications", "bell"),
      panesPane<LauncherSettingsPane>(P::launchers, "Launchers", "play.rectangle"),
      panesPane<AutomationSettingsPane>(P::automation, "Automation", "lock.shield"),
      panesPane<ShortcutSettingsView>(P::shortcuts, "Keyboard Shortcuts", "keyboard"),
      panesPane<ShellSettingsView>(P::shell, "Shell", "terminal"),
      panesPane<LinkSettingsView>(P::links, "Links", "link"),
      widthPane(P::newTerminalWidth, "New terminals", NewPaneWidthSettingsView::terminal),
      widthPane(P::newPreviewWidth, "New previews", NewPaneWidthSettingsView::preview),
  };
  // Takes both the model and the panes model's shortcuts, so neither helper template fits it, and
  // it needs its own null check.
  out.push_back({std::string(P::paneFocus), "Panes", "arrow.left.arrow.right",
                 [](const SettingsPaneContext& c) -> std::unique_ptr<SettingsPaneInstance> {
                   if (!c.panes) return nullptr;
                   return std::make_unique<SettingsPaneOf<PaneFocusSettingsPane>>(c.model,
                                                                                  c.panes->shortcuts());
                 }});
  return out;
}

// With two entries of the same id the first one wins. The result points into panes_ and is valid
// only while that vector is left unchanged.
const SettingsPaneEntry* SettingsView::entry(std::string_view id) const {
  const auto found =
      std::find_if(panes_.begin(), panes_.end(), [&](const SettingsPaneEntry& e) { return e.id == id; });
  return found == panes_.end() ? nullptr : &*found;
}

// Walks every destination's page in order and names each pane id without an entry, once even if
// several pages use it. Sections are passed over, as they have no pane id. An entry counts as
// present even if its factory is empty or returns null.
std::vector<std::string> SettingsView::missingPanes() const {
  std::vector<std::string> out;
  for (auto destination : SettingsDestinations::allCases())
    for (const auto& spec : pageOf(destination))
      if (spec.kind != ItemSpec::Kind::section && !entry(spec.pane) &&
          std::find(out.begin(), out.end(), spec.pane) == out.end())
        out.emplace_back(spec.pane);
  return out;
}

// Made afresh on each call, so the selected mark follows the navigation's current destination.
std::vector<SettingsView::SidebarEntry> SettingsView::sidebar() const {
  std::vector<SidebarEntry> out;
  for (auto d : SettingsDestinations::sidebar())
    out.push_back({d, std::string(SettingsDestinations::title(d)), std::string(SettingsDestinations::icon(d)),
                   d == navigation_.destination()});
  return out;
}

SettingsView::SidebarEntry SettingsView::aboutEntry() const {
  const auto d = SettingsDestination::about;
  return {d, std::string(SettingsDestinations::title(d)), std::string(SettingsDestinations::icon(d)),
          d == navigation_.destination()};
}

void SettingsView::choose(SettingsDestination destination) { navigation_.select(destination); }

// Passed along whenever a search result is opened, and worked out from the current values each
// time because a settings change can alter the answer.
bool SettingsView::hasVariations() const { return !Typography::otherAxes(model_.values()).empty(); }

void SettingsView::searchEdited(std::string text) {
  navigation_.setQuery(std::move(text));
  // The old index belonged to the old result list. With the third row selected, typing another
  // letter goes back to the first.
  navigation_.setSelectedResult(0);
}

void SettingsView::activateSelectedResult() {
  const auto results = navigation_.results();
  const int64_t index = navigation_.selectedResult();
  // The index and the list are read separately, so the index may lie outside the list: with no
  // results, index 0 stops here. The negative check must come before the cast to size_t, which
  // would turn -1 into a huge number.
  if (index < 0 || index >= static_cast<int64_t>(results.size())) return;
  navigation_.activate(results[static_cast<size_t>(index)], hasVariations());
}

// Searching is tested first, so a search begun on the About page shows results instead of that
// page. About is a kind of its own, which is why header() and statusLine() return nothing for it.
SettingsView::Content SettingsView::content() const {
  if (navigation_.searching()) return Content::searchResults;
  if (navigation_.destination() == SettingsDestination::about) return Content::about;
  return Content::page;
}

std::optional<SettingsView::Header> SettingsView::header() const {
  if (content() != Content::page) return std::nullopt;
  const auto d = navigation_.destination();
  return Header{std::string(SettingsDestinations::title(d)), std::string(SettingsDestinations::subtitle(d))};
}

bool SettingsView::pageScrolls() const {
  // The Themes page is excluded because its list fills the height and scrolls by itself.
  return content() == Content::page && navigation_.destination() != SettingsDestination::themes;
}

std::optional<std::string> SettingsView::statusLine() const {
  if (content() != Content::page || navigation_.destination() == SettingsDestination::agents)
    return std::nullopt;
  // The model's last message, for example "Restored defaults.", takes the place of the default
  // text until the model's message is empty again.
  return model_.message().empty() ? std::string(defaultStatus) : model_.message();
}

std::vector<SettingsView::ResultRow> SettingsView::results() const {
  std::vector<ResultRow> out;
  const auto targets = navigation_.results();
  for (size_t i = 0; i < targets.size(); ++i) {
    const auto index = static_cast<int64_t>(i);
    // At most one row is marked, and none when the selected index lies outside the list. The
    // joined text puts the title before the path, as in "title, path".
    out.push_back({targets[i], index, index == navigation_.selectedResult(),
                   targets[i].title + ", " + targets[i].path()});
  }
  return out;
}

// Opens the row's own target without looking at the selected index, so a click works on a row that
// is not selected.
void SettingsView::clickResult(const ResultRow& row) { navigation_.activate(row.target, hasVariations()); }

void SettingsView::move(Move direction) {
  if (direction == Move::down) navigation_.moveResult(1);
  if (direction == Move::up) navigation_.moveResult(-1);
}

// Makes the views for one destination and drops those of the page before, so items handed out
// earlier by page() must no longer be used. Returning to a page later builds it again with new
// views.
void SettingsView::build(SettingsDestination destination) {
  page_ = std::make_unique<Page>();
  page_->destination = destination;
  const SettingsPaneContext context{model_, navigation_, desktop_, panesModel_};
  auto makePane = [&](std::string_view id) -> std::optional<PaneItem> {
    const SettingsPaneEntry* found = entry(id);
    // No entry, an empty factory and a factory that returns null all end the same way: the item is
    // left out and the rest of the page is still built.
    if (!found || !found->make) return std::nullopt;
    auto made = found->make(context);
    if (!made) return std::nullopt;
    // The page takes ownership before the item is made, so the plain pointer in the item refers to
    // an object that page_ keeps alive.
    page_->panes.push_back(std::move(made));
    return PaneItem{found, page_->panes.back().get()};
  };
  for (const auto& spec : pageOf(destination)) {
    switch (spec.kind) {
      case ItemSpec::Kind::section: {
        page_->sections.push_back(std::make_unique<SettingsSectionView>(SettingsSections::specs(spec.section),
                                                                        model_, navigation_, desktop_, locale_));
        SettingsSectionView* view = page_->sections.back().get();
        // Only some sections have fine tuning. It is told once per build that it appears; later
        // changes reach it through refresh().
        if (view->fineTuning()) view->fineTuning()->appear();
        page_->items.push_back({view, std::nullopt});
        break;
      }
      case ItemSpec::Kind::pane:
        if (auto made = makePane(spec.pane)) page_->items.push_back({*made, targetOf(spec)});
        break;
      case ItemSpec::Kind::group:
        if (auto made = makePane(spec.pane))
          page_->items.push_back({GroupItem{spec.section, *made}, targetOf(spec)});
        break;
    }
  }
}

// Needs a built page, since page_ is used without a check; page() makes sure of that before
// calling.
void SettingsView::refresh() {
  for (const auto& section : page_->sections) {
    if (section->fineTuning()) section->fineTuning()->revealMayHaveChanged();
    // Keeping the draft is decided inside: it stays while it still stands
    // for the stored value.
    for (auto& item : section->items())
      if (auto* row = std::get_if<ScrollbackMemoryRow>(&item.content)) row->synchronizeDraft();
  }
}

std::vector<SettingsView::PageItem> SettingsView::page() {
  // Rebuilding only on a change of destination keeps the views, and any draft text in them, across
  // repeated calls for the same page.
  if (!page_ || page_->destination != navigation_.destination()) build(navigation_.destination());
  // Runs after a fresh build as well as on a kept page, so both return in step with the stored
  // values.
  refresh();
  return page_->items;
}

}  // namespace orvane
