// The settings window on a real display: a size typed into its field
// reaches the settings, Tab walks on from there, the arrow keys move the
// highlight of the search results, the recorder takes a chord pressed on
// the keyboard, and a click on a drawn theme row chooses the theme, which
// a screen reader hears and presses as a button and the keyboard reaches
// as one stop of Tab; and no control or label of any page is given less
// than its text needs, at the desktop's font and at a large one.
#include <filesystem>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "OrvaneApp/settings/model/ImportedThemes.h"
#include "OrvaneApp/settings/model/SettingsDestination.h"
#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"
#include "OrvaneApp/settings/model/ThemeCatalog_test_util.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/SettingsThemeElements.h"
#include "OrvaneApp/settings/panes/SettingsView.h"
#include "OrvaneApp/settings/panes/SettingsWindow.h"
#include "OrvaneApp/settings/panes/SettingsWindow_test_util.h"
#include "OrvaneApp/settings/panes/ShortcutRecorderButton.h"
#include "OrvaneApp/settings/panes/ThemeSettingsPane.h"
#include "platform/appkit/Accessibility.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/PopUpButton.h"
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
  // Whether the widget stays where it is in its window over two looks a
  // moment apart: a scroll into view moves it at the next allocation,
  // which a busy machine may make late.
  static bool stillAt(GtkWidget* widget) {
    std::optional<std::pair<double, double>> last;
    return displayTestRunUntil([&] {
      displayTestRunFor(50);
      double wx = -1, wy = -1;
      if (!gtk_widget_translate_coordinates(widget, GTK_WIDGET(gtk_widget_get_native(widget)), 0, 0, &wx, &wy))
        return false;
      const bool same = last && *last == std::pair(wx, wy);
      last = std::pair(wx, wy);
      return same;
    });
  }
  // A click in the middle of a control's widget, once it is on screen.
  bool click(platform::Control& control) {
    window->content().pageScroll().scrollToView(control, true);
    GtkWidget* widget = control.widget();
    // Mapped first, placed at the next allocation.
    if (widget == nullptr ||
        !displayTestRunUntil([&] { return gtk_widget_get_mapped(widget) && gtk_widget_get_width(widget) > 0; }) ||
        !stillAt(widget))
      return false;
    x.moveTo(widget, gtk_widget_get_width(widget) / 2.0, gtk_widget_get_height(widget) / 2.0);
    x.button(1);
    return true;
  }
  // Imported themes Night and Day, Day in force: the engine finds them
  // wherever it first looked for the included ones.
  bool importNightAndDay() {
    for (std::string name : {"Night", "Day"}) {
      const auto source = themes.root / (name + ".orvane");
      theme_test::ThemeFolders::write(source, "background = #202020\nforeground = #e0e0e0\n");
      if (!settings->importTheme(source, std::nullopt)) {
        ADD_FAILURE() << settings->message();
        return false;
      }
    }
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

// Return on a search result hands the keyboard to the place it leads to:
// what is typed next no longer goes into the search field, a screen reader
// hears the place named, and Tab goes on from there into its row.
TEST_F(SettingsWindowDisplay, ASearchResultTakesTheKeyboardAndTabGoesOnFromItsPlace) {
  ASSERT_TRUE(open(SettingsDestination::navigation));
  platform::SearchField& search = window->content().searchField();
  const auto searched = [&] { return std::string(gtk_editable_get_text(GTK_EDITABLE(search.widget()))); };
  chord({XK_Control_L}, XK_f);
  ASSERT_TRUE(displayTestRunUntil([&] { return search.hasNativeFocus(); }));
  x.type("scrollback");
  ASSERT_TRUE(displayTestRunUntil([&] { return searched() == "scrollback" && !window->content().view().results().empty(); }));
  x.tap(XK_Return);
  ASSERT_TRUE(displayTestRunUntil([&] {
    return named<platform::TextField>(window->content(), "scrollback-memory-mb") != nullptr && !search.hasNativeFocus() &&
           window->firstResponder() != &search;
  })) << "the search field kept the keyboard";
  x.type("x");
  displayTestRunFor(100);
  EXPECT_EQ(searched(), "") << "typing after Return went into the search field";

  const auto nodes = platform::accessibilityCollect(*window->contentView(), window->contentView()->frame().size.height);
  EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [&](const platform::AccessibilityNode& node) {
    return node.view == window->firstResponder() && node.properties.role == platform::AccessibilityRole::group &&
           node.properties.label == "Scrollback memory";
  })) << "the place that has the keyboard is no group named after the result";

  x.tap(XK_Tab);
  auto* memory = named<platform::TextField>(window->content(), "scrollback-memory-mb");
  ASSERT_TRUE(displayTestRunUntil([&] { return memory->hasNativeFocus(); })) << "Tab did not go on into the row";
  chord({XK_Control_L}, XK_a);
  x.type("500");
  x.tap(XK_Return);
  EXPECT_TRUE(displayTestRunUntil([&] { return settings->values().at("scrollback-limit") == "500000000"; }));
}

