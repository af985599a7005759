/*
 * Drives a delegate's engine configuration and host settings and checks what reaches its open
 * windows, terminals, menus and switcher. Config text goes through configWith into a handle that
 * the engine settings clone, so whoever made the handle still frees it. A CallRecorder created
 * after the desk counts the engine calls that follow, and clear() starts a new count between
 * steps. The settings desk holds two terminals, which is why a change that reaches them all is
 * expected as two calls.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/app/AppDelegateSettings_test_util.h"
#include "OrvaneApp/base/ChromeColor.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/goto/GoToController.h"
#include "OrvaneApp/settings/model/SettingsConfig.h"
#include "OrvaneApp/terminal/TerminalCellEstimate.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/terminal/TerminalSettings.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using delegate_settings_test::configWith;
using Texts = std::vector<std::string>;

// A real window of two terminals, whose display options the test sets.
struct SettingsDesk : RealDesk {
  // Read through the callback the constructor installs, so a test changes the flags here and the
  // delegate sees them the next time it asks.
  AccessibilityDisplayOptions options;
  std::shared_ptr<TerminalWindow> w = window();
  // These members initialise in declaration order, each from the ones above it, so they cannot be
  // reordered. The reference cast throws std::bad_cast if the window is of another type, rather
  // than leaving a null to trip over later.
  TerminalWindow& terminalWindow = dynamic_cast<TerminalWindow&>(*w);
  TerminalCanvasView& canvas = *w->activeCanvasView();
  std::shared_ptr<TerminalView> a = w->terminalViews().at(0);
  std::shared_ptr<TerminalView> b = append(canvas);

  SettingsDesk() {
    commands->setDisplayOptions([this] { return options; });
    // Runs the work queued while the window and its second terminal were made, so that it does not
    // land among the calls a test counts later.
    platform::MainLoop::runUntilIdle();
  }
  // Frees the handle as soon as the settings are applied, which works because the delegate keeps a
  // clone and not this handle.
  void apply(const std::string& text) {
    plinket_config_t config = configWith(text);
    delegate->engineSettings().apply(config);
    plinket_config_free(config);
  }
  // Looks the key up in the runtime configuration, not the explicit one, so it also finds values
  // that were added while the runtime was built.
  std::optional<std::string> runtime(std::string_view key) const {
    return SettingsConfig::value(key, delegate->engineSettings().currentConfig());
  }
};

TEST(AppDelegateSettings, ApplyBeforeTheEngineAppKeepsAndFreesNothing) {
  SettingsDesk d;
  // No configuration has been applied yet, so both handles start out null and must still be null
  // after an apply without an engine app.
  d.delegate->setPlinket(nullptr);
  CallRecorder engine;
  plinket_config_t config = configWith("font-size = 15\n");
  d.delegate->engineSettings().apply(config);
  EXPECT_EQ(d.delegate->engineSettings().explicitConfig(), nullptr);
  EXPECT_EQ(d.delegate->engineSettings().currentConfig(), nullptr);
  EXPECT_TRUE(engine.calls.empty()) << "no terminal hears of it";
  plinket_config_free(config);  // still the caller's: a double free would fail under ASan
}

TEST(AppDelegateSettings, ApplyClonesBuildsTheRuntimeAndReachesEveryTerminal) {
  SettingsDesk d;
  CallRecorder engine;
  plinket_config_t config = configWith("font-size = 16\n");
  d.delegate->engineSettings().apply(config);
  ASSERT_NE(d.delegate->engineSettings().explicitConfig(), nullptr);
  EXPECT_NE(d.delegate->engineSettings().explicitConfig(), config) << "a clone the delegate owns";
  ASSERT_NE(d.delegate->engineSettings().currentConfig(), nullptr);
  EXPECT_EQ(d.runtime("font-size"), "16");
  EXPECT_TRUE(d.runtime("adjust-cell-height")) << "the runtime adds what the settings make automatic";
  // One reset for each of the desk's two terminals.
  EXPECT_EQ(engine.texts("binding"), (Texts{"reset_font_size", "reset_font_size"}));
  EXPECT_EQ(engine.count("size"), 2u) << "every surface is resized, sizes unchanged or not";
  EXPECT_EQ(d.delegate->terminalSettings().windowTheme,
            SettingsConfig::windowTheme(d.delegate->engineSettings().explicitConfig()));
  EXPECT_EQ(d.delegate->terminalSettings().fontSize, 16);
  EXPECT_EQ(d.delegate->terminalSettings().previewFontScale, 1) << "16 points is the previews' reference size";
  // The test's handle goes before the refresh below, so the refresh has only the delegate's own
  // clone to work from.
  plinket_config_free(config);

  // Re-applying the delegate's own explicit configuration must not use it
  // after freeing it.
  engine.clear();
  d.delegate->engineSettings().refresh();
  EXPECT_EQ(d.runtime("font-size"), "16");
  EXPECT_EQ(d.delegate->terminalSettings().fontSize, 16);
  EXPECT_EQ(engine.count("size"), 2u);
}

// The desktop stays light while the application turns dark: the engine
// gives each terminal's surface the light side of the theme, and the
// application the dark one.
TEST(AppDelegateSettings, ATerminalKeepsTheColoursTheEngineGivesItThroughASettingsChange) {
  SettingsDesk d;
  TempFolder themes;
  std::ofstream(themes.path / "light") << "background = #fbfbfb\nforeground = #202124\n";
  std::ofstream(themes.path / "dark") << "background = #1c1c1e\nforeground = #e4e4e6\n";
  // Focus decides which terminal's colours the window shows, so it is settled before the theme
  // arrives.
  d.terminalWindow.makePaneFirstResponder(*d.a);
  // True means dark. It comes before the theme, so the engine picks a side while the application
  // and the desktop already disagree.
  d.delegate->appearanceChanged(true);
  // One value names both sides, as in "theme = light:<path>,dark:<path>", with the two files
  // written above.
  d.apply("theme = light:" + (themes.path / "light").string() + ",dark:" + (themes.path / "dark").string() +
          "\n");
  // Lets queued colour updates arrive before the backgrounds are read.
  platform::MainLoop::runUntilIdle();
  const TerminalColor light{0xfb / 255.0, 0xfb / 255.0, 0xfb / 255.0};
  EXPECT_EQ(d.a->paneBackground(), light);
  EXPECT_EQ(d.b->paneBackground(), light);
  EXPECT_EQ(d.terminalWindow.settings().background, windowColor(light))
      << "the focused terminal's colours show";
}

TEST(AppDelegateSettings, ASettingsChangeAppliesEachWindowsSettingsOnce) {
  SettingsDesk d;
  const auto second = d.window();
  std::map<const TerminalWindow*, int> applied;
  for (const auto& w : d.delegate->terminalWindows()) {
    // Wraps the handler already installed, so that counting does not cut off the window's normal
    // work; the handler may be empty, hence the check before the call. The captures are taken
    // before the assignment replaces it. The window is captured as a raw pointer because a shared
    // one, held in the window's own callback, would keep the window alive for good.
    w->onAppearanceChange = [&applied, raw = w.get(), was = w->onAppearanceChange] {
      ++applied[raw];
      if (was) was();
    };
  }
  d.apply("background = #102030\n");
  // Counted per window, not per terminal: applying once for each terminal would give 2 here, and a
  // window never reached would read as 0.
  EXPECT_EQ(applied[d.w.get()], 1) << "a window of two terminals";
  EXPECT_EQ(applied[second.get()], 1) << "a window of one";
  EXPECT_EQ(d.w->settings().background, WindowColor::bytes(0x10, 0x20, 0x30));
  EXPECT_EQ(second->settings().background, WindowColor::bytes(0x10, 0x20, 0x30));
}

TEST(AppDelegateSettings, ReloadSoftReusesTheRuntimeOrLoadsFromDefaults) {
  SettingsDesk d;
  CallRecorder engine;
  d.delegate->engineSettings().reload(true);
  ASSERT_NE(d.delegate->engineSettings().explicitConfig(), nullptr) << "no runtime yet: a full reload";
  ASSERT_NE(d.delegate->engineSettings().currentConfig(), nullptr);
  EXPECT_EQ(engine.count("size"), 2u);

  engine.clear();
  // The handle itself is compared, not its values: a soft reload must pass on the same runtime
  // instead of building an equal one.
  plinket_config_t runtime = d.delegate->engineSettings().currentConfig();
  d.delegate->engineSettings().reload(true);
  EXPECT_EQ(d.delegate->engineSettings().currentConfig(), runtime);
  EXPECT_EQ(engine.texts("binding"), (Texts{"reset_font_size", "reset_font_size"}));
  EXPECT_EQ(engine.count("size"), 0u) << "no surface is resized";

  // The recorder is not cleared here. The soft reload left the size count at 0, so both calls
  // counted next come from this full reload.
  d.delegate->engineSettings().reload(false);
  EXPECT_EQ(engine.count("size"), 2u) << "a full reload applies its new runtime";
}

// A host setting edited into the settings file by hand comes in with the
// engine's at a full reload; a soft one leaves it for later.
TEST(AppDelegateSettings, AFullReloadTakesInAHostSettingEditedIntoTheFile) {
  SettingsDesk d;
  const int before = d.delegate->terminalSettings().chromeWidth;
  // If the width were 30 to begin with, the reloads below would prove nothing.
  ASSERT_NE(before, 30);
  std::filesystem::create_directories(d.defaults->path().parent_path());
  // Written beside the settings file and then renamed over it, so the file is replaced in one step
  // and is never seen half written. The stream is a temporary that closes at the end of this
  // statement, so the text is complete before the rename.
  std::ofstream(d.defaults->path().string() + ".edited") << R"({"chromeWidth": {"integer": 30}})";
  std::filesystem::rename(d.defaults->path().string() + ".edited", d.defaults->path());
  // True asks for a soft reload, which must leave the edited width unread; false asks for the full
  // one that takes it in.
  d.delegate->reloadSettings(true);
  EXPECT_EQ(d.delegate->terminalSettings().chromeWidth, before);
  d.delegate->reloadSettings(false);
  EXPECT_EQ(d.delegate->terminalSettings().chromeWidth, 30);
}

TEST(AppDelegateSettings, ScreenChangesRebuildOnlyWhenTheDisplayOptionsDiffer) {
  SettingsDesk d;
  // Even an empty configuration builds a runtime, and with it the display options that the next
  // screen change is compared with.
  d.apply("");
  const auto contrast = d.runtime("minimum-contrast");
  CallRecorder engine;
  d.delegate->screensChanged();
  EXPECT_TRUE(engine.calls.empty()) << "same three flags";
  // One flag that differs from the applied options is enough for a rebuild. The delegate learns of
  // it only when screensChanged asks the desk's callback again.
  d.options.increaseContrast = true;
  d.delegate->screensChanged();
  EXPECT_TRUE(d.delegate->engineSettings().appliedDisplayOptions().increaseContrast);
  EXPECT_NE(d.runtime("minimum-contrast"), contrast) << "the runtime was built with the new options";
  EXPECT_EQ(engine.count("size"), 2u);
  engine.clear();
  // The options have not changed since the last build, so a comparison like the one in
  // screensChanged would skip this; refresh makes none.
  d.delegate->engineSettings().refresh();
  EXPECT_EQ(engine.count("size"), 2u) << "the display-options notification always rebuilds";
}

TEST(AppDelegateSettings, HostSettingTextsAreReadStrictlyAndClamped) {
  SettingsDesk d;
  // A reference to the delegate's own settings, so each read below sees the latest change.
  TerminalSettings& s = d.delegate->terminalSettings();
  // A text that is not a number reads as 0. A leading plus sign is accepted, so "+40" gives 40,
  // but a leading space is not, so " 50" further down gives 0.
  d.delegate->hostSettings().apply(HostSetting::inactiveDimming, "lots");
  EXPECT_EQ(d.delegate->inactiveDimming(), 0);
  EXPECT_EQ(dynamic_cast<TerminalView&>(*d.a).inactiveDimming(), 0);
  d.delegate->hostSettings().apply(HostSetting::inactiveDimming, "+40");
  EXPECT_EQ(dynamic_cast<TerminalView&>(*d.b).inactiveDimming(), 40);
  // Ends at the lower bound of 20, both in the sizes for new panes and in the canvas already open.
  // The overlong number below reads as 0 and is raised to 20 in the same way.
  d.delegate->hostSettings().apply(HostSetting::newTerminalWidth, "-5");
  EXPECT_EQ(d.delegate->newPaneSize().newTerminalColumns(), 20);
  EXPECT_EQ(d.canvas.newTerminalColumns, 20);
  d.delegate->hostSettings().apply(HostSetting::newPreviewWidth, "99999999999999999999");
  EXPECT_EQ(d.delegate->newPaneSize().newPreviewColumns(), 20) << "beyond 64 bits reads as 0";
  // Both flags are cleared first, so that finding them set again shows the width change asked for
  // a new layout.
  d.canvas.setNeedsLayout(false);
  d.terminalWindow.workspaceHost()->setNeedsLayout(false);
  const double gap = d.canvas.gap();
  // Beyond the upper bound, so 1000 is lowered to 48.
  d.delegate->hostSettings().apply(HostSetting::chromeWidth, "1000");
  EXPECT_EQ(s.chromeWidth, 48);
  EXPECT_GT(d.canvas.gap(), gap) << "the open canvas takes the new width";
  EXPECT_TRUE(d.canvas.needsLayout());
  EXPECT_TRUE(d.terminalWindow.workspaceHost()->needsLayout());
  d.delegate->hostSettings().apply(HostSetting::chromeOpacity, " 50");
  EXPECT_EQ(s.chromeOpacity, 0);
  EXPECT_EQ(d.terminalWindow.chromeOpacity, 0);
  // The setting is a whole percentage while the window takes a fraction, so 35 becomes 0.35.
  d.delegate->hostSettings().apply(HostSetting::chromeTint, "35");
  EXPECT_EQ(s.chromeTint, 35);
  EXPECT_DOUBLE_EQ(d.terminalWindow.chromeTint, 0.35);
  // Only the exact lower-case word turns the setting on; any other case reads as false.
  d.delegate->hostSettings().apply(HostSetting::cycleWindowPanes, "TRUE");
  EXPECT_FALSE(d.delegate->hostSettings().cycleWindowPanes());
  d.delegate->hostSettings().apply(HostSetting::cycleWindowPanes, "true");
  EXPECT_TRUE(d.delegate->hostSettings().cycleWindowPanes());
  d.delegate->hostSettings().apply(HostSetting::linkFileAction, "quick-look");
  EXPECT_EQ(s.linkFileAction, LinkFileAction::quickLook);
  // An unknown action goes back to open; it does not leave the quick-look choice made just before.
  d.delegate->hostSettings().apply(HostSetting::linkFileAction, "shred");
  EXPECT_EQ(s.linkFileAction, LinkFileAction::open);
}

TEST(AppDelegateSettings, ChromeColourTextsNormaliseOrFallBackToTheTheme) {
  SettingsDesk d;
  // The switcher takes its fill from the window's chrome, so the window comes to the front before
  // the switcher opens.
  d.terminalWindow.makeKeyAndOrderFront();
  d.commands->showGoTo(false);
  ASSERT_TRUE(d.commands->goToPanel() && d.commands->goToPanel()->isPresented());
  const auto before = d.commands->goToPanel()->chromeFill();
  // The text is stored in lower case, and the window receives the parsed red, green and blue
  // parts.
  d.delegate->hostSettings().apply(HostSetting::chromeColor, "#AABBCC");
  EXPECT_EQ(d.delegate->terminalSettings().chromeTintSource, "#aabbcc");
  const auto rgb = ChromeColor::rgb("#aabbcc");
  ASSERT_TRUE(rgb && d.terminalWindow.chromeTintSource);
  EXPECT_EQ(*d.terminalWindow.chromeTintSource, (WindowRGB{rgb->red, rgb->green, rgb->blue}));
  EXPECT_NE(d.commands->goToPanel()->chromeFill(), before) << "the open switcher takes the window's new chrome";
  // A colour name is not accepted, so the setting falls back to "theme". The window's own tint is
  // then empty, and the switcher returns to the fill it had before the first change.
  d.delegate->hostSettings().apply(HostSetting::chromeColor, "teal");
  EXPECT_EQ(d.delegate->terminalSettings().chromeTintSource, "theme");
  EXPECT_EQ(d.terminalWindow.chromeTintSource, std::nullopt);
  EXPECT_EQ(d.commands->goToPanel()->chromeFill(), before);
  d.commands->closeGoToPanel();
}

TEST(AppDelegateSettings, FontChangesForgetRememberedCellsAndZoomEstimates) {
  SettingsDesk d;
  d.apply("font-family = Nowhere Mono\nfont-size = 14\n");
  // Records a cell 7.5 wide with 4 of padding at backing scale 2, under the font now configured.
  // Later lookups find it only while that font stays the same.
  d.delegate->terminalSettings().cellWidths.record({7.5, 4}, 2);
  EXPECT_EQ(d.delegate->newPaneSize().cell(1.0004, 2), (CellMetrics{7.5, 4})) << "within 0.0005 of 1";
  // The remembered cell belongs to zoom 1, so at zoom 1.5 the result is the estimate for the
  // configured font, not 7.5 scaled up.
  const CellMetrics zoomed = d.delegate->newPaneSize().cell(1.5, 2);
  EXPECT_EQ(zoomed, TerminalCellEstimate::estimated(d.delegate->engineSettings().currentConfig(), 1.5, 2));
  EXPECT_GT(zoomed.width, 0);

  d.apply("font-family = Nowhere Mono\nfont-size = 14\ntheme = Night\n");
  EXPECT_EQ(TerminalCellEstimate::configured(d.delegate->engineSettings().currentConfig(), d.delegate->terminalSettings().cellWidths, 2), (CellMetrics{7.5, 4})) << "the theme is no part of the font key";
  // Another family makes another font key, so the recorded 7.5 no longer applies and the lookup
  // returns the plain estimate at zoom 1.
  d.apply("font-family = Elsewhere Mono\nfont-size = 14\n");
  EXPECT_EQ(TerminalCellEstimate::configured(d.delegate->engineSettings().currentConfig(), d.delegate->terminalSettings().cellWidths, 2), TerminalCellEstimate::estimated(d.delegate->engineSettings().currentConfig(), 1, 2));
}

TEST(AppDelegateSettings, EstimatesWithoutAConfigurationUseThirteenPoints) {
  RealDesk d;
  // With no configuration to name a font size, 13 points are assumed. Zoom 2 makes that 26 points,
  // the size the expected width is worked out from.
  const CellMetrics cell = TerminalCellEstimate::estimated(d.delegate->engineSettings().currentConfig(), 2, 1);
  EXPECT_EQ(cell.width, PreviewScale::estimatedCellWidth({}, 26, 1));
  EXPECT_EQ(cell.padding, PreviewScale::horizontalPadding(std::nullopt));
}

TEST(AppDelegateSettings, ShortcutsReplaceTheMenuTable) {
  RealDesk d;
  d.delegate->makeMenu();
  // Default shortcuts applied over an existing menu must rebuild it, not leave it empty.
  d.delegate->applyShortcuts(ShortcutSettings{});
  EXPECT_FALSE(d.delegate->mainMenu().empty());
}

// The terminal's own context menu shows the user's chords beside the
// items they run, as the menus and the navigator do.
TEST(AppDelegateSettings, TheTerminalsContextMenuShowsTheUsersChords) {
  RealDesk d;
  auto w = d.window();
  const auto terminal = w->terminalViews().at(0);
  const uint32_t modifiers = platform::kModifierCommand | platform::kModifierOption;
  ShortcutSettings shortcuts;
  // The result says whether the chord was taken. The test stops here if it was not, since the
  // expectations below rest on it.
  ASSERT_TRUE(shortcuts.set({ShortcutChord("y", modifiers)}, ShortcutAction::viewAsTable));
  d.delegate->applyShortcuts(shortcuts);
  // Returns the chord of the first item with this title. A missing item gives "no such item",
  // which keeps it apart from an item that has no chord and gives an empty text and 0.
  const auto shown = [&](std::string_view title) -> std::pair<std::string, uint32_t> {
    for (const auto& item : terminal->contextMenu())
      if (item.title == title) return {item.keyEquivalent, item.keyModifiers};
    return {"no such item", 0};
  };
  // The escaped bytes are the UTF-8 form of the ellipsis that ends the title; titles are compared
  // byte for byte.
  EXPECT_EQ(shown("View as Table\xe2\x80\xa6"), std::pair(std::string("y"), modifiers));
  // Read from the settings instead of spelled out, so the test holds whatever the default chord
  // is.
  const ShortcutChord setTitle = shortcuts.bindings(ShortcutAction::renameTerminal).at(0);
  EXPECT_EQ(shown("Set Title\xe2\x80\xa6"), std::pair(setTitle.menuKey(), setTitle.modifiers)) << "a default chord";
  EXPECT_EQ(shown("Copy Terminal ID"), std::pair(std::string(), 0u)) << "no action, no chord";
}

// A chord recorded while running works in the open switcher too, which
// reads the terminals' table rather than the menus'.
TEST(AppDelegateSettings, ARecordedChordWorksInTheSwitcher) {
  SettingsDesk d;
  const uint32_t modifiers = platform::kModifierCommand | platform::kModifierOption;
  ShortcutSettings shortcuts;
  ASSERT_TRUE(shortcuts.set({ShortcutChord("y", modifiers)}, ShortcutAction::commandPalette));
  d.delegate->applyShortcuts(shortcuts);
  d.terminalWindow.makeKeyAndOrderFront();
  d.commands->showGoTo(false);
  const auto& panel = d.commands->goToPanel();
  ASSERT_TRUE(panel && panel->isPresented());
  platform::KeyEvent chord;
  chord.characters = chord.charactersIgnoringModifiers = "y";
  chord.modifierFlags = modifiers;
  // The result shows that the panel took the key, and the scope below shows that it ran the
  // recorded action.
  EXPECT_TRUE(panel->panelShortcut(chord));
  EXPECT_EQ(panel->scope(), GoToScope::commands);
  d.commands->closeGoToPanel();
}

}  // namespace
}  // namespace orvane
