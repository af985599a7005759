/*
 * Drives a real settings window over a scratch store the way a user would, by typing into fields,
 * clicking controls and sending key and mouse events, and then compares the store with what the
 * views show. The usual path is open, find a view by its name or type, act on it, settle, and look
 * again. Settling matters because the views catch up with a change during display, so tests call
 * it before they read the window. Pointers to views are kept across a rebuild where a test means
 * to prove that the view survives it; elsewhere the view is looked up again.
 */
#include "OrvaneApp/settings/panes/SettingsWindow.h"

#include <gtest/gtest.h>

#include <fstream>

#include "OrvaneApp/settings/model/ImportedThemes.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"
#include "OrvaneApp/settings/model/SettingsPresentation.h"
#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"
#include "OrvaneApp/settings/model/ThemeCatalog_test_util.h"
#include "OrvaneApp/settings/panes/SettingsController.h"
#include "OrvaneApp/settings/panes/SettingsThemeElements.h"
#include "OrvaneApp/settings/panes/SettingsView.h"
#include "OrvaneApp/settings/panes/SettingsWindowHost.h"
#include "OrvaneApp/settings/panes/SettingsWindow_test_util.h"
#include "OrvaneApp/settings/panes/ShortcutRecorderButton.h"
#include "platform/appkit/FilePanel.h"

namespace orvane {
namespace {

using platform::Control;
using platform::View;
using settings_test::all;
using settings_test::named;
using settings_test::shows;

// A settings window over a private store, its views built as they would be
// on screen.
// The theme folders come before the models that read them.
struct WithThemes {
  theme_test::ThemeFolders themes{"Alpha Light", "Alpha Dark"};
};

// Bases are built from left to right, so WithThemes has its folders ready when the constructor
// hands themes.imported to PanesFixture. As a plain member, themes would be built after the bases
// and be read too early.
struct SettingsWindowTest : ::testing::Test, WithThemes, panes_test::PanesFixture {
  SettingsWindowTest() : PanesFixture(std::make_shared<ImportedThemes>(themes.imported)) {}
  // The fixture keeps ownership of the settings model; the empty deleter lets the controller hold
  // a shared pointer without deleting the model a second time.
  std::shared_ptr<SettingsModel> shared{settings.get(), [](SettingsModel*) {}};
  SettingsController controller{shared};
  // Declared after the controller, so it is destroyed before the controller it was built on.
  std::unique_ptr<SettingsWindow> window;