// Tab reaches the search results; there Down and Up move the highlight
// through the rows, and it stops at either end.
TEST_F(SettingsWindowDisplay, UpAndDownOnTheResultsMoveTheHighlight) {
  ASSERT_TRUE(open(SettingsDestination::navigation));
  platform::SearchField& search = window->content().searchField();
  chord({XK_Control_L}, XK_f);
  ASSERT_TRUE(displayTestRunUntil([&] { return search.hasNativeFocus(); }));
  x.type("scroll");
  SettingsView& view = window->content().view();
  ASSERT_TRUE(displayTestRunUntil([&] {
    return std::string(gtk_editable_get_text(GTK_EDITABLE(search.widget()))) == "scroll" && view.results().size() >= 2;
  }));
  const int64_t last = int64_t(view.results().size()) - 1;
  const auto isResult = [](const platform::Responder* responder) {
    const auto* control = dynamic_cast<const platform::Control*>(responder);
    return control != nullptr && control->identifier().starts_with("settings-result-");
  };
  const auto onResult = [&] {
    return isResult(window->firstResponder()) &&
           dynamic_cast<const platform::Control*>(window->firstResponder())->hasNativeFocus();
  };
  // The rows are on screen.
  ASSERT_TRUE(displayTestRunUntil([&] {
    const auto loop = window->keyViewLoop();
    return std::any_of(loop.begin(), loop.end(), isResult);
  }));
  for (int i = 0; i < 40 && !onResult(); ++i) {
    const auto* before = window->firstResponder();
    x.tap(XK_Tab);
    displayTestRunUntil([&] { return window->firstResponder() != before; });
  }
  ASSERT_TRUE(onResult()) << "Tab never reached a result";
  const SettingsNavigation& navigation = window->navigation();
  ASSERT_EQ(navigation.selectedResult(), 0);
  x.tap(XK_Down);
  ASSERT_TRUE(displayTestRunUntil([&] { return navigation.selectedResult() == 1; }));
  EXPECT_TRUE(view.results()[1].highlighted);
  x.tap(XK_Up);
  x.tap(XK_Up);
  ASSERT_TRUE(displayTestRunUntil([&] { return navigation.selectedResult() == 0; }));
  for (int64_t i = 0; i <= last; ++i) x.tap(XK_Down);
  EXPECT_TRUE(displayTestRunUntil([&] { return navigation.selectedResult() == last; }));
  displayTestRunFor(100);
  EXPECT_EQ(navigation.selectedResult(), last);
  EXPECT_TRUE(navigation.searching()) << "a move ended the search";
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

// The desktop's keyboard focus follows the window's focus away from a
// recorder whose recording ended, to wherever the window's focus went.
TEST_F(SettingsWindowDisplay, AnEndedRecordingLeavesNoDesktopFocusOnTheRecorder) {
  ASSERT_TRUE(open(SettingsDestination::shortcuts));
  const std::string id = "recorder-" + std::string(shortcutActionRawValue(ShortcutAction::splitDown));
  auto* recorder = named<ShortcutRecorderButton>(window->content(), id);
  ASSERT_NE(recorder, nullptr);
  for (KeySym end : {XK_Escape, XK_y}) {
    ASSERT_TRUE(click(*recorder));
    ASSERT_TRUE(displayTestRunUntil([&] { return recorder->recording() && recorder->hasNativeFocus(); }));
    chord({XK_Control_L}, end);
    ASSERT_TRUE(displayTestRunUntil([&] { return !recorder->recording(); }));
    displayTestRunFor(50);
    EXPECT_EQ(recorder->hasNativeFocus(), window->firstResponder() == recorder) << "after " << XKeysymToString(end);
  }
}

TEST_F(SettingsWindowDisplay, AClickOnAThemeRowChoosesIt) {
  ASSERT_TRUE(importNightAndDay());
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

// A screen reader meets each theme row as a button named by the theme,
// with its line of detail as the value, selected while it is in force; its
// press chooses the theme.
TEST_F(SettingsWindowDisplay, AScreenReaderHearsTheThemeRowsAndPressesOne) {
  ASSERT_TRUE(importNightAndDay());
  ASSERT_TRUE(open(SettingsDestination::themes));
  const auto row = [&](const std::string& name) -> std::optional<platform::AccessibilityNode> {
    for (auto& node : platform::accessibilityCollect(*window->contentView(), window->contentView()->frame().size.height))
      if (dynamic_cast<settings_ui::ThemeRowView*>(node.view) && node.properties.label == name) return node;
    return std::nullopt;
  };
  std::optional<platform::AccessibilityNode> night, day;
  ASSERT_TRUE(displayTestRunUntil([&] { return (night = row("Night")) && (day = row("Day")); })) << "no theme rows heard";
  EXPECT_EQ(night->properties.role, platform::AccessibilityRole::button);
  EXPECT_EQ(night->properties.value, ThemeSettingsPane::importedDetail);
  EXPECT_FALSE(night->properties.selected);
  EXPECT_TRUE(day->properties.selected) << "the theme in force is not heard as selected";
  ASSERT_TRUE(night->properties.pressable);
  ASSERT_TRUE(night->press && night->press());
  ASSERT_TRUE(displayTestRunUntil([&] { return settings->effectiveTheme() == (themes.imported / "Night.orvane").string(); }));
  EXPECT_TRUE(displayTestRunUntil([&] { return (night = row("Night")) && night->properties.selected; }));
}

// The theme list is one stop of Tab: the keyboard lands on the theme in
// force, the arrows choose the next one and the keyboard goes along, and
// Return presses the row, which hands the keyboard back to the search.
TEST_F(SettingsWindowDisplay, TheKeyboardReachesTheThemeListAndMovesWithIt) {
  ASSERT_TRUE(importNightAndDay());
  ASSERT_TRUE(open(SettingsDestination::themes));
  auto* search = named<platform::SearchField>(window->content(), std::string(ThemeSettingsPane::searchLabel));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(click(*search));
  ASSERT_TRUE(displayTestRunUntil([&] { return search->hasNativeFocus(); }));
  const auto focused = [&] {
    auto* row = dynamic_cast<settings_ui::ThemeRowView*>(window->firstResponder());
    return row != nullptr ? row->title() : std::string();
  };
  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return focused() == "Day"; })) << "Tab went to " << focused();
  const std::string alpha = "light:Alpha Light,dark:Alpha Dark", night = (themes.imported / "Night.orvane").string();
  for (const auto& [key, theme, row] : std::vector<std::tuple<KeySym, std::string, std::string>>{
           {XK_Down, night, "Night"}, {XK_Right, alpha, "Alpha"}, {XK_Up, night, "Night"}}) {
    x.tap(key);
    ASSERT_TRUE(displayTestRunUntil([&] { return settings->effectiveTheme() == theme && focused() == row; }))
        << XKeysymToString(key) << ": " << settings->effectiveTheme() << ", the keyboard on " << focused();
  }
  // Tab goes on from the list, and Shift-Tab comes back to the theme in
  // force.
  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return window->firstResponder() != nullptr && focused().empty(); }));
  chord({XK_Shift_L}, XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return focused() == "Night"; })) << "Shift-Tab went to " << focused();
  x.tap(XK_Return);
  EXPECT_TRUE(displayTestRunUntil([&] { return search->hasNativeFocus(); }));
  EXPECT_EQ(settings->effectiveTheme(), night);
}

// The theme in force, scrolled out of sight by the wheel, comes back into
// view when Tab gives it the keyboard.
TEST_F(SettingsWindowDisplay, TabBringsTheThemeInForceBackIntoView) {
  for (std::string name : {"A1", "A2", "A3", "A4", "A5", "A6"}) {
    const auto source = themes.root / (name + ".orvane");
    theme_test::ThemeFolders::write(source, "background = #202020\nforeground = #e0e0e0\n");
    ASSERT_TRUE(settings->importTheme(source, std::nullopt)) << settings->message();
  }
  ASSERT_TRUE(settings->setValue((themes.imported / "A1.orvane").string(), "theme"));
  ASSERT_TRUE(open(SettingsDestination::themes));
  settings_ui::ThemeRowView* first = nullptr;
  ASSERT_TRUE(displayTestRunUntil([&] {
    for (auto* row : all<settings_ui::ThemeRowView>(window->content()))
      if (row->title() == "A1") first = row;
    return first != nullptr && first->visibleRect().size.height > 0;
  }));
  const platform::Point over = first->convertPointTo({20, 20}, nullptr);
  GtkWidget* root = window->backend()->widget();
  x.moveTo(root, over.x, window->contentView()->frame().size.height - over.y);
  ASSERT_TRUE(displayTestRunUntil([&] {
    x.button(5);
    return first->visibleRect().size.height <= 0;
  })) << "the wheel does not scroll the list";
  auto* search = named<platform::SearchField>(window->content(), std::string(ThemeSettingsPane::searchLabel));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(click(*search));
  ASSERT_TRUE(displayTestRunUntil([&] { return search->hasNativeFocus(); }));
  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return window->firstResponder() == first; }));
  EXPECT_TRUE(displayTestRunUntil([&] { return first->visibleRect().size.height == first->bounds().size.height; }))
      << first->visibleRect().size.height << " of " << first->bounds().size.height << " in view";
}

