#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "OrvaneApp/app/AppDelegateSettings_test_util.h"
#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using delegate_settings_test::configWith;
using delegate_settings_test::EngineApp;
using Calls = std::vector<std::string>;

// Counts the runtime configurations built and answers the display options
// the test sets.
class CountingServices : public PlainSettingsServices {
 public:
  int runtimes = 0;
  int goToRefreshes = 0;
  plinket_config_t runtimeConfig(plinket_config_t from, AccessibilityDisplayOptions) override {
    ++runtimes;
    return plinket_config_clone(from);
  }
  void configureSecureInput(plinket_config_t) override {}
  void refreshGoToChromeColor() override { ++goToRefreshes; }
};

class DimmedTerminal : public FakeTerminal {
 public:
  using FakeTerminal::FakeTerminal;
  int dimming = -1;
  void setInactiveDimming(int percent) override { dimming = percent; }
  void applyZoomFactor() override { log_.add(id_ + " zoom"); }
  void resizeSurface(bool force) override { log_.add(id_ + (force ? " resize force" : " resize")); }
};

class ScaledPreview : public FakePreview {
 public:
  using FakePreview::FakePreview;
  int dimming = -1;
  double scale = 0;
  void setInactiveDimming(int percent) override { dimming = percent; }
  void setFontScale(double s) override { scale = s; }
};

class ColumnCanvas : public FakeCanvas {
 public:
  using FakeCanvas::FakeCanvas;
  int columns = 0;
  int layouts = 0;
  void setNewTerminalColumns(int n) override { columns = n; }
  void scheduleLayout() override { ++layouts; }
};

class ChromeWindow : public FakeWindow {
 public:
  using FakeWindow::FakeWindow;
  std::vector<std::shared_ptr<DelegateWorkspace>> spaces;
  double opacity = -1, tint = -1;
  std::optional<std::string> source = "unset";
  int hostLayouts = 0;
  std::vector<std::shared_ptr<DelegateWorkspace>> workspaceList() const override { return spaces; }
  void applyAppearance() override { log_.add(name_ + " appearance"); }
  void setChrome(double o, double t, std::optional<std::string> s) override {
    opacity = o, tint = t, source = std::move(s);
  }
  void setWorkspaceHostNeedsLayout() override { ++hostLayouts; }
};

// One window with two terminals, a preview and a workspace, on a real
// engine app.
struct SettingsDesk {
  Log log;
  std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
  std::shared_ptr<DelegateCommands> commands = std::make_shared<PlainCommands>();
  std::shared_ptr<CountingServices> services = std::make_shared<CountingServices>();
  std::shared_ptr<AppDelegate> delegate =
      makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), application, commands, nullptr, services);
  std::shared_ptr<ChromeWindow> window = std::make_shared<ChromeWindow>(log, "w");
  std::shared_ptr<ColumnCanvas> canvas = std::make_shared<ColumnCanvas>(log);
  std::shared_ptr<DimmedTerminal> a = std::make_shared<DimmedTerminal>(log, "a");
  std::shared_ptr<DimmedTerminal> b = std::make_shared<DimmedTerminal>(log, "b");
  std::shared_ptr<ScaledPreview> preview = std::make_shared<ScaledPreview>(log);

  std::unique_ptr<EngineApp> engine;  // released first

  SettingsDesk() {
    window->terminals = {a, b};
    window->previewPanes = {preview};
    window->spaces = {std::make_shared<DelegateWorkspace>(DelegateWorkspace{"s", canvas, std::nullopt})};
    delegate->terminalWindows() = {window};
    engine = std::make_unique<EngineApp>(delegate);
  }
};

TEST(AppDelegateSettings, ApplyBeforeTheEngineAppKeepsAndFreesNothing) {
  SettingsDesk d;
  d.delegate->setPlinket(nullptr);
  plinket_config_t config = configWith("font-size = 15\n");
  d.delegate->applySettings(config);
  EXPECT_EQ(d.delegate->explicitConfig(), nullptr);
  EXPECT_EQ(d.delegate->currentConfig(), nullptr);
  EXPECT_TRUE(d.log.calls.empty());
  plinket_config_free(config);  // still the caller's: a double free would fail under ASan
}