  // Opens a new window in place of any earlier one. The locale is fixed because the tests look for
  // English text.
  void open(SettingsDestination page) {
    SettingsWindowOptions options;
    options.page = page;
    options.panes = panes.get();
    options.locale = "en_US";
    window = std::make_unique<SettingsWindow>(controller, options);
    settle();
  }
  View& root() const { return window->content(); }
  // Runs the pending display pass at once, since no event loop turns here to do it.
  void settle() { window->displayIfNeeded(); }
  void show(SettingsDestination page) {
    window->showPage(page);
    settle();
  }
  // Hands the field its whole new text as one edit and does not press Return. A field that commits
  // on Return needs doCommand("insertNewline:") afterwards.
  void type(platform::TextField& field, const std::string& text) {
    field.textDidChange(text);
    settle();
  }
  // Both character fields get the same text, so a test passes the plain letter even with Control
  // held: "f" for Ctrl+F.
  platform::KeyEvent key(uint16_t code, std::string text, uint32_t flags = 0) {
    platform::KeyEvent event;
    event.keyCode = code;
    event.characters = text;
    event.charactersIgnoringModifiers = text;
    event.modifierFlags = flags;
    return event;
  }
  // The presenter is set through a free function and outlives the test, while its callbacks refer
  // to the test's locals. An empty one is put back so that a later test cannot call into them.
  ~SettingsWindowTest() override { platform::filePanelSetPresenter({}); }
};

TEST_F(SettingsWindowTest, EveryPageShowsItsPanesWithHeaderAndStatusWhereTheyBelong) {
  open(SettingsDestination::themes);
  EXPECT_EQ(window->title(), "Settings");
  EXPECT_EQ(window->contentMinSize(), (platform::Size{760, 560}));
  EXPECT_TRUE(window->content().view().missingPanes().empty());
  for (SettingsDestination page : SettingsDestinations::allCases()) {
    show(page);
    const std::string title(SettingsDestinations::title(page));
    SCOPED_TRACE(title);
    // Every item of the page became views.
    const size_t items = window->content().view().page().size();
    // The themes page has its own list in place of the scrolled stack, so it has no body to count
    // and its scroll view must be hidden.
    View* body = page == SettingsDestination::themes ? nullptr : window->content().pageScroll().documentView();
    if (body != nullptr) {
      // One arranged view for each page item: an item that produced no view, or two, would make
      // the counts differ.
      EXPECT_EQ(static_cast<platform::StackView*>(body)->arrangedSubviews().size(), items);
      EXPECT_FALSE(window->content().pageScroll().isHidden());
    } else {
      EXPECT_TRUE(window->content().pageScroll().isHidden());
      EXPECT_FALSE(all<settings_ui::ThemeRowView>(root()).empty());
    }
    // The About page is recognized by its "Powered by" text, the other pages by their title.
    EXPECT_TRUE(shows(root(), page == SettingsDestination::about ? "Powered by" : title));
    const bool status = page != SettingsDestination::about && page != SettingsDestination::agents;
    EXPECT_EQ(named<platform::Label>(root(), SettingsView::statusIdentifier) != nullptr, status);
    // No paragraph is said twice, alone or inside a longer one.
    std::vector<std::string> paragraphs;
    // A label of more than 40 bytes counts as a paragraph; shorter ones, such as titles and button
    // captions, may repeat.
    for (auto* label : all<platform::Label>(root()))
      if (label->text().size() > 40) paragraphs.push_back(label->text());
    for (size_t i = 0; i < paragraphs.size(); ++i) {
      // Both orders of a pair are tried, because a text can only be found inside one at least as
      // long. Two equal paragraphs fail too, as find returns 0 for them.
      for (size_t j = 0; j < paragraphs.size(); ++j)
        EXPECT_TRUE(i == j || paragraphs[j].find(paragraphs[i]) == std::string::npos) << paragraphs[i];
    }
  }
}

TEST_F(SettingsWindowTest, AFieldWritesEachEditAndAProgramChangeComesBackSilently) {
  open(SettingsDestination::textAndCursor);
  auto* size = named<platform::TextField>(root(), "Font size in points");
  ASSERT_NE(size, nullptr);
  type(*size, "18");
  EXPECT_NE(settings->values().at("font-size"), "18") << "the size commits on Return";
  EXPECT_TRUE(size->doCommand("insertNewline:"));
  settle();
  EXPECT_EQ(settings->values().at("font-size"), "18");
  // The same address means the very same field object. The rest of the test goes on using this
  // pointer, so it depends on this.
  EXPECT_EQ(named<platform::TextField>(root(), "Font size in points"), size) << "the field survives the rebuild";

  // A value out of range: the row says why, nothing is stored.
  type(*size, "999");
  size->doCommand("insertNewline:");
  settle();
  EXPECT_TRUE(shows(root(), "Font size: Font size must be between 1 and 255."));
  // The key is present in the overrides because 18 was stored above, so at() does not throw; the
  // refused 999 must not have replaced it.
  EXPECT_FALSE(settings->overrides().at("font-size") == "999");

  // A change from elsewhere shows and writes nothing back.
  window->makeFirstResponder(nullptr);
  // The field still holds the rejected 999 at this point. With the focus taken away, the new value
  // has to replace that text, and the range message has to go with it.
  ASSERT_TRUE(settings->setValue("20", "font-size"));
  settle();
  EXPECT_EQ(size->stringValue(), "20");
  EXPECT_EQ(settings->overrides().at("font-size"), "20");
  EXPECT_FALSE(shows(root(), "Font size must be"));
}

TEST_F(SettingsWindowTest, EveryKindOfEditorWritesItsSetting) {
  open(SettingsDestination::terminal);
  auto* mb = named<platform::TextField>(root(), "scrollback-memory-mb");
  ASSERT_NE(mb, nullptr);
  // This field writes on each edit, with no Return. Megabytes are decimal here: 1.5 times
  // 1,000,000 gives 1500000 bytes.
  type(*mb, "1.5");
  EXPECT_EQ(settings->values().at("scrollback-limit"), "1500000");
  EXPECT_EQ(mb->stringValue(), "1.5");
  // 1.2345678 MB would be 1234567.8 bytes, which is not a whole number, so the edit is refused and
  // the earlier limit stays.
  type(*mb, "1.2345678");
  EXPECT_TRUE(shows(root(), "Use whole bytes (up to six decimal places in MB)."));
  EXPECT_EQ(settings->values().at("scrollback-limit"), "1500000");

  auto* width = named<platform::TextField>(root(), "terminal-width");
  ASSERT_NE(width, nullptr);
  type(*width, "132");
  // 80 is the width from before the edit. Typing alone must not change it, or the model would pass
  // through 1 and 13 on the way to 132.
  EXPECT_EQ(settings->newTerminalColumns(), 80) << "the width commits on Return";
  EXPECT_TRUE(width->doCommand("insertNewline:"));
  settle();
  EXPECT_EQ(settings->newTerminalColumns(), 132);

  show(SettingsDestination::textAndCursor);
  // The control is picked by its number of segments. Segments count from zero, so selecting 1
  // means On.
  auto blink = all<platform::SegmentedControl>(root());
  ASSERT_FALSE(blink.empty());
  for (auto* control : blink) {
    if (control->segments().size() == 3) {  // Automatic, On, Off
      control->userDidSelect(1);
      break;
    }
  }
  settle();
  EXPECT_EQ(settings->values().at("cursor-style-blink"), "true");

  show(SettingsDestination::navigation);
  auto* cycle = named<platform::Switch>(root(), "focus.cycle-window");
  ASSERT_NE(cycle, nullptr);
  cycle->userDidToggle(!cycle->isOn());
  settle();
  // The switch is looked up afresh, since the rebuild may have replaced it, and its state is
  // compared with the model's.
  EXPECT_EQ(named<platform::Switch>(root(), "focus.cycle-window")->isOn(), settings->cycleWindowPanes());
}

// The text rows stand apart: a divider between each two, and one more
// before the font variations row while imported axes show it.
TEST_F(SettingsWindowTest, TheTextRowsAreDividedAndTheVariationsRowComesWithItsDivider) {
  open(SettingsDestination::textAndCursor);
  named<platform::Button>(root(), "More text options")->performClick();
  settle();
  // Counts the rows and dividers of the pane that holds both the "Ligatures" and the "Line
  // spacing" labels. It climbs from the first label until it meets an ancestor of the second, so
  // the test needs no name for the pane. If either label is missing, the climb ends at null and
  // the counts are 0 and 0.
  const auto rowsOf = [&] {
    const auto title = [&](std::string_view text) -> View* {
      for (auto* label : all<platform::Label>(root()))
        if (label->text() == text) return label;
      return nullptr;
    };
    View* ligatures = title("Ligatures");
    View* spacing = title("Line spacing");
    EXPECT_TRUE(ligatures && spacing);
    View* pane = ligatures ? ligatures->superview() : nullptr;
    // Walks up from the spacing label and tells whether the given view is that label or one of its
    // ancestors.
    const auto holds = [&](View* view) {
      for (View* v = spacing; v != nullptr; v = v->superview())
        if (v == view) return true;
      return false;
    };
    while (pane != nullptr && !holds(pane)) pane = pane->superview();
    std::pair<size_t, size_t> counts{0, 0};  // rows, dividers
    if (auto* stack = dynamic_cast<platform::StackView*>(pane)) {
      for (View* item : stack->arrangedSubviews())
        ++(dynamic_cast<platform::DividerView*>(item) ? counts.second : counts.first);
    }
    return counts;
  };
  // Dividers stand between rows, so there is one fewer of them: 3 rows take 2 and, with the
  // variations row, 4 take 3.
  EXPECT_EQ(rowsOf(), (std::pair<size_t, size_t>{3, 2}));
  // Two axes in one value, one to a line, still make a single row.
  ASSERT_TRUE(settings->update({{"font-variation", "wdth=90\nwght=500"}}));
  settle();
  EXPECT_EQ(rowsOf(), (std::pair<size_t, size_t>{4, 3}));
}

TEST_F(SettingsWindowTest, ASearchResultTakesThePageToItsTarget) {
  open(SettingsDestination::themes);
  type(window->content().searchField(), "scrollback memory");
  EXPECT_TRUE(window->content().pageScroll().isHidden());
  ASSERT_NE(named(root(), "settings-result-scrollback-limit"), nullptr);
  // Return in the search field activates the result, with no click on it.
  EXPECT_TRUE(window->content().searchField().doCommand("insertNewline:"));
  settle();
  EXPECT_EQ(window->page(), SettingsDestination::terminal);
  EXPECT_NE(window->content().targetView("scrollback-limit"), nullptr);
  EXPECT_GT(window->content().pageScroll().offset(), 0) << "the row is scrolled into the middle";

  // Escape clears a search first, then closes the window.
  bool closed = false;
  window->onWillClose = [&] { closed = true; };
  // A search without results still counts as searching, so the first Escape below has something to
  // clear.
  type(window->content().searchField(), "zzzz");
  EXPECT_TRUE(shows(root(), "No settings found"));
  window->sendKeyDown(key(SettingsWindowKey::escapeKeyCode, "\x1b"));
  settle();
  EXPECT_FALSE(window->navigation().searching());
  EXPECT_FALSE(closed);
  window->sendKeyDown(key(SettingsWindowKey::escapeKeyCode, "\x1b"));
  EXPECT_TRUE(closed);

  // The fixture still owns the closed window, so it can go on taking keys. The counter rises by
  // one for each request to focus the search; Ctrl+F and Ctrl+Shift+F make two.
  const int64_t before = window->navigation().focusRequest();
  window->sendKeyDown(key(41, "f", platform::kModifierControl));
  window->sendKeyDown(key(41, "F", platform::kModifierControl | platform::kModifierShift));
  EXPECT_EQ(window->navigation().focusRequest(), before + 2);
}

// Every result of the settings search has its marked place on its page,
// so that choosing it scrolls there and outlines it.
TEST_F(SettingsWindowTest, EverySearchTargetHasItsPlaceOnItsPage) {
  SettingsWindowOptions options;
  options.panes = panes.get();
  options.locale = "en_US";
  window = std::make_unique<SettingsWindow>(controller, options);
  settle();
  for (const SettingsTarget& target : SettingsPresentation::targets()) {
    // Conditional targets are passed over, as this test sets up none of the conditions they depend
    // on.
    if (target.isConditional()) continue;
    window->navigation().activate(target, false);
    settle();
    EXPECT_EQ(window->page(), target.destination()) << target.id;
    // An assertion, not an expectation, because the next line dereferences the reveal.
    ASSERT_TRUE(window->navigation().reveal()) << target.id;
    // The view is looked up by the anchor the reveal names, which need not equal the target's own
    // id.
    const std::string place = window->navigation().reveal()->anchorID;
    EXPECT_NE(window->content().targetView(place), nullptr) << target.id << " has no place on its page";
  }
}

TEST_F(SettingsWindowTest, TheRecorderTakesTheNextChordForItsAction) {
  open(SettingsDestination::shortcuts);
  const std::string id = "recorder-" + std::string(shortcutActionRawValue(ShortcutAction::splitDown));
  auto* recorder = named<ShortcutRecorderButton>(root(), id);
  ASSERT_NE(recorder, nullptr);
  // A key without Super: the model's refusal under the row, nothing saved.
  recorder->performClick();
  // Sent to the window, not to the button, so the test also covers the key's way to the recorder.
  window->sendKeyDown(key(45, "k"));
  settle();
  const std::string refusal = "Include Ctrl+Shift, Ctrl+Alt or Super in the shortcut, or use Control-Tab.";
  EXPECT_TRUE(shows(root(), refusal));
  EXPECT_TRUE(shortcutChanges.empty());

  // The refusal ended the first recording, so another click is needed. The button is found anew,
  // yet the old pointer is checked next, which shows that it is the same button.
  named<ShortcutRecorderButton>(root(), id)->performClick();
  EXPECT_TRUE(recorder->recording());
  // The chord is the recorder's alone: the search is not focused.
  const int64_t focus = window->navigation().focusRequest();
  window->sendKeyDown(key(29, "y", platform::kModifierCommand | platform::kModifierOption));
  EXPECT_FALSE(recorder->recording());
  settle();
  EXPECT_EQ(window->navigation().focusRequest(), focus);
  EXPECT_FALSE(shows(root(), refusal)) << "a new table clears the message";
  // Loaded afresh from the store, so this proves that the chord was written out and not merely
  // held by the model.
  const ShortcutSettings stored = ShortcutSettings::load(store);
  ASSERT_FALSE(stored.bindings(ShortcutAction::splitDown).empty());
  EXPECT_EQ(stored.bindings(ShortcutAction::splitDown).front().encoded(), "alt+cmd+y");
  // One change in the whole test: the refused key reported none.
  EXPECT_EQ(shortcutChanges.size(), 1u);
}

TEST_F(SettingsWindowTest, ChoosingAThemeWritesItsValue) {
  // An imported theme, named by its file: the engine finds it wherever the
  // included ones are.
  for (std::string name : {"Night", "Day"}) {
    const auto source = themes.root / (name + ".orvane");
    theme_test::ThemeFolders::write(source, "background = #202020\nforeground = #e0e0e0\n");
    // Each import puts its theme in force.
    ASSERT_TRUE(settings->importTheme(source, std::nullopt)) << settings->message();
  }
  open(SettingsDestination::themes);
  EXPECT_TRUE(shows(root(), "Imported"));
  settings_ui::ThemeRowView* night = nullptr;
  for (auto* row : all<settings_ui::ThemeRowView>(root())) {
    if (row->title() == "Night") night = row;
  }
  ASSERT_NE(night, nullptr);
  EXPECT_FALSE(night->selected());
  platform::MouseEvent click;
  // The point lies 20 by 20 inside the row and is converted to window coordinates, with nullptr
  // standing for the window.
  click.locationInWindow = night->convertPointTo({20, 20}, nullptr);
  window->sendMouseDown(click);
  window->sendMouseUp(click);
  settle();
  // The theme in force is the copy in the imported folder, not the source file under root.
  EXPECT_EQ(settings->effectiveTheme(), (themes.imported / "Night.orvane").string());
  bool marked = false;
  // The rows are collected again because the click may have rebuilt the list.
  for (auto* row : all<settings_ui::ThemeRowView>(root())) marked = marked || (row->title() == "Night" && row->selected());
  EXPECT_TRUE(marked);
  EXPECT_NE(named(root(), "Delete Night"), nullptr);
}

TEST_F(SettingsWindowTest, SettingsGoOutToAFileAndComeBackFromIt) {
  open(SettingsDestination::general);
  const auto file = defaults.folder / "saved.orvane";
  std::vector<std::filesystem::path> answers{file};
  // Stands in for the file panels and answers at once, inside the click that opens them. That is
  // why the exported file can be checked right after performClick.
  platform::filePanelSetPresenter(
      {[&](const platform::OpenPanelOptions& options, platform::OpenPanelCompletion done) {
         EXPECT_EQ(options.allowedExtensions, std::vector<std::string>{"orvane"});
         done(answers);
       },
       [&](const platform::SavePanelOptions& options, platform::SavePanelCompletion done) {
         EXPECT_EQ(options.nameFieldStringValue, "Orvane.orvane");
         done(file);
       }});
  ASSERT_TRUE(settings->setValue("15", "font-size"));
  settle();
  named<platform::Button>(root(), "settings-export")->performClick();
  ASSERT_TRUE(std::filesystem::exists(file));

  // A value other than the exported 15, so that getting 15 back can only come from the file.
  ASSERT_TRUE(settings->setValue("22", "font-size"));
  named<platform::Button>(root(), "settings-import")->performClick();
  settle();
  EXPECT_EQ(settings->values().at("font-size"), "15");

  // A file cut short: its message, and nothing changes.
  {
    // The inner scope closes the stream, so the text is on disk before the import reads it. The
    // quote is left open to make the file invalid.
    std::ofstream broken(file, std::ios::trunc);
    broken << "font-size = \"";
  }
  // Again different from what the import last gave, so a partly applied file would show.
  ASSERT_TRUE(settings->setValue("22", "font-size"));
  named<platform::Button>(root(), "settings-import")->performClick();
  settle();
  EXPECT_EQ(settings->values().at("font-size"), "22");
  EXPECT_NE(named<platform::Label>(root(), SettingsView::statusIdentifier)->text(), SettingsView::defaultStatus);
}

TEST_F(SettingsWindowTest, TheHostOpensOnThePageAskedForAndClosesOnce) {
  auto host = std::make_shared<SettingsWindowHost>(controller, SettingsWindowOptions{.panes = panes.get()});
  int closes = 0;
  host->onWillClose = [&] { ++closes; };
  host->showPage(SettingsDestination::launchers);
  EXPECT_EQ(host->page(), SettingsDestination::launchers);
  // The size asked for is below the least size both ways, so width and height are each raised.
  host->setFrame({{10, 10}, {300, 300}});
  EXPECT_EQ(host->frame().size, (platform::Size{760, 560})) << "never below the least size";
  host->showImportExport();
  EXPECT_EQ(host->page(), SettingsDestination::general);
  // Closes through the window the host owns; the host has to pass this on to its own callback, and
  // just once.
  host->window().performClose();
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace orvane
