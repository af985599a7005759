// The settings window: a desktop window of the settings controller, 1040 by
// 700 points at first and never smaller than 760 by 560, whose content is
// the whole settings view (the sidebar of pages with the search field and
// the content column) built from the standard controls. Its keys go
// through the controller's routing first: a recording shortcut recorder
// takes every key, Ctrl+F or Ctrl+Shift+F focuses the search, Escape
// clears the search and then closes. The window owns its navigation; it rebuilds its views
// whenever the settings, the general panes' settings or the navigation
// publish. Main thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "OrvaneApp/settings/model/SettingSpec.h"
#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "OrvaneApp/settings/panes/GlobalSettingsSearchField.h"
#include "OrvaneApp/settings/panes/SettingsElements.h"
#include "OrvaneApp/settings/panes/ThemeSettingsPane.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/Window.h"

namespace orvane {

class SettingsController;
class SettingsNavigation;
class SettingsPanesModel;
class SettingsTargetMarker;
class SettingsView;

// The questions the window asks through the desktop's alerts; without one
// the answer is the safe one (no protected settings, no deletion, no name).
struct SettingsWindowAlerts {
  std::function<bool(const std::filesystem::path& file, const std::string& changes)> confirmProtected;
  std::function<std::optional<std::string>(std::string_view suggestion, const std::string& informative)> askName;
  std::function<bool(const std::string& message, std::string_view informative)> confirmDelete;
};

struct SettingsWindowOptions {
  SettingsDestination page = SettingsDestination::themes;
  // The general panes' settings; the pages that need them are left out
  // without.
  SettingsPanesModel* panes = nullptr;
  SettingsWindowAlerts alerts;
  // The install tree's resources (licences of the about page).
  std::filesystem::path resources;
  // An ICU locale name for the rows; empty for the user's.
  std::string locale;
  // What the desktop offers the rows that need more than the engine.
  DesktopFacilities desktop;
  // The terminal window the settings are opened over, asked each time
  // they are shown; none where there is no such window.
  std::function<platform::Window*()> openedOver;
};

class SettingsWindowContent;

class SettingsWindow final : public platform::Window {
 public:
  SettingsWindow(SettingsController& controller, SettingsWindowOptions options);
  ~SettingsWindow() override;

  SettingsController& controller() const { return controller_; }
  SettingsNavigation& navigation() const { return *navigation_; }
  SettingsWindowContent& content() const { return *content_; }

  // Shows the window (reloading the model when it was hidden) and makes
  // it key. It belongs to the window it is opened over, and a window the
  // program has not placed opens in the middle of that one.
  void present();
  SettingsDestination page() const;
  void showPage(SettingsDestination page);

  // Runs once, when the window is about to close.
  std::function<void()> onWillClose;

  void sendEvent(const platform::Event& event) override;
  bool windowShouldClose() override;

 private:
  SettingsController& controller_;
  std::function<platform::Window*()> openedOver_;
  std::unique_ptr<SettingsNavigation> navigation_;
  std::shared_ptr<SettingsWindowContent> content_;
};

// The window's content view: sidebar, divider, content column.
class SettingsWindowContent final : public platform::View {
 public:
  SettingsWindowContent(SettingsModel& model, SettingsNavigation& navigation, std::vector<SettingsPaneEntry> panes,
                        SettingsPanesModel* panesModel, std::string locale, DesktopFacilities desktop);
  ~SettingsWindowContent() override;

  SettingsView& view() const { return *view_; }
  // Builds the views from the models now; otherwise they are rebuilt at
  // the next layout after a change.
  void rebuild();
  void setNeedsRebuild();
  bool needsRebuild() const { return dirty_; }

  // The sidebar's search field.
  platform::SearchField& searchField() const { return *searchField_; }
  // The scroll view of the page body (pages other than Themes).
  platform::ScrollView& pageScroll() const { return *pageScroll_; }
  // The view that carries a search target on the page, if shown.
  platform::View* targetView(const std::string& id) const;

  // Up and Down while a result row has the keyboard move the highlight;
  // false for any other key or place.
  bool moveResult(const platform::KeyEvent& key, const platform::Responder* focused);

  bool isFlipped() const override { return true; }
  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;

 private:
  SettingsBuild build();
  std::vector<platform::Element> sidebarElements();
  std::vector<platform::Element> pageElements(SettingsBuild& build);
  std::vector<platform::Element> resultElements();
  void revealWhenLaidOut(const std::string& id);
  // Gives the keyboard to the target's marker, once the page has settled,
  // while the reveal that scrolled to it is still the navigation's.
  void focusRevealed(const std::string& id, uint64_t token);

  SettingsModel& model_;
  SettingsNavigation& navigation_;
  SettingsPanesModel* panesModel_;
  std::unique_ptr<SettingsView> view_;
  std::string locale_;
  uint64_t modelToken_ = 0;
  uint64_t navigationToken_ = 0;
  uint64_t panesToken_ = 0;
  bool dirty_ = true;
  bool rebuilding_ = false;
  std::optional<SettingsDestination> shownPage_;
  bool shownSearching_ = false;
  struct PendingReveal {
    std::string id;
    uint64_t token = 0;
  };
  std::optional<PendingReveal> pendingReveal_;
  bool centreSidebar_ = true;
  int64_t shownResult_ = -1;

  // Page-scoped view state.
  std::map<std::string, bool> disclosed_;
  std::map<std::string, std::unique_ptr<SettingsTargetMarker>> markers_;
  std::map<std::string, std::weak_ptr<platform::View>> targetViews_;
  std::set<const void*> appeared_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

  std::shared_ptr<platform::StackView> sidebarTop_;
  std::shared_ptr<platform::SearchField> searchField_;
  std::unique_ptr<GlobalSettingsSearchField::Coordinator> searchCoordinator_;
  std::shared_ptr<platform::ScrollView> sidebarScroll_;
  std::shared_ptr<platform::StackView> sidebarList_;
  std::shared_ptr<platform::StackView> aboutEntry_;
  std::shared_ptr<platform::StackView> header_;
  std::shared_ptr<platform::ScrollView> pageScroll_;
  std::shared_ptr<platform::StackView> page_;
  std::shared_ptr<platform::StackView> fixedPage_;
  std::shared_ptr<platform::StackView> status_;
  std::shared_ptr<platform::StackView> resultsHeader_;
  std::shared_ptr<platform::ScrollView> resultsScroll_;
  std::shared_ptr<platform::StackView> results_;
};

}  // namespace orvane
