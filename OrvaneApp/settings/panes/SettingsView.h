// The whole content of the settings window: a sidebar (the product name,
// the global search field, the scrolling list of pages and, apart, the
// About entry), a divider, and the content column, which shows the
// search results while a search is active and otherwise the selected
// page: its header, its panes and setting sections, and the status line.
// The view owns no setting and validates nothing; every change of page,
// search, selection or reveal goes through the navigation. Pages name
// their panes by identifier; the panes come from the entries the window
// gives, so a new pane joins with one entry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "OrvaneApp/settings/panes/GlobalSettingsSearchField.h"
#include "OrvaneApp/settings/panes/SettingsPaneEntry.h"
#include "OrvaneApp/settings/panes/SettingsSectionView.h"

namespace orvane {

class SettingsModel;
class SettingsPanesModel;

class SettingsView {
 public:
  static constexpr std::string_view productName = "Orvane";
  static constexpr std::string_view defaultStatus = "Changes save and apply automatically.";
  static constexpr std::string_view statusIdentifier = "settings-status";
  static constexpr std::string_view searchHeading = "Search settings";
  static constexpr std::string_view noResults = "No settings found";
  static constexpr std::string_view clearSearchTitle = "Clear Search";

  // The pane identifiers pages name.
  struct Panes {
    static constexpr std::string_view themes = "themes";
    static constexpr std::string_view chromeWidth = "chrome-width";
    static constexpr std::string_view paneFocus = "pane-focus";
    static constexpr std::string_view shell = "shell";
    static constexpr std::string_view newTerminalWidth = "new-terminal-width";
    static constexpr std::string_view newPreviewWidth = "new-preview-width";
    static constexpr std::string_view inactiveTerminals = "inactive-terminals";
    static constexpr std::string_view links = "links";
    static constexpr std::string_view outputRestoration = "output-restoration";
    static constexpr std::string_view notifications = "notifications";
    static constexpr std::string_view launchers = "launchers";
    static constexpr std::string_view shortcuts = "shortcuts";
    static constexpr std::string_view agents = "agents";
    static constexpr std::string_view automation = "automation";
    static constexpr std::string_view appIcon = "app-icon";
    static constexpr std::string_view settingsTransfer = "settings-transfer";
    static constexpr std::string_view about = "about";
  };

  struct Metrics {
    static constexpr double sidebarWidth = 196;
    static constexpr double sidebarSpacing = 16;
    static constexpr double sidebarMargin = 12;
    static constexpr double productNameInsetX = 10;
    static constexpr double productNameInsetTop = 12;
    static constexpr double searchFieldHeight = 28;
    static constexpr double pageListSpacing = 4;
    static constexpr double entryFontSize = 13;
    static constexpr double entryInset = 10;
    static constexpr double entryCornerRadius = 8;
    static constexpr double headerSpacing = 6;
    static constexpr double headerMargin = 24;
    static constexpr double pageSpacing = 24;
    static constexpr double pageMargin = 24;
    static constexpr double statusMargin = 20;
    static constexpr double resultsSpacing = 16;
    static constexpr double resultListSpacing = 4;
    static constexpr double resultRowSpacing = 4;
    static constexpr double resultRowMargin = 12;
    static constexpr double resultCornerRadius = 8;
    static constexpr double highlightOpacity = 0.12;
    static constexpr double highlightBorder = 1;
  };

  struct SidebarEntry {
    SettingsDestination destination;
    std::string title;
    std::string symbol;
    // Semibold white on the accent colour, with the selected trait.
    bool current = false;
  };

  enum class Content { searchResults, about, page };

  struct Header {
    std::string title;
    std::string subtitle;
  };

  struct ResultRow {
    SettingsTarget target;
    int64_t index = 0;
    bool highlighted = false;  // accent fill at 0.12, 1-point accent border, selected trait
    std::string accessibilityLabel;
  };

  enum class Move { up, down, left, right };

  // The items of a page.
  struct PaneItem {
    const SettingsPaneEntry* entry = nullptr;
    SettingsPaneInstance* pane = nullptr;
  };
  // A titled group of a section around a pane.
  struct GroupItem {
    SettingsSection section;
    PaneItem content;
  };
  struct PageItem {
    std::variant<SettingsSectionView*, PaneItem, GroupItem> content;
    std::optional<std::string> target;  // the settings-search target it carries
  };

  // `locale` is an ICU locale name for the page's rows, empty for the
  // user's; `desktop` what the desktop offers the rows.
  SettingsView(SettingsModel& model, SettingsNavigation& navigation, std::vector<SettingsPaneEntry> panes,
               SettingsPanesModel* panesModel = nullptr, std::string locale = {}, DesktopFacilities desktop = {});
  ~SettingsView();
  SettingsView(const SettingsView&) = delete;
  SettingsView& operator=(const SettingsView&) = delete;

  // The general panes this module can make from its context alone.
  static std::vector<SettingsPaneEntry> generalPanes();
  // The pane identifiers some page names that no entry provides.
  std::vector<std::string> missingPanes() const;

  // Sidebar.
  std::vector<SidebarEntry> sidebar() const;
  SidebarEntry aboutEntry() const;
  // The entry the page list centres.
  SettingsDestination sidebarScrollTarget() const { return navigation_.destination(); }
  void choose(SettingsDestination destination);
  // An edit of the search field: the query, with the first result
  // highlighted.
  void searchEdited(std::string text);
  // Return in the search field.
  void activateSelectedResult();
  // The sidebar's search field over this window's navigation; Return
  // activates the selected result.
  GlobalSettingsSearchField searchField() {
    return {navigation_, [this] { activateSelectedResult(); }};
  }

  // Content column.
  Content content() const;
  // None on About and while searching.
  std::optional<Header> header() const;
  // Pages other than Themes and About scroll; the Themes pane scrolls itself.
  bool pageScrolls() const;
  // None on About, on AI Agents and while searching.
  std::optional<std::string> statusLine() const;

  // Search results.
  std::vector<ResultRow> results() const;
  // The row the result list scrolls into sight.
  int64_t resultScrollTarget() const { return navigation_.selectedResult(); }
  void clickResult(const ResultRow& row);
  void move(Move direction);
  void clearSearch() { navigation_.clearSearch(); }

  // The page's items, built when its page is first shown and kept while it
  // stays; called on every redraw (it also keeps the rows' view state in
  // line with the model and the navigation).
  std::vector<PageItem> page();

  // Scrolls the page so that the view carrying the target id is centred;
  // set by the window layer.
  std::function<void(const std::string& targetID)> revealScroll;

 private:
  struct Page;
  const SettingsPaneEntry* entry(std::string_view id) const;
  bool hasVariations() const;
  void build(SettingsDestination destination);
  void refresh();

  SettingsModel& model_;
  SettingsNavigation& navigation_;
  std::vector<SettingsPaneEntry> panes_;
  SettingsPanesModel* panesModel_;
  std::string locale_;
  DesktopFacilities desktop_;
  std::unique_ptr<Page> page_;
};

}  // namespace orvane