TEST(AppDelegateSettings, ApplyClonesBuildsTheRuntimeAndReachesEveryTerminal) {
  SettingsDesk d;
  plinket_config_t config = configWith("font-size = 16\n");
  d.delegate->applySettings(config);
  ASSERT_NE(d.delegate->explicitConfig(), nullptr);
  EXPECT_NE(d.delegate->explicitConfig(), config) << "a clone the delegate owns";
  EXPECT_NE(d.delegate->currentConfig(), nullptr);
  EXPECT_EQ(d.log.calls, (Calls{"w appearance", "a zoom", "a resize force", "b zoom", "b resize force"}));
  EXPECT_EQ(d.delegate->terminalSettings().windowTheme,
            SettingsConfig::windowTheme(d.delegate->explicitConfig()));
  EXPECT_EQ(d.delegate->terminalSettings().fontSize, 16);
  EXPECT_EQ(d.preview->scale, 1) << "16 points is the preview's reference size";
  plinket_config_free(config);

  // Re-applying the delegate's own explicit configuration must not use it
  // after freeing it.
  d.delegate->refreshRuntimeSettings();
  EXPECT_EQ(d.services->runtimes, 2);
  EXPECT_EQ(d.delegate->terminalSettings().fontSize, 16);
}

TEST(AppDelegateSettings, ReloadSoftReusesTheRuntimeOrLoadsFromDefaults) {
  SettingsDesk d;
  d.delegate->reloadSettings(true);
  EXPECT_EQ(d.services->runtimes, 1) << "no runtime yet: a full reload";
  ASSERT_NE(d.delegate->explicitConfig(), nullptr);
  d.log.calls.clear();

  plinket_config_t runtime = d.delegate->currentConfig();
  d.delegate->reloadSettings(true);
  EXPECT_EQ(d.services->runtimes, 1);
  EXPECT_EQ(d.delegate->currentConfig(), runtime);
  EXPECT_EQ(d.log.calls, (Calls{"w appearance", "a zoom", "b zoom"})) << "no surface is resized";

  d.delegate->reloadSettings(false);
  EXPECT_EQ(d.services->runtimes, 2);
}

TEST(AppDelegateSettings, ScreenChangesRebuildOnlyWhenTheDisplayOptionsDiffer) {
  SettingsDesk d;
  plinket_config_t config = configWith("");
  d.delegate->applySettings(config);
  plinket_config_free(config);
  d.delegate->screensChanged();
  EXPECT_EQ(d.services->runtimes, 1) << "same three flags";
  d.services->options.increaseContrast = true;
  d.delegate->screensChanged();
  EXPECT_EQ(d.services->runtimes, 2);
  EXPECT_TRUE(d.delegate->appliedDisplayOptions().increaseContrast);
  d.delegate->refreshRuntimeSettings();
  EXPECT_EQ(d.services->runtimes, 3) << "the display-options notification always rebuilds";
}