// What the desktop draws narrower than it measures itself under the
// widget: a widget given less than its least width, a label of one line
// given less than its text (each with the page and the text).
void clipped(GtkWidget* widget, const std::string& page, std::vector<std::string>& out) {
  // Not drawn (yet): a widget without a width.
  if (!gtk_widget_get_mapped(widget) || gtk_widget_get_width(widget) == 0) return;
  int least = 0, natural = 0;
  gtk_widget_measure(widget, GTK_ORIENTATION_HORIZONTAL, -1, &least, &natural, nullptr, nullptr);
  // What it was given, margins and all, as it measures itself.
  GtkAllocation given;
  gtk_widget_get_allocation(widget, &given);
  const int width = given.width;
  const bool line = GTK_IS_LABEL(widget) && !gtk_label_get_wrap(GTK_LABEL(widget));
  const int needs = line ? natural : least;
  if (width + 1 < needs) {
    // Named by its text, its own or the nearest label's around it, and its
    // place among the theme's nodes.
    std::string text = GTK_IS_EDITABLE(widget) ? gtk_editable_get_text(GTK_EDITABLE(widget)) : "";
    for (GtkWidget* up = widget; text.empty() && up != nullptr; up = gtk_widget_get_parent(up)) {
      if (GTK_IS_LABEL(up)) text = gtk_label_get_text(GTK_LABEL(up));
      for (GtkWidget* in = gtk_widget_get_first_child(up); text.empty() && in != nullptr; in = gtk_widget_get_next_sibling(in))
        if (GTK_IS_LABEL(in)) text = gtk_label_get_text(GTK_LABEL(in));
    }
    std::string node = std::string(gtk_widget_get_css_name(gtk_widget_get_parent(widget))) + " > " +
                       gtk_widget_get_css_name(widget);
    char** classes = gtk_widget_get_css_classes(widget);
    for (char** name = classes; name != nullptr && *name != nullptr; ++name) node += std::string(".") + *name;
    g_strfreev(classes);
    out.push_back(page + ": " + node + " \"" + text + "\" " + std::to_string(width) + " px of " + std::to_string(needs));
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr; child = gtk_widget_get_next_sibling(child))
    clipped(child, page, out);
}

// Every page at the desktop's interface font and at a large one, in a
// window tall enough to show each page whole.
TEST_F(SettingsWindowDisplay, NoControlOrLabelOfAnyPageIsDrawnNarrowerThanItsText) {
  GtkSettings* desktop = gtk_settings_get_default();
  gchar* font = nullptr;
  g_object_get(desktop, "gtk-font-name", &font, nullptr);
  const std::string usual = font != nullptr ? font : "Sans 10";
  g_free(font);
  ASSERT_TRUE(open(SettingsDestination::themes));
  for (const std::string& size : {usual, std::string("Sans 16")}) {
    g_object_set(desktop, "gtk-font-name", size.c_str(), nullptr);
    std::vector<std::string> found;
    for (SettingsDestination page : SettingsDestinations::sidebar()) {
      window->showPage(page);
      window->setContentSize({SettingsController::width, 2400});
      displayTestRunFor(400);
      clipped(GTK_WIDGET(gtk_widget_get_root(window->backend()->widget())),
              std::string(SettingsDestinations::id(page)), found);
    }
    std::string all;
    for (const std::string& one : found) all += "\n  " + one;
    EXPECT_TRUE(found.empty()) << "at " << size << ":" << all;
  }
  g_object_set(desktop, "gtk-font-name", usual.c_str(), nullptr);
}

// A pop-up shows whichever of its items is chosen, so each must fit, not
// only the default one (the longer way to take a file link did not).
TEST_F(SettingsWindowDisplay, EveryItemAPopUpCanShowFitsIt) {
  ASSERT_TRUE(open(SettingsDestination::themes));
  std::vector<std::string> found;
  for (SettingsDestination page : SettingsDestinations::sidebar()) {
    window->showPage(page);
    window->setContentSize({SettingsController::width, 2400});
    displayTestRunFor(400);
    for (auto* button : all<platform::PopUpButton>(window->content())) {
      if (!button->pullDownSymbol().empty() || button->widget() == nullptr) continue;
      const int chosen = button->selectedIndex();
      for (int i = 0; i < int(button->items().size()); ++i) {
        if (button->items()[size_t(i)].separator) continue;
        button->setSelectedIndex(i);
        displayTestRunFor(100);
        clipped(button->widget(), std::string(SettingsDestinations::id(page)), found);
      }
      button->setSelectedIndex(chosen);
    }
  }
  std::string all;
  for (const std::string& one : found) all += "\n  " + one;
  EXPECT_TRUE(found.empty()) << all;
}

// A launcher's folder of a long name, in its column's fixed width, ends in
// an ellipsis and keeps its menu's arrow in sight.
TEST_F(SettingsWindowDisplay, ALaunchersLongFolderNameKeepsItsMenusArrowInSight) {
  const auto folder = themes.root / "a-folder-whose-name-is-longer-than-its-column";
  std::filesystem::create_directories(folder);
  panes->setLauncher({"Build", "make", folder.string()}, 0);
  ASSERT_TRUE(open(SettingsDestination::launchers));
  auto* menu = named<platform::PopUpButton>(window->content(), "Launcher #1 working directory");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->selectedTitle(), folder.filename().string());
  GtkWidget* widget = menu->widget();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(widget) && gtk_widget_get_width(widget) > 0; }));
  displayTestRunFor(200);
  const std::function<GtkWidget*(GtkWidget*)> arrowIn = [&](GtkWidget* in) -> GtkWidget* {
    for (GtkWidget* child = gtk_widget_get_first_child(in); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
      if (GTK_IS_POPOVER(child)) continue;
      if (std::string_view(gtk_widget_get_css_name(child)) == "arrow") return child;
      if (GtkWidget* found = arrowIn(child)) return found;
    }
    return nullptr;
  };
  GtkWidget* arrow = arrowIn(widget);
  ASSERT_NE(arrow, nullptr);
  double left = 0, top = 0;
  ASSERT_TRUE(gtk_widget_translate_coordinates(arrow, widget, 0, 0, &left, &top));
  EXPECT_GT(gtk_widget_get_width(arrow), 0);
  EXPECT_LE(left + gtk_widget_get_width(arrow), gtk_widget_get_width(widget))
      << "the arrow lies past the menu's edge, " << gtk_widget_get_width(widget) << " px wide";
}

}  // namespace
}  // namespace orvane

