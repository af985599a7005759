// The settings window on a real display: a size typed into its field
// reaches the settings, Tab walks on from there, the recorder takes a
// chord pressed on the keyboard, and a click on a drawn theme row chooses
// the theme.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "OrvaneApp/ImportedThemes.h"
#include "OrvaneApp/SettingsController.h"
#include "OrvaneApp/SettingsPanesModel_test_util.h"
#include "OrvaneApp/SettingsThemeElements.h"
#include "OrvaneApp/SettingsWindow.h"
#include "OrvaneApp/SettingsWindow_test_util.h"
#include "OrvaneApp/ShortcutRecorderButton.h"
#include "OrvaneApp/ThemeCatalog_test_util.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/appkit/display_test/x_input.h"

namespace orvane {
namespace {

using platform::displayTestRunFor;
using platform::displayTestRunUntil;
using settings_test::all;
using settings_test::named;

struct WithThemes {
  theme_test::ThemeFolders themes{"Alpha Light", "Alpha Dark"};
};

struct SettingsWindowDisplay : ::testing::Test, WithThemes, panes_test::PanesFixture {
  SettingsWindowDisplay() : PanesFixture(std::make_shared<ImportedThemes>(themes.imported)) {}
  std::shared_ptr<SettingsModel> shared{settings.get(), [](SettingsModel*) {}};
  SettingsController controller{shared};
  std::unique_ptr<SettingsWindow> window;
  platform::XInput x;

  void SetUp() override {
    if (auto opened = platform::Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
    if (!platform::XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
    platform::windowBackendSetFactory(&platform::gtkWindowBackendMake);
  }
  void TearDown() override {
    window.reset();
    platform::windowBackendSetFactory({});
  }

  // Opens the window on `page` and waits until it is key on screen.
  bool open(SettingsDestination page) {
    SettingsWindowOptions options;
    options.page = page;
    options.panes = panes.get();
    options.locale = "en_US";
    window = std::make_unique<SettingsWindow>(controller, options);
    window->present();
    GtkWidget* root = window->backend()->widget();
    if (!displayTestRunUntil([&] { return gtk_widget_get_mapped(root) && gtk_widget_get_width(root) > 0; }))
      return false;
    x.focus(root);
    return displayTestRunUntil([&] { return window->isKeyWindow(); });
  }
  // A click in the middle of a control's widget, once it is on screen.
  bool click(platform::Control& control) {
    window->content().pageScroll().scrollToView(control, true);
    GtkWidget* widget = control.widget();
    // Mapped first, placed at the next allocation.
    if (widget == nullptr ||
        !displayTestRunUntil([&] { return gtk_widget_get_mapped(widget) && gtk_widget_get_width(widget) > 0; }))
      return false;
    displayTestRunFor(100);
    x.moveTo(widget, gtk_widget_get_width(widget) / 2.0, gtk_widget_get_height(widget) / 2.0);
    x.button(1);
    return true;
  }
  void chord(std::initializer_list<KeySym> modifiers, KeySym key) {
    for (KeySym m : modifiers) x.key(m, true);
    x.tap(key);
    for (KeySym m : modifiers) x.key(m, false);
  }
};

TEST_F(SettingsWindowDisplay, ASizeTypedInItsFieldIsSavedAndTabWalksOn) {
  ASSERT_TRUE(open(SettingsDestination::textAndCursor));
  auto* size = named<platform::TextField>(window->content(), "Font size in points");
  ASSERT_NE(size, nullptr);
  ASSERT_TRUE(click(*size));
  ASSERT_TRUE(displayTestRunUntil([&] { return size->hasNativeFocus(); }));
  chord({XK_Control_L}, XK_a);
  x.type("18");
  x.tap(XK_Return);
  ASSERT_TRUE(displayTestRunUntil([&] { return settings->values().at("font-size") == "18"; }));
  EXPECT_EQ(named<platform::TextField>(window->content(), "Font size in points"), size);

  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return window->firstResponder() != size; }));
  EXPECT_FALSE(size->hasNativeFocus());
  EXPECT_NE(window->firstResponder(), nullptr);

  // Once the field is left, a change made elsewhere shows in it and is
  // not written back.
  ASSERT_TRUE(settings->setValue("20", "font-size"));
  ASSERT_TRUE(displayTestRunUntil([&] { return std::string(gtk_editable_get_text(GTK_EDITABLE(size->widget()))) == "20"; }));
  displayTestRunFor(100);
  EXPECT_EQ(settings->overrides().at("font-size"), "20");
}

TEST_F(SettingsWindowDisplay, TheRecorderTakesAChordFromTheKeyboard) {
  ASSERT_TRUE(open(SettingsDestination::shortcuts));
  const std::string id = "recorder-" + std::string(shortcutActionRawValue(ShortcutAction::splitDown));
  auto* recorder = named<ShortcutRecorderButton>(window->content(), id);
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(click(*recorder));
  ASSERT_TRUE(displayTestRunUntil([&] { return recorder->recording(); }));
  chord({XK_Super_L, XK_Alt_L}, XK_y);
  ASSERT_TRUE(displayTestRunUntil([&] { return !shortcutChanges.empty(); }));
  const auto bindings = ShortcutSettings::load(store).bindings(ShortcutAction::splitDown);
  ASSERT_FALSE(bindings.empty());
  EXPECT_EQ(bindings.front().encoded(), "alt+cmd+y");
}

TEST_F(SettingsWindowDisplay, AClickOnAThemeRowChoosesIt) {
  // Imported themes, the last in force: the engine finds them wherever it
  // first looked for the included ones.
  for (std::string name : {"Night", "Day"}) {
    const auto source = themes.root / (name + ".orvane");
    theme_test::ThemeFolders::write(source, "background = #202020\nforeground = #e0e0e0\n");
    ASSERT_TRUE(settings->importTheme(source, std::nullopt)) << settings->message();
  }
  ASSERT_TRUE(open(SettingsDestination::themes));
  settings_ui::ThemeRowView* night = nullptr;
  for (auto* row : all<settings_ui::ThemeRowView>(window->content())) {
    if (row->title() == "Night") night = row;
  }
  ASSERT_NE(night, nullptr);
  ASSERT_FALSE(night->selected());
  const platform::Point at = night->convertPointTo({20, 20}, nullptr);
  GtkWidget* root = window->backend()->widget();
  x.moveTo(root, at.x, window->contentView()->frame().size.height - at.y);
  x.button(1);
  ASSERT_TRUE(displayTestRunUntil([&] { return settings->effectiveTheme() == (themes.imported / "Night.orvane").string(); }));
}

}  // namespace
}  // namespace orvane