TEST(AppDelegateSettings, HostSettingTextsAreReadStrictlyAndClamped) {
  SettingsDesk d;
  TerminalSettings& s = d.delegate->terminalSettings();
  d.delegate->applyHostSetting(HostSetting::inactiveDimming, "lots");
  EXPECT_EQ(d.delegate->inactiveDimming(), 0);
  EXPECT_EQ(d.a->dimming, 0);
  EXPECT_EQ(d.preview->dimming, 0);
  d.delegate->applyHostSetting(HostSetting::inactiveDimming, "+40");
  EXPECT_EQ(d.b->dimming, 40);
  d.delegate->applyHostSetting(HostSetting::newTerminalWidth, "-5");
  EXPECT_EQ(d.delegate->newTerminalColumns(), 20);
  EXPECT_EQ(d.canvas->columns, 20);
  d.delegate->applyHostSetting(HostSetting::newPreviewWidth, "99999999999999999999");
  EXPECT_EQ(d.delegate->newPreviewColumns(), 20) << "beyond 64 bits reads as 0";
  d.delegate->applyHostSetting(HostSetting::chromeWidth, "1000");
  EXPECT_EQ(s.chromeWidth, 48);
  EXPECT_EQ(d.canvas->layouts, 1);
  EXPECT_EQ(d.window->hostLayouts, 1);
  d.delegate->applyHostSetting(HostSetting::chromeOpacity, " 50");
  EXPECT_EQ(s.chromeOpacity, 0);
  EXPECT_EQ(d.window->opacity, 0);
  d.delegate->applyHostSetting(HostSetting::chromeTint, "35");
  EXPECT_EQ(s.chromeTint, 35);
  EXPECT_DOUBLE_EQ(d.window->tint, 0.35);
  EXPECT_EQ(d.services->goToRefreshes, 1);
  d.delegate->applyHostSetting(HostSetting::cycleWindowPanes, "TRUE");
  EXPECT_FALSE(s.cycleWindowPanes);
  d.delegate->applyHostSetting(HostSetting::cycleWindowPanes, "true");
  EXPECT_TRUE(s.cycleWindowPanes);
  d.delegate->applyHostSetting(HostSetting::linkFileAction, "quick-look");
  EXPECT_EQ(s.linkFileAction, LinkFileAction::quickLook);
  d.delegate->applyHostSetting(HostSetting::linkFileAction, "shred");
  EXPECT_EQ(s.linkFileAction, LinkFileAction::open);
}

TEST(AppDelegateSettings, ChromeColourTextsNormaliseOrFallBackToTheTheme) {
  SettingsDesk d;
  d.delegate->applyHostSetting(HostSetting::chromeColor, "#AABBCC");
  EXPECT_EQ(d.delegate->terminalSettings().chromeTintSource, "#aabbcc");
  EXPECT_EQ(d.window->source, "#aabbcc");
  d.delegate->applyHostSetting(HostSetting::chromeColor, "teal");
  EXPECT_EQ(d.delegate->terminalSettings().chromeTintSource, "theme");
  EXPECT_EQ(d.window->source, std::nullopt);
  EXPECT_EQ(d.services->goToRefreshes, 2);
}

TEST(AppDelegateSettings, FontChangesForgetRememberedCellsAndZoomEstimates) {
  SettingsDesk d;
  auto apply = [&](const std::string& text) {
    plinket_config_t config = configWith(text);
    d.delegate->applySettings(config);
    plinket_config_free(config);
  };
  apply("font-family = Nowhere Mono\nfont-size = 14\n");
  d.delegate->terminalSettings().cellWidths.record({7.5, 4}, 2);
  EXPECT_EQ(d.delegate->cell(1.0004, 2), (CellMetrics{7.5, 4})) << "within 0.0005 of 1";
  const CellMetrics zoomed = d.delegate->cell(1.5, 2);
  EXPECT_EQ(zoomed, d.delegate->estimatedCell(1.5, 2));
  EXPECT_GT(zoomed.width, 0);

  apply("font-family = Nowhere Mono\nfont-size = 14\ntheme = Night\n");
  EXPECT_EQ(d.delegate->configuredCell(2), (CellMetrics{7.5, 4})) << "the theme is no part of the font key";
  apply("font-family = Elsewhere Mono\nfont-size = 14\n");
  EXPECT_EQ(d.delegate->configuredCell(2), d.delegate->estimatedCell(1, 2));
}

TEST(AppDelegateSettings, EstimatesWithoutAConfigurationUseThirteenPoints) {
  SettingsDesk d;
  const CellMetrics cell = d.delegate->estimatedCell(2, 1);
  EXPECT_EQ(cell.width, PreviewScale::estimatedCellWidth({}, 26, 1));
  EXPECT_EQ(cell.padding, PreviewScale::horizontalPadding(std::nullopt));
}

TEST(AppDelegateSettings, ShortcutsReplaceTheMenuTable) {
  SettingsDesk d;
  d.delegate->makeMenu();
  d.delegate->applyShortcuts(ShortcutSettings{});
  EXPECT_FALSE(d.delegate->mainMenu().empty());
}

}  // namespace
}  // namespace orvane