// The settings window as a user of the running application meets it: a
// font size typed into its field changes every terminal's columns and
// stays after a restart, one edited into the settings file shows in the
// open window at the reload chord and is not written back over by the
// window's next change, one imported by a program shows in the field that
// has the keyboard, a recorded shortcut runs its command, a chosen
// theme colours the terminals of every window, its appearance is chosen
// with the keyboard, Undo Close's key beeps with nothing closed,
// exported settings come back on import, and a bad file says what is wrong
// and changes nothing.
#include <regex>

#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/ComposingKeys_test_util.h"
#include "OrvaneApp/display_test/PrintedBindings_test_util.h"
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class SettingsAppDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    stillTextCursor();
  }

  // Opens the settings with their shortcut from a terminal window and
  // waits until the window has drawn itself.
  ::Window openSettings(App& app, ::Window terminal) {
    x.focus(terminal);
    x.chord({XK_Control_L, XK_Shift_L}, XK_comma);
    std::optional<::Window> settings;
    EXPECT_TRUE(waitFor([&] { return (settings = x.windowTitled(app.pid(), "Settings")).has_value(); }));
    if (!settings) return 0;
    x.focus(*settings);
    EXPECT_TRUE(x.settle(*settings));
    return *settings;
  }
  // The colour of the terminal's background, low in its middle, where no
  // text is.
  unsigned long background(::Window terminal) {
    const XServer::Size size = x.sizeOf(terminal);
    return x.pixels(terminal, size.width / 2, size.height - 20, 1, 1).at(0) & 0xffffff;
  }
  // Closes the settings window, which uncovers the terminal.
  void closeSettings(App& app, ::Window settings) {
    x.closeWindow(settings);
    ASSERT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Settings"); }));
  }
  // A terminal window with its columns read, and the settings opened from it.
  struct Opened {
    ::Window terminal = 0;
    int columns = 0;
    ::Window settings = 0;
  };
  Opened openFromTerminal(App& app) {
    Opened opened;
    opened.terminal = start(app);
    if (opened.terminal == 0) return opened;
    opened.columns = columns(opened.terminal, "before");
    opened.settings = openSettings(app, opened.terminal);
    return opened;
  }
  // Types a font size into its field as a user does, and waits until it is saved.
  void typeFontSize(::Window settings, const std::string& size) {
    reveal(settings, "font size");
    tab(settings, 2);
    retype(size);
    ASSERT_TRUE(saved("font-size", size));
  }
  // Searches the settings for `text` and opens the first result.
  void reveal(::Window settings, const std::string& text) {
    ASSERT_TRUE(x.shows(settings, [&] { x.chord({XK_Control_L, XK_Shift_L}, XK_f); }));
    ASSERT_TRUE(x.shows(settings, [&] { x.type(text); }));
    ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Return, false); }));
  }
  void tab(::Window settings, int times) {
    for (int i = 0; i < times; ++i) {
      x.key(XK_Tab, false);
      ASSERT_TRUE(x.settle(settings));
    }
  }
  // Where the general page's controls stand in the window.
  static constexpr std::pair<int, int> kImportButton{305, 441}, kExportButton{449, 441}, kStatusLine{312, 672};

  // Presses a settings-files button and answers its file chooser with a
  // path, typed as a user would; `answer`, when given, then answers the
  // question that follows the chooser.
  void choose(App& app, ::Window settings, std::pair<int, int> button, const fs::path& file,
              const std::function<void(::Window)>& answer = nullptr) {
    // Where the click lands, for a failure to say.
    x.pointerAt(settings, button.first, button.second);
    ::Window root = 0, under = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    XQueryPointer(x.display, DefaultRootWindow(x.display), &root, &under, &rootX, &rootY, &windowX, &windowY, &mask);
    chooseAfter(
        app, settings, [&] { x.click(settings, button.first, button.second); }, file, answer,
        std::string("the pointer was over ") + (under == settings ? "the settings" : "another window"));
  }
  // The same, with the chooser opened by `open`.
  void chooseAfter(App& app, ::Window settings, const std::function<void()>& open, const fs::path& file,
                   const std::function<void(::Window)>& answer = nullptr, const std::string& how = {}) {
    // The chooser is a window that was not there: counting every window
    // would count a pop-up that closes meanwhile.
    const std::vector<::Window> before = x.managedWindows(app.pid());
    const auto isNew = [&](::Window window) { return std::find(before.begin(), before.end(), window) == before.end(); };
    open();
    std::optional<::Window> dialog;
    ASSERT_TRUE(waitFor([&] {
      for (::Window window : x.managedWindows(app.pid()))
        if (isNew(window)) dialog = window;
      return dialog.has_value();
    })) << "no file chooser; " << how << "; " << before.size() << " windows before, "
        << x.managedWindows(app.pid()).size() << " and " << x.popUpWindows(app.pid()).size() << " pop-ups now";
    x.focus(*dialog);
    ASSERT_TRUE(x.settle(*dialog));
    x.chord({XK_Control_L}, XK_a);
    x.type(file.string());
    ASSERT_TRUE(x.settle(*dialog));
    x.key(XK_Return, false);
    if (answer) {
      std::optional<::Window> question;
      ASSERT_TRUE(waitFor([&] {
        for (::Window window : x.managedWindows(app.pid()))
          if (isNew(window) && window != *dialog) question = window;
        return question.has_value();
      })) << "nothing was asked";
      x.focus(*question);
      ASSERT_TRUE(waitFor([&] { return x.markedPixels(*question) > 50; }) && x.settle(*question));
      answer(*question);
    }
    ASSERT_TRUE(waitFor([&] { return std::ranges::none_of(x.managedWindows(app.pid()), isNew); }));
    x.focus(settings);
  }
  // The window that `action` opens: one that was not there before it.
  std::optional<::Window> openedBy(App& app, const std::function<void()>& action) {
    const std::vector<::Window> before = x.managedWindows(app.pid());
    action();
    std::optional<::Window> opened;
    waitFor([&] {
      for (::Window window : x.managedWindows(app.pid()))
        if (std::find(before.begin(), before.end(), window) == before.end()) opened = window;
      return opened.has_value();
    });
    return opened;
  }
  // Three clicks, as a user selects a line of text.
  void tripleClick(::Window window, std::pair<int, int> at) {
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.display, window, DefaultRootWindow(x.display), at.first, at.second, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x.display, -1, rootX, rootY, CurrentTime);
    XSync(x.display, False);
    std::this_thread::sleep_for(50ms);
    for (int i = 0; i < 3; ++i) {
      XTestFakeButtonEvent(x.display, 1, True, CurrentTime);
      XTestFakeButtonEvent(x.display, 1, False, CurrentTime);
      XSync(x.display, False);
      std::this_thread::sleep_for(20ms);
    }
  }
  // Whether the status line says `expected`: its text selected as a user
  // would and read as another program pastes it, again until it does.
  bool statusSays(::Window settings, const std::string& expected) {
    std::string text;
    const bool said = waitFor([&] {
      if (!x.settle(settings)) return false;
      tripleClick(settings, kStatusLine);
      waitFor([&] { return !(text = primarySelection()).empty(); }, 5s);
      return text == expected;
    });
    EXPECT_TRUE(said) << "the status line says \"" << text << "\"";
    return said;
  }
  // The text of the primary selection, as another program pastes it.
  std::string primarySelection() {
    Display* display = x.display;
    const ::Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "ORVANE_TEST_SELECTION", False);
    XConvertSelection(display, XA_PRIMARY, utf8, property, requestor, CurrentTime);
    XFlush(display);
    std::string text;
    waitFor(
        [&] {
          XEvent event;
          if (!XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) return false;
          if (event.xselection.property == None) return true;
          Atom type = 0;
          int format = 0;
          unsigned long items = 0, after = 0;
          unsigned char* data = nullptr;
          if (XGetWindowProperty(display, requestor, property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                                 &items, &after, &data) == Success &&
              data != nullptr) {
            text.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
          }
          return true;
        },
        10s);
    XDestroyWindow(display, requestor);
    return text;
  }
  // The terminal's columns as its shell reads them from the pty.
  int columns(::Window terminal, const std::string& name) {
    x.focus(terminal);
    const fs::path file = home / (name + ".txt");
    x.type("stty size >$HOME/" + name + ".txt\n");
    std::string text;
    if (!waitFor([&] { return (text = readFile(file)).ends_with('\n'); })) return 0;
    return std::stoi(text.substr(text.find(' ') + 1));
  }
  // Waits for the saved settings to hold the value.
  bool saved(const std::string& key, const std::string& value) {
    const std::regex entry("\"" + key + "\":\\s*\\{\\s*\"string\":\\s*\"" + value + "\"");
    return waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), entry); });
  }
  // Writes engine settings into the settings file as an editor saves it:
  // the whole file anew, in place of the old one.
  void editOverrides(const nlohmann::json& overrides) {
    const fs::path file = defaultsFile(home);
    nlohmann::json settings = nlohmann::json::parse(fs::exists(file) ? readFile(file) : "{}", nullptr, false);
    ASSERT_TRUE(settings.is_object()) << readFile(file);
    nlohmann::json dictionary = nlohmann::json::object();
    for (const auto& [key, value] : overrides.items()) dictionary[key] = {{"string", value}};
    settings["terminalSettingOverrides"] = {{"dictionary", dictionary}};
    std::ofstream(home / "edited.json") << settings.dump();
    fs::rename(home / "edited.json", file);
  }
  // The text of the font size field, selected whole as a user would and
  // read as another program pastes it.
  std::string fontSizeShown(::Window settings) {
    reveal(settings, "font size");
    tab(settings, 2);
    x.chord({XK_Control_L}, XK_a);
    return primarySelection();
  }
  // Types into the field that has the focus in place of its text.
  void retype(const std::string& text) {
    x.chord({XK_Control_L}, XK_a);
    x.type(text + "\n");
  }
};

TEST_F(SettingsAppDisplay, AFontSizeTypedIntoItsFieldResizesEveryTerminalAndStaysAfterARestart) {
  int changed = 0;
  {
    App app(home);
    const ::Window first = start(app);
    ASSERT_NE(first, 0u);
    x.focus(first);
    const ::Window second = openWindow(app);
    ASSERT_NE(second, 0u);
    const int before = columns(first, "first-before");
    ASSERT_GT(before, 0);
    EXPECT_EQ(columns(second, "second-before"), before);

    const ::Window settings = openSettings(app, first);
    ASSERT_NE(settings, 0u);
    reveal(settings, "font size");
    // The result takes the keyboard: on from its place to the family and
    // the size.
    tab(settings, 2);
    retype("20");
    ASSERT_TRUE(saved("font-size", "20"));
    changed = columns(first, "first-after");
    EXPECT_LT(changed, before);
    EXPECT_EQ(columns(second, "second-after"), changed);
  }
  App again(home);
  const ::Window restarted = start(again);
  ASSERT_NE(restarted, 0u);
  EXPECT_EQ(columns(restarted, "restarted"), changed);
}

TEST_F(SettingsAppDisplay, AFontSizeEditedIntoTheFileShowsInTheOpenWindowAndItsNextChangeKeepsTheEdit) {
  const std::vector<Chord> reload = printedChords("reload_config");
  ASSERT_FALSE(reload.empty()) << "nothing printed for reload_config";
  App app(home);
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_GT(before, 0);
  ASSERT_NE(settings, 0u);
  ASSERT_NE(fontSizeShown(settings), "21");

  ASSERT_NO_FATAL_FAILURE(editOverrides({{"font-size", "21"}}));
  x.focus(terminal);
  x.chord(reload.front().modifiers, reload.front().key);
  int columns = before;
  ASSERT_TRUE(waitFor([&] { return (columns = this->columns(terminal, "reloaded")) < before; }))
      << "the reload left " << columns << " columns";
  x.focus(settings);
  std::string shown;
  EXPECT_TRUE(waitFor([&] { return (shown = fontSizeShown(settings)) == "21"; })) << "the window shows " << shown;

  // Edited again without the chord, then a change in the window: the file
  // keeps the edit beside the change, and the terminal takes both.
  ASSERT_NO_FATAL_FAILURE(editOverrides({{"font-size", "21"}, {"adjust-cell-height", "50%"}}));
  x.focus(settings);
  typeFontSize(settings, "19");
  EXPECT_TRUE(saved("adjust-cell-height", "50%")) << readFile(defaultsFile(home));
}

// A font size imported by a program in a terminal reaches the size field
// that has the keyboard in the open window, and leaving the field keeps it.
TEST_F(SettingsAppDisplay, AFontSizeImportedFromATerminalShowsInTheFieldWithTheKeyboardAndLeavingItKeepsIt) {
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_GT(before, 0);
  ASSERT_NE(settings, 0u);
  reveal(settings, "font size");
  tab(settings, 2);

  x.focus(terminal);
  x.type("$Q settingsImport 'text=font-size = 21' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {terminal, settings}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  x.focus(settings);
  std::string shown;
  EXPECT_TRUE(waitFor([&] {
    x.chord({XK_Control_L}, XK_a);
    return (shown = primarySelection()) == "21";
  })) << "the field shows " << shown;
  tab(settings, 1);
  // Leaving the field is seen by the application before the terminal's keys.
  const int after = columns(terminal, "after");
  EXPECT_LT(after, before) << "leaving the field put the size back";
  EXPECT_TRUE(saved("font-size", "21")) << readFile(defaultsFile(home));
}

// A search result's place is outlined in the accent colour when it is
// revealed, and the outline goes again by itself.
TEST_F(SettingsAppDisplay, ARevealedPlaceIsOutlinedAndTheOutlineGoesByItself) {
  App app(home);
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_NE(settings, 0u);
  // The outline's blue, as near as its antialiased edges come.
  const auto outlined = [&] {
    size_t count = 0;
    for (unsigned long p : x.pixels(settings)) count += XServer::distance(p & 0xffffff, 0x3685e3) <= 40;
    return count;
  };
  reveal(settings, "scrollback memory");
  size_t most = 0, now = 0;
  EXPECT_TRUE(waitFor([&] {
    now = outlined();
    most = std::max(most, now);
    return now + 1500 < most;
  })) << "the most outlined " << most << ", now " << now;
}

// A theme picked in the browser colours the terminals of every window.
TEST_F(SettingsAppDisplay, AThemePickedInTheBrowserColoursTheTerminalOfEveryWindow) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.focus(terminal);
  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  const unsigned long before = background(terminal);
  ASSERT_TRUE(waitFor([&] { return background(second) == before; }));
  const ::Window settings = openSettings(app, terminal);
  ASSERT_NE(settings, 0u);
  // The settings open on the themes: their search field, then the first
  // theme it leaves.
  ASSERT_TRUE(x.shows(settings, [&] { x.click(settings, 600, 196); }));
  ASSERT_TRUE(x.shows(settings, [&] { x.type("Beacon"); }));
  x.key(XK_Down, false);
  ASSERT_TRUE(saved("theme", "light:Beacon Light,dark:Beacon Dark"));
  // The light or the dark one, as the desktop's appearance has it, once
  // the settings no longer cover the terminals.
  closeSettings(app, settings);
  for (::Window window : {terminal, second}) {
    unsigned long now = before;
    EXPECT_TRUE(waitFor([&] { return (now = background(window)) == 0xf3f6fb || now == 0x0d1526; }))
        << std::hex << "before " << before << ", now " << now;
  }
}

// A theme file imported from the themes page with the keyboard: a bad
// one says why and leaves the theme in force, a good one colours the
// terminal, the same file again is taken under the name offered, and
// deleting the theme in force gives the default colours back.
TEST_F(SettingsAppDisplay, AThemeImportedFromItsPageColoursTheTerminalUntilDeletedAndABadOneSaysWhy) {
  const fs::path broken = home / "Broken.orvane", ember = home / "Ember.orvane";
  std::ofstream(broken) << "background = nonsense\n";
  std::ofstream(ember) << "background = #5a1020\nforeground = #f0f0f0\n";
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const unsigned long before = background(terminal);
  const ::Window settings = openSettings(app, terminal);
  ASSERT_NE(settings, 0u);
  const auto import = [&](const fs::path& file, const std::function<void(::Window)>& answer = nullptr) {
    x.focus(settings);
    reveal(settings, "import theme");
    tab(settings, 1);
    chooseAfter(app, settings, [&] { x.key(XK_space, false); }, file, answer, "Space on the revealed button");
  };

  import(broken);
  statusSays(settings, "The theme contains an invalid color setting.");
  EXPECT_EQ(readFile(defaultsFile(home)).find("\"theme\""), std::string::npos) << readFile(defaultsFile(home));

  import(ember);
  statusSays(settings, "Imported Ember.orvane.");
  ASSERT_TRUE(saved("theme", "[^\"]*/Ember\\.orvane")) << readFile(defaultsFile(home));

  // Its name taken, the question offers a copy's.
  import(ember, [&](::Window) { x.key(XK_Return, false); });
  statusSays(settings, "Imported Ember Copy.orvane.");
  EXPECT_TRUE(saved("theme", "[^\"]*/Ember Copy\\.orvane")) << readFile(defaultsFile(home));

  closeSettings(app, settings);
  unsigned long now = before;
  EXPECT_TRUE(waitFor([&] { return (now = background(terminal)) == 0x5a1020; }))
      << std::hex << "before " << before << ", now " << now;

  // The theme in force deleted, from its row's delete button after the
  // search field and the list: the default colours come back.
  const ::Window again = openSettings(app, terminal);
  ASSERT_NE(again, 0u);
  ASSERT_TRUE(x.shows(again, [&] { x.click(again, 600, 196); }));
  tab(again, 2);
  const std::optional<::Window> question = openedBy(app, [&] { x.key(XK_space, false); });
  ASSERT_TRUE(question) << "nothing was asked";
  x.focus(*question);
  ASSERT_TRUE(waitFor([&] { return x.markedPixels(*question) > 50; }) && x.settle(*question));
  x.key(XK_Return, false);
  statusSays(again, "Deleted Ember Copy.");
  EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("Ember Copy") == std::string::npos; }))
      << readFile(defaultsFile(home));
  closeSettings(app, again);
  EXPECT_TRUE(waitFor([&] { return (now = background(terminal)) == before; }))
      << std::hex << "before " << before << ", now " << now;
}

// Export Theme on the themes page proposes the name of the theme in force
// and writes its colours, which is all the file holds.
TEST_F(SettingsAppDisplay, AThemeExportedFromItsPageIsNamedAfterTheThemeAndHoldsItsColours) {
  presetDefault(home, "terminalSettingOverrides", R"({"dictionary": {"theme": {"string": "Beacon Dark"}}})");
  App app(home);
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_NE(settings, 0u);
  reveal(settings, "export theme");
  tab(settings, 1);
  const size_t windows = x.managedWindows(app.pid()).size();
  const std::optional<::Window> dialog = openedBy(app, [&] { x.key(XK_space, false); });
  ASSERT_TRUE(dialog) << "no file chooser";
  x.focus(*dialog);
  ASSERT_TRUE(x.settle(*dialog));
  std::string proposed;
  EXPECT_TRUE(waitFor([&] {
    x.chord({XK_Control_L}, XK_a);
    return (proposed = primarySelection()) == "Beacon.orvane";
  })) << "the chooser proposes \"" << proposed << "\"";
  const fs::path file = home / "Deep Navy.orvane";
  x.type(file.string());
  ASSERT_TRUE(x.settle(*dialog));
  x.key(XK_Return, false);
  ASSERT_TRUE(waitFor([&] { return x.managedWindows(app.pid()).size() == windows; }));
  statusSays(settings, "Exported Deep Navy.orvane.");
  const std::string written = readFile(file);
  for (const char* line : {"\nbackground = #0d1526\n", "\nforeground = #e3ecfa\n", "\ncursor-color = #ffd23f\n",
                           "\npalette = 1=#ed645a\n", "\npalette = 15=#f4f7fd\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " is not in\n" << written;
  EXPECT_EQ(written.find("font"), std::string::npos) << written;
}

// With the keyboard on a button of the themes page, the arrow keys step
// through the themes as they do from the search field: Down and Right to
// the next, Up and Left back.
TEST_F(SettingsAppDisplay, TheArrowKeysOnTheThemesPagesButtonsStepThroughTheThemes) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window settings = openSettings(app, terminal);
  ASSERT_NE(settings, 0u);
  // From the search field on past the list to the first button below it.
  ASSERT_TRUE(x.shows(settings, [&] { x.click(settings, 600, 196); }));
  tab(settings, 2);
  // System, the theme in force, comes first and Paper after it.
  const std::string paper = "light:Paper Light,dark:Paper Dark", system = "light:System Light,dark:System Dark";
  for (const auto& [key, theme] : std::vector<std::pair<KeySym, std::string>>{
           {XK_Down, paper}, {XK_Up, system}, {XK_Right, paper}, {XK_Left, system}, {XK_Down, paper}}) {
    x.key(key, false);
    ASSERT_TRUE(saved("theme", theme)) << XKeysymToString(key) << " did not choose " << theme;
  }
  closeSettings(app, settings);
  unsigned long now = 0;
  EXPECT_TRUE(waitFor([&] { return (now = background(terminal)) == 0xf6f0e3 || now == 0x2a241d; })) << std::hex << now;
}

TEST_F(SettingsAppDisplay, AShortcutRecordedForNewWindowOpensOne) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window settings = openSettings(app, terminal);
  ASSERT_NE(settings, 0u);
  reveal(settings, "new window");
  // The revealed row stands in the middle of the page, its recorder at
  // the right.
  ASSERT_TRUE(x.shows(settings, [&] { x.click(settings, 821, 374); }));
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  const std::regex recorded(R"("window-new":\s*\{\s*"array":\s*\[\s*\{\s*"string":\s*"ctrl\+alt\+y")");
  ASSERT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), recorded); }));
  // Pressed in the terminal: a second terminal window beside the two.
  x.focus(terminal);
  x.chord({XK_Control_L, XK_Alt_L}, XK_y);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 3; }));
}

// Undo Close's key with nothing closed sounds the beep in the settings
// window as in a terminal's, once for each press.
TEST_F(SettingsAppDisplay, UndoCloseWithNothingClosedBeepsInTheSettingsWindow) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window settings = openSettings(app, terminal);
  ASSERT_NE(settings, 0u);
  Bells bells;
  for (int beeps = 1; beeps <= 2; ++beeps) {
    x.chord({XK_Control_L, XK_Shift_L}, XK_z);
    EXPECT_TRUE(waitFor([&] { return bells.count() >= beeps; })) << bells.count() << " beeps";
  }
  EXPECT_TRUE(x.settle(settings));
  EXPECT_EQ(bells.count(), 2);
  EXPECT_TRUE(x.windowTitled(app.pid(), "Settings")) << "the settings window closed";
}

TEST_F(SettingsAppDisplay, ExportedSettingsComeBackOnImport) {
  App app(home);
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_GT(before, 0);
  ASSERT_NE(settings, 0u);
  const fs::path file = home / "Saved.orvane";
  reveal(settings, "export settings");
  choose(app, settings, kExportButton, file);
  ASSERT_TRUE(waitFor([&] { return readFile(file).find("font-size = 13\n") != std::string::npos; }));

  typeFontSize(settings, "20");
  ASSERT_LT(columns(terminal, "changed"), before);

  x.focus(settings);
  reveal(settings, "import settings");
  choose(app, settings, kImportButton, file);
  statusSays(settings, "Imported Saved.orvane.");
  // The exported size is the default, which leaves nothing to keep.
  ASSERT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("\"font-size\"") == std::string::npos; }));
  EXPECT_EQ(columns(terminal, "imported"), before);
}

// A file saved by an editor that begins it with a byte-order mark and ends
// its lines with carriage returns is read as the user wrote it.
TEST_F(SettingsAppDisplay, AFileWithAByteOrderMarkAndCarriageReturnsImportsItsSettings) {
  App app(home);
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_GT(before, 0);
  ASSERT_NE(settings, 0u);
  const fs::path file = home / "Edited.orvane";
  std::ofstream(file) << "\xef\xbb\xbf" << "font-size = 20\r\n";
  reveal(settings, "import settings");
  choose(app, settings, kImportButton, file);
  statusSays(settings, "Imported Edited.orvane.");
  EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("--font-size=20") != std::string::npos; }))
      << readFile(defaultsFile(home));
  EXPECT_LT(columns(terminal, "imported"), before);
}

// Each bad file names what is wrong, whichever family of settings it is
// in, and none of it is kept: not the size it also sets, nor its shell.
TEST_F(SettingsAppDisplay, ABadFileSaysWhatIsWrongAndChangesNothing) {
  App app(home);
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_GT(before, 0);
  ASSERT_NE(settings, 0u);
  const struct {
    const char* lines;
    std::string says;
  } cases[] = {
      {"no-such-setting = 1\n", "Unsupported or invalid setting: no-such-setting."},
      {"cursor-style = triangle\n",
       "cursor-style: invalid value \"triangle\", valid values are: bar, block, underline, block_hollow"},
      {"layout.chrome-width = 100\n", "Unsupported or invalid setting: layout.chrome-width."},
      {"shell.path = \"/no/such/shell\"\n",
       "shell.path: /no/such/shell is not an executable file. New terminals would not start."},
      {"theme = No Such Theme\n", "The theme No Such Theme is not installed. Import it as a theme first."},
      {"note\n", "Expected a setting in the form key = value: note"},
      {"title = caf\xe9\n", "The file is not a settings or theme file in UTF-8 text."},
  };
  const fs::path file = home / "Bad.orvane";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::ofstream(file) << "font-size = 20\n" << c.lines;
    x.focus(settings);
    reveal(settings, "import settings");
    choose(app, settings, kImportButton, file);
    statusSays(settings, "Could not import settings: " + c.says);
    const std::string kept = readFile(defaultsFile(home));
    EXPECT_EQ(kept.find("font-size"), std::string::npos);
    EXPECT_EQ(kept.find("importedTerminalSettings"), std::string::npos);
    EXPECT_EQ(kept.find("startupShell"), std::string::npos);
    EXPECT_EQ(columns(terminal, "after"), before);
  }
}

// A file that changes a protected setting is applied only after the user
// chose Import in the question that follows the chooser, which stands over
// the settings window though the closed chooser left no window the
// keyboard: Escape or Return there applies none of it, the settings left
// as they were.
TEST_F(SettingsAppDisplay, AProtectedSettingIsImportedOnlyWhenTheUserChoosesImport) {
  App app(home);
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_GT(before, 0);
  ASSERT_NE(settings, 0u);
  const fs::path file = home / "Guarded.orvane";
  std::ofstream(file) << "macos-auto-secure-input = false\nfont-size = 20\n";
  for (KeySym refusal : {XK_Escape, XK_Return}) {
    reveal(settings, "import settings");
    choose(app, settings, kImportButton, file, [&](::Window question) {
      EXPECT_EQ(x.transientFor(question), settings);
      x.key(refusal, false);
    });
    statusSays(settings, "Import cancelled.");
    EXPECT_EQ(readFile(defaultsFile(home)).find("importedTerminalSettings"), std::string::npos);
  }
  reveal(settings, "import settings");
  // "Import" is the answer on the left of the dialog's row of two.
  choose(app, settings, kImportButton, file, [&](::Window question) {
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x.display, question, &attributes));
    x.click(question, attributes.width / 4, attributes.height - 24);
  });
  statusSays(settings, "Imported Guarded.orvane.");
  // The whole file, the protected setting with the rest.
  ASSERT_TRUE(waitFor([&] {
    return readFile(defaultsFile(home)).find(R"([\"--macos-auto-secure-input=false\",\"--font-size=20\"])") !=
           std::string::npos;
  })) << readFile(defaultsFile(home));
  EXPECT_LT(columns(terminal, "imported"), before);
}

// Restore Defaults acts on the first press, without a question.
TEST_F(SettingsAppDisplay, RestoreDefaultsPutsEverySettingBackAtOnce) {
  App app(home);
  const auto [terminal, before, settings] = openFromTerminal(app);
  ASSERT_GT(before, 0);
  ASSERT_NE(settings, 0u);
  typeFontSize(settings, "20");

  x.focus(settings);
  reveal(settings, "restore defaults");
  tab(settings, 1);
  x.key(XK_space, false);
  statusSays(settings, "Restored defaults.");
  ASSERT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("\"font-size\"") == std::string::npos; }));
  EXPECT_EQ(columns(terminal, "restored"), before);
}

// Ctrl+F as GNOME's windows take it and Ctrl+Shift+F (Command-F mapped)
// each focus the search: what is typed then searches, and Escape empties
// it before it closes the window. The close chords, Ctrl+Shift+W and Close
// Window's Ctrl+Alt+W, close it too and leave the terminal window open
// with the keys.
TEST_F(SettingsAppDisplay, CtrlFAndCtrlShiftFFocusTheSearchAndEscapeOrTheCloseChordsCloseTheWindow) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  struct Round {
    std::vector<KeySym> find;
    std::vector<KeySym> closeModifiers;
    KeySym close;
  };
  const Round rounds[] = {
      {{XK_Control_L}, {}, XK_Escape},
      {{XK_Control_L, XK_Shift_L}, {XK_Control_L, XK_Shift_L}, XK_w},
      {{XK_Control_L}, {XK_Control_L, XK_Alt_L}, XK_w},
  };
  for (const Round& round : rounds) {
    const ::Window settings = openSettings(app, terminal);
    ASSERT_NE(settings, 0u);
    ASSERT_TRUE(x.shows(settings, [&] { x.chord(round.find, XK_f); })) << "the search took no focus";
    ASSERT_TRUE(x.shows(settings, [&] { x.type("zzzz"); })) << "the typing searched nothing";
    // The first Escape only empties the search.
    ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Escape, false); }));
    ASSERT_TRUE(x.windowTitled(app.pid(), "Settings").has_value()) << "Escape closed a window that searched";
    x.chord(round.closeModifiers, round.close);
    EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Settings").has_value(); }))
        << "the settings stayed after " << XKeysymToString(round.close);
    const std::vector<::Window> open = x.windowsOf(app.pid());
    ASSERT_NE(std::find(open.begin(), open.end(), terminal), open.end()) << "the terminal window closed";
    // The terminal has the keys again, handed back a moment after the
    // window went.
    EXPECT_TRUE(waitFor([&] { return x.focusIsIn(terminal); }))
        << "the keys did not come back to the terminal after " << XKeysymToString(round.close);
    const std::string said = std::string("closed ") + XKeysymToString(round.close);
    x.type("echo " + said + " >$HOME/closed\n");
    EXPECT_TRUE(waitFor([&] { return readFile(home / "closed") == said + "\n"; }, 20s))
        << "the terminal took no keys after " << XKeysymToString(round.close);
  }
}

// Escape pressed while the input method composes in the search field is
// the composition's: it ends the accent waiting for its letter and leaves
// the search and the window as they were. Only the next Escape empties
// the search, and the one after closes the window.
TEST_F(SettingsAppDisplay, EscapeWhileTheSearchComposesEndsOnlyTheComposition) {
  // The keymap is in place before the application reads it.
  ComposingKeys keys(x.display);
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window settings = openSettings(app, terminal);
  ASSERT_NE(settings, 0u);
  ASSERT_TRUE(x.shows(settings, [&] { x.chord({XK_Control_L}, XK_f); })) << "the search took no focus";
  ASSERT_TRUE(x.shows(settings, [&] { x.type("zzzz"); })) << "the typing searched nothing";
  ASSERT_TRUE(x.shows(settings, [&] { keys.press(ComposingKeys::kDeadAcute); })) << "no accent waits for its letter";
  ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Escape, false); })) << "the accent stayed";
  ASSERT_TRUE(x.windowTitled(app.pid(), "Settings").has_value()) << "Escape closed the window while composing";
  x.chord({XK_Control_L}, XK_a);
  // The field owns the selection once it has taken the chord.
  std::string selected;
  EXPECT_TRUE(waitFor([&] { return (selected = primarySelection()) == "zzzz"; }))
      << "Escape while composing changed the search to \"" << selected << "\"";

  ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Escape, false); }));
  ASSERT_TRUE(x.windowTitled(app.pid(), "Settings").has_value()) << "Escape closed a window that searched";
  x.key(XK_Escape, false);
  EXPECT_TRUE(waitFor([&] { return !x.windowTitled(app.pid(), "Settings").has_value(); }))
      << "the third Escape left the window";
}

// The font size's stepper, reached with Tab past the family and the size,
// steps with the arrow keys and keeps the keyboard while it does.
TEST_F(SettingsAppDisplay, TheFontSizesStepperStepsWithTheArrowKeys) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window settings = openSettings(app, terminal);
  ASSERT_NE(settings, 0u);
  reveal(settings, "font size");
  tab(settings, 3);
  for (const auto& [key, size] : {std::pair{XK_Up, "14"}, std::pair{XK_Up, "15"}, std::pair{XK_Down, "14"}}) {
    x.key(key, false);
    ASSERT_TRUE(saved("font-size", size)) << XKeysymToString(key) << " did not give " << size;
  }
}

// The appearance of the theme in force, chosen with the keyboard alone:
// back from the search field to the picker, the arrows to a mode, Space
// to choose it, and the terminal takes that mode's colours.
TEST_F(SettingsAppDisplay, TheKeyboardChoosesTheAppearanceOfTheThemeInForce) {
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const ::Window settings = openSettings(app, terminal);
  ASSERT_NE(settings, 0u);
  ASSERT_TRUE(x.shows(settings, [&] { x.click(settings, 600, 196); }));
  ASSERT_TRUE(x.shows(settings, [&] { x.type("Beacon"); }));
  x.key(XK_Down, false);
  ASSERT_TRUE(saved("theme", "light:Beacon Light,dark:Beacon Dark"));
  // Follow System, Light, Dark.
  x.chord({XK_Shift_L}, XK_Tab);
  ASSERT_TRUE(x.settle(settings));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Right, false); }));
  x.key(XK_space, false);
  ASSERT_TRUE(saved("theme", "Beacon Dark")) << readFile(defaultsFile(home));
  ASSERT_TRUE(x.shows(settings, [&] { x.key(XK_Left, false); }));
  x.key(XK_space, false);
  ASSERT_TRUE(saved("theme", "Beacon Light")) << readFile(defaultsFile(home));
  closeSettings(app, settings);
  unsigned long now = 0;
  EXPECT_TRUE(waitFor([&] { return (now = background(terminal)) == 0xf3f6fb; })) << std::hex << now;
}

}  // namespace
}  // namespace orvane::testing
