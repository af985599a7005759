// The standard controls on a real display: what the user types reaches the
// control's handler, what the program sets does not, and the keyboard
// focus walks the key-view loop through hosted widgets and drawn views;
// a symbol button draws its symbol whole at the design's size.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Label.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/ValueControls.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/appkit/display_test/x_input.h"

namespace orvane::platform {
namespace {

class KeyView : public View {
 public:
  using View::View;
  bool acceptsFirstResponder() const override { return true; }
  // Tab goes up the chain to the window, as a view that types nothing
  // with it lets it.
  void keyDown(const KeyEvent& e) override {
    if (e.characters == "\t") {
      View::keyDown(e);
      return;
    }
    keys.push_back(e.characters);
  }
  std::vector<std::string> keys;
};

struct Shown {
  Window window{makeRect(0, 0, 300, 200)};
  GtkWidget* root = nullptr;
  bool show() {
    window.makeKeyAndOrderFront();
    root = window.backend()->widget();
    return displayTestRunUntil([&] { return gtk_widget_get_mapped(root) && gtk_widget_get_width(root) > 0; });
  }
  // Shown, with the keyboard the user's click would give it.
  bool showWithKeys(XInput& x) {
    if (!show()) return false;
    x.focus(root);
    return displayTestRunUntil([&] { return window.isKeyWindow(); });
  }
};

// A label is sized before its widget shows: it still asks for its text's
// height, and so is shown.
TEST(ControlDisplay, ALabelSizedBeforeItShowsTakesItsTextsHeightAndShows) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Shown shown;
  auto label = std::make_shared<Label>("Changes save and apply automatically.");
  shown.window.contentView()->addSubview(label);
  ASSERT_TRUE(shown.show());
  ASSERT_NE(label->widget(), nullptr);
  label->setFrame({{10, 10}, label->sizeThatFits({280, 1e9})});
  EXPECT_GT(label->frame().size.height, 0);
  EXPECT_TRUE(displayTestRunUntil(
      [&] { return gtk_widget_get_mapped(label->widget()) && gtk_widget_get_height(label->widget()) > 0; }));
  windowBackendSetFactory({});
}

// A one-line label shown is as tall as its text, as it measured before it
// showed, not a control's 22 points: a stack then centres it level with the
// field beside it (a unit after a number) instead of drawing it at its top.
TEST(ControlDisplay, AShownLabelIsAsTallAsItsText) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Shown shown;
  auto label = std::make_shared<Label>("pt");
  label->setWraps(false);
  const double textHeight = label->sizeThatFits({1e9, 1e9}).height;
  label->setFrame({{10, 10}, {40, textHeight}});
  shown.window.contentView()->addSubview(label);
  ASSERT_TRUE(shown.show());
  ASSERT_TRUE(displayTestRunUntil([&] { return label->widget() != nullptr && gtk_widget_get_mapped(label->widget()); }));
  EXPECT_LT(textHeight, 22);
  EXPECT_NEAR(label->sizeThatFits({1e9, 1e9}).height, textHeight, 1);
  windowBackendSetFactory({});
}

// A symbol alone keeps the design's 22 points a side, and draws whole in
// it, as the find bar's buttons and a stepper's pair are.
TEST(ControlDisplay, ASymbolButtonDrawsItsSymbolWholeInTheDesignsSize) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Shown shown;
  std::vector<std::shared_ptr<Control>> controls;
  for (const Button::Style style : {Button::Style::borderless, Button::Style::push}) {
    auto button = std::make_shared<Button>();
    button->setSymbol("xmark");
    button->setStyle(style);
    button->setFrame(makeRect(10 + 30 * double(controls.size()), 10, 22, 22));
    controls.push_back(button);
  }
  auto stepper = std::make_shared<Stepper>();
  stepper->setFrame(makeRect(100, 10, 44, 22));
  controls.push_back(stepper);
  for (const auto& control : controls) shown.window.contentView()->addSubview(control);
  ASSERT_TRUE(shown.show());
  for (const auto& control : controls) {
    GtkWidget* widget = control->widget();
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(widget) && gtk_widget_get_width(widget) > 0; }));
    int least = 0, natural = 0;
    gtk_widget_measure(widget, GTK_ORIENTATION_HORIZONTAL, -1, &least, &natural, nullptr, nullptr);
    EXPECT_LE(least, int(control->frame().size.width));
    // Every symbol inside has its full 16 pixels.
    std::vector<GtkWidget*> pending{widget};
    int images = 0;
    while (!pending.empty()) {
      GtkWidget* at = pending.back();
      pending.pop_back();
      if (GTK_IS_IMAGE(at)) {
        ++images;
        EXPECT_GE(gtk_widget_get_width(at), 16);
        EXPECT_GE(gtk_widget_get_height(at), 16);
      }
      for (GtkWidget* child = gtk_widget_get_first_child(at); child != nullptr; child = gtk_widget_get_next_sibling(child))
        pending.push_back(child);
    }
    EXPECT_GT(images, 0);
  }
  windowBackendSetFactory({});
}

// A settings page's entry: symbol and title leading in a row taller than
// the text, the title level with the symbol in the row's middle.
TEST(ControlDisplay, ALeadingButtonsTitleSitsInTheMiddleBesideItsSymbol) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Shown shown;
  auto button = std::make_shared<Button>();
  button->setTitle("Themes");
  button->setSymbol("xmark");
  button->setLeadingContent(true);
  button->setStyle(Button::Style::borderless);
  button->setFrame(makeRect(10, 10, 160, 30));
  shown.window.contentView()->addSubview(button);
  ASSERT_TRUE(shown.show());
  GtkWidget* widget = button->widget();
  ASSERT_NE(widget, nullptr);
  GtkWidget* label = nullptr;
  GtkWidget* image = nullptr;
  std::vector<GtkWidget*> pending{widget};
  while (!pending.empty()) {
    GtkWidget* at = pending.back();
    pending.pop_back();
    if (GTK_IS_LABEL(at)) label = at;
    if (GTK_IS_IMAGE(at)) image = at;
    for (GtkWidget* child = gtk_widget_get_first_child(at); child != nullptr; child = gtk_widget_get_next_sibling(child))
      pending.push_back(child);
  }
  ASSERT_NE(label, nullptr);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(label) && gtk_widget_get_height(label) > 0; }));
  const auto middle = [&](GtkWidget* child) {
    graphene_rect_t bounds;
    EXPECT_TRUE(gtk_widget_compute_bounds(child, widget, &bounds));
    return bounds.origin.y + bounds.size.height / 2;
  };
  EXPECT_NEAR(middle(label), gtk_widget_get_height(widget) / 2.0, 2) << "the title is not in the row's middle";
  EXPECT_NEAR(middle(label), middle(image), 2) << "the title is not level with the symbol";
  windowBackendSetFactory({});
}

TEST(ControlDisplay, TypingReachesTheHandlerOnceAnEditTheProgramsTextNeverAndTabWalksTheLoop) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
  windowBackendSetFactory(&gtkWindowBackendMake);

  Shown shown;
  // Top to bottom: a field, a drawn view, a search field.
  auto field = std::make_shared<TextField>(makeRect(20, 160, 200, 24));
  auto drawn = std::make_shared<KeyView>(makeRect(20, 100, 200, 30));
  auto search = std::make_shared<SearchField>(makeRect(20, 40, 200, 24));
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{field, drawn, search})
    shown.window.contentView()->addSubview(view);
  std::vector<std::string> edits;
  field->onChange = [&](const std::string& text) { edits.push_back(text); };
  std::vector<std::string> commands;
  search->onCommand = [&](std::string_view selector) {
    commands.emplace_back(selector);
    return selector == "moveDown:";
  };
  std::vector<std::string> searches;
  search->onChange = [&](const std::string& text) { searches.push_back(text); };
  ASSERT_TRUE(shown.showWithKeys(x));
  ASSERT_NE(field->widget(), nullptr) << "a control on screen has its widget";

  ASSERT_TRUE(shown.window.makeFirstResponder(field.get()));
  ASSERT_TRUE(displayTestRunUntil([&] { return field->hasNativeFocus(); }));
  x.type("42");
  ASSERT_TRUE(displayTestRunUntil([&] { return edits.size() >= 2; }));
  displayTestRunFor(100);
  EXPECT_EQ(edits, (std::vector<std::string>{"4", "42"})) << "one report per edit, with the whole text";
  EXPECT_EQ(field->stringValue(), "42");

  field->setStringValue("set by the program");
  displayTestRunFor(100);
  EXPECT_EQ(edits.size(), 2u) << "a value the program sets reports nothing";
  EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(field->widget())), "set by the program");

  // Tab: from the field to the drawn view, whose keys are the tree's again.
  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return shown.window.firstResponder() == drawn.get(); }));
  EXPECT_FALSE(field->hasNativeFocus());
  x.type("q");
  ASSERT_TRUE(displayTestRunUntil([&] { return !drawn->keys.empty(); }));
  EXPECT_EQ(drawn->keys, (std::vector<std::string>{"q"}));
  EXPECT_EQ(field->stringValue(), "set by the program");

  // On to the search field, where the arrows are offered to the owner.
  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return search->hasNativeFocus(); }));
  EXPECT_EQ(shown.window.firstResponder(), search.get());
  x.type("z");
  x.tap(XK_Down);
  x.tap(XK_Up);
  ASSERT_TRUE(displayTestRunUntil([&] { return commands.size() >= 2 && !searches.empty(); }));
  EXPECT_EQ(searches, (std::vector<std::string>{"z"}));
  EXPECT_EQ(commands, (std::vector<std::string>{"moveDown:", "moveUp:"}));
  EXPECT_TRUE(search->hasNativeFocus()) << "an arrow the owner declines stays in the field";

  // Shift-Tab goes back; the loop wraps from the first to the last.
  x.key(XK_Shift_L, true);
  x.tap(XK_Tab);
  x.key(XK_Shift_L, false);
  ASSERT_TRUE(displayTestRunUntil([&] { return shown.window.firstResponder() == drawn.get(); }));
  shown.window.makeFirstResponder(field.get());
  x.key(XK_Shift_L, true);
  x.tap(XK_Tab);
  x.key(XK_Shift_L, false);
  EXPECT_TRUE(displayTestRunUntil([&] { return search->hasNativeFocus(); }));

  // A click in a field gives it the focus, in the tree too.
  x.moveTo(field->widget(), 20, 10);
  x.button(1);
  EXPECT_TRUE(displayTestRunUntil([&] { return shown.window.firstResponder() == field.get() && field->hasNativeFocus(); }));
  windowBackendSetFactory({});
}

// The field's own undo, which the window's Undo asks of its responder,
// takes back what the user typed, and tells the owner as an edit does.
TEST(ControlDisplay, AFieldsUndoTakesBackWhatTheUserTyped) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
  windowBackendSetFactory(&gtkWindowBackendMake);
  Shown shown;
  auto field = std::make_shared<TextField>(makeRect(20, 160, 200, 24));
  EXPECT_FALSE(field->canUndo()) << "nothing to undo off screen";
  shown.window.contentView()->addSubview(field);
  std::vector<std::string> edits;
  field->onChange = [&](const std::string& text) { edits.push_back(text); };
  ASSERT_TRUE(shown.showWithKeys(x));
  ASSERT_TRUE(shown.window.makeFirstResponder(field.get()));
  ASSERT_TRUE(displayTestRunUntil([&] { return field->hasNativeFocus(); }));
  x.type("undo");
  ASSERT_TRUE(displayTestRunUntil([&] { return field->stringValue() == "undo"; }));
  ASSERT_TRUE(field->canUndo());
  field->undo();
  EXPECT_TRUE(displayTestRunUntil([&] { return field->stringValue() != "undo"; })) << "the typing stayed";
  EXPECT_EQ(edits.back(), field->stringValue());
  field->setEditable(false);
  EXPECT_FALSE(field->canUndo()) << "a field that cannot be edited has nothing to undo";
  windowBackendSetFactory({});
}

// GTK lets a field take the focus before it shows, and drops the keys that
// reach it then: it has the keyboard only once it shows.
TEST(ControlDisplay, AFieldFocusedBeforeItShowsHasTheKeyboardOnlyOnceItDoes) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
  windowBackendSetFactory(&gtkWindowBackendMake);

  Shown shown;
  auto field = std::make_shared<TextField>(makeRect(20, 160, 200, 24));
  field->setHidden(true);
  shown.window.contentView()->addSubview(field);
  ASSERT_TRUE(shown.showWithKeys(x));
  ASSERT_TRUE(shown.window.makeFirstResponder(field.get()));
  ASSERT_TRUE(displayTestRunUntil([&] { return field->hasNativeFocus(); }));
  displayTestRunFor(100);
  EXPECT_FALSE(field->hasKeyboard()) << "a hidden field has the focus but not the keys";

  field->setHidden(false);
  ASSERT_TRUE(displayTestRunUntil([&] { return field->hasKeyboard(); })) << "shown, it has the keys";
  x.type("ok");
  EXPECT_TRUE(displayTestRunUntil([&] { return field->stringValue() == "ok"; })) << field->stringValue();
  windowBackendSetFactory({});
}

TEST(ControlDisplay, ClicksReachButtonsPopUpsAndSlidersWhileTheProgramsValuesStaySilent) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
  windowBackendSetFactory(&gtkWindowBackendMake);

  Shown shown;
  std::vector<std::string> log;
  auto box = std::make_shared<CheckBox>("Box", makeRect(20, 160, 120, 24));
  box->onChange = [&](bool on) { log.push_back(on ? "box on" : "box off"); };
  auto toggle = std::make_shared<Switch>(makeRect(160, 160, 48, 24));
  toggle->onChange = [&](bool on) { log.push_back(on ? "switch on" : "switch off"); };
  auto button = std::make_shared<Button>("Press", makeRect(20, 120, 100, 24));
  button->onAction = [&] { log.push_back("pressed"); };
  auto popUp = std::make_shared<PopUpButton>(makeRect(20, 80, 160, 24));
  popUp->setItems({{"Automatic"}, PopUpButton::Item::separatorItem(), {"Native"}, {"Linear"}});
  popUp->setSelectedIndex(0);
  popUp->onSelect = [&](int i) { log.push_back("pop-up " + std::to_string(i)); };
  auto slider = std::make_shared<Slider>(makeRect(20, 40, 200, 24));
  slider->setRange(0, 100);
  slider->onChange = [&](double) { log.push_back("slider"); };
  auto segments = std::make_shared<SegmentedControl>(makeRect(230, 40, 60, 24));
  segments->setSegments({{"A"}, {"B"}});
  segments->onSelect = [&](int i) { log.push_back("segment " + std::to_string(i)); };
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{box, toggle, button, popUp, slider, segments})
    shown.window.contentView()->addSubview(view);
  ASSERT_TRUE(shown.show());
  x.focus(shown.root);
  ASSERT_TRUE(displayTestRunUntil([&] { return shown.window.isKeyWindow() && gtk_widget_get_width(box->widget()) > 0; }));

  // What the program sets reaches the widgets and no handler.
  box->setOn(true);
  toggle->setOn(true);
  popUp->setSelectedIndex(3);
  slider->setValue(70);
  segments->setSelectedIndex(1);
  displayTestRunFor(100);
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_TRUE(gtk_check_button_get_active(GTK_CHECK_BUTTON(box->widget())));
  EXPECT_TRUE(gtk_switch_get_active(GTK_SWITCH(toggle->widget())));
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(slider->widget())), 70);
  EXPECT_STREQ(gtk_menu_button_get_label(GTK_MENU_BUTTON(popUp->widget())), "Linear");

  Responder* const focused = shown.window.firstResponder();
  const auto click = [&](GtkWidget* widget, double x0, double y0) {
    x.moveTo(widget, x0, y0);
    x.button(1);
  };
  click(box->widget(), 8, 12);
  click(toggle->widget(), 12, 12);
  click(button->widget(), 30, 12);
  ASSERT_TRUE(displayTestRunUntil([&] { return log.size() >= 3; }));
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"box off", "pressed", "switch off"}));
  EXPECT_FALSE(box->isOn());
  // GTK gives some of them the focus on a click, and the tree follows.
  const auto* first = dynamic_cast<Control*>(shown.window.firstResponder());
  EXPECT_TRUE(first == focused || (first != nullptr && first->hasNativeFocus()));

  // The pop-up's menu, by the keyboard once it is open.
  log.clear();
  click(popUp->widget(), 40, 12);
  displayTestRunFor(300);
  x.tap(XK_Up);
  x.tap(XK_Up);
  x.tap(XK_Return);
  ASSERT_TRUE(displayTestRunUntil([&] { return !log.empty(); }));
  EXPECT_EQ(popUp->selectedIndex(), 2) << log.front();
  EXPECT_STREQ(gtk_menu_button_get_label(GTK_MENU_BUTTON(popUp->widget())), "Native");

  // A click on the slider's track moves it there.
  log.clear();
  click(slider->widget(), 20, 12);
  ASSERT_TRUE(displayTestRunUntil([&] { return !log.empty(); }));
  EXPECT_LT(slider->value(), 30);
  windowBackendSetFactory({});
}

// Tab brings the keyboard to a segmented control's chosen segment, the
// arrows move it to the others and Space chooses the one it is on.
TEST(ControlDisplay, TheKeyboardReachesASegmentedControlAndChoosesASegment) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
  windowBackendSetFactory(&gtkWindowBackendMake);

  Shown shown;
  auto field = std::make_shared<TextField>(makeRect(20, 160, 200, 24));
  auto segments = std::make_shared<SegmentedControl>(makeRect(20, 100, 180, 24));
  segments->setSegments({{"A"}, {"B"}, {"C"}});
  segments->setSelectedIndex(1);
  std::vector<int> chosen;
  segments->onSelect = [&](int i) { chosen.push_back(i); };
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{field, segments})
    shown.window.contentView()->addSubview(view);
  ASSERT_TRUE(shown.showWithKeys(x));
  ASSERT_TRUE(shown.window.makeFirstResponder(field.get()));
  ASSERT_TRUE(displayTestRunUntil([&] { return field->hasNativeFocus(); }));

  const auto focusedLabel = [&]() -> std::string {
    GtkWidget* focus = gtk_root_get_focus(gtk_widget_get_root(segments->widget()));
    if (focus == nullptr || !GTK_IS_BUTTON(focus)) return {};
    const char* label = gtk_button_get_label(GTK_BUTTON(focus));
    return label != nullptr ? label : "";
  };
  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return shown.window.firstResponder() == segments.get(); }));
  EXPECT_TRUE(displayTestRunUntil([&] { return focusedLabel() == "B"; })) << "the keyboard is on " << focusedLabel();
  x.tap(XK_Right);
  EXPECT_TRUE(displayTestRunUntil([&] { return focusedLabel() == "C"; })) << "the keyboard is on " << focusedLabel();
  x.tap(XK_space);
  ASSERT_TRUE(displayTestRunUntil([&] { return !chosen.empty(); }));
  EXPECT_EQ(chosen, std::vector<int>{2});
  x.tap(XK_Left);
  x.tap(XK_Left);
  EXPECT_TRUE(displayTestRunUntil([&] { return focusedLabel() == "A"; })) << "the keyboard is on " << focusedLabel();
  x.tap(XK_Return);
  ASSERT_TRUE(displayTestRunUntil([&] { return chosen.size() == 2; }));
  EXPECT_EQ(chosen.back(), 0);
  EXPECT_EQ(segments->selectedIndex(), 0);

  // Tab goes on from the control as a whole, Shift-Tab back to the field.
  x.key(XK_Shift_L, true);
  x.tap(XK_Tab);
  x.key(XK_Shift_L, false);
  EXPECT_TRUE(displayTestRunUntil([&] { return field->hasNativeFocus(); }));
  windowBackendSetFactory({});
}

// Tab brings the keyboard into each control made of several buttons: a
// stepper, whose Up and Down arrows step it and whose Space presses the
// button the keyboard is on, a radio group and a colour well.
TEST(ControlDisplay, TabReachesTheControlsOfSeveralButtonsAndASteppersArrowsStepIt) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  XInput x;
  if (!XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
  windowBackendSetFactory(&gtkWindowBackendMake);

  Shown shown;
  auto field = std::make_shared<TextField>(makeRect(20, 160, 200, 24));
  auto stepper = std::make_shared<Stepper>(makeRect(20, 100, 60, 24));
  std::vector<std::string> steps;
  stepper->onIncrement = [&] { steps.push_back("up"); };
  stepper->onDecrement = [&] { steps.push_back("down"); };
  auto well = std::make_shared<ColorWell>(makeRect(20, 40, 60, 24));
  auto radios = std::make_shared<RadioGroup>(makeRect(120, 40, 100, 60));
  radios->setTitles({"One", "Two"});
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{field, stepper, well, radios})
    shown.window.contentView()->addSubview(view);
  ASSERT_TRUE(shown.showWithKeys(x));
  ASSERT_TRUE(shown.window.makeFirstResponder(field.get()));
  ASSERT_TRUE(displayTestRunUntil([&] { return field->hasNativeFocus(); }));

  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return shown.window.firstResponder() == stepper.get(); }));
  EXPECT_TRUE(displayTestRunUntil([&] { return stepper->hasNativeFocus(); })) << "the keyboard went nowhere";
  x.tap(XK_Up);
  x.tap(XK_Up);
  x.tap(XK_Down);
  x.tap(XK_space);
  ASSERT_TRUE(displayTestRunUntil([&] { return steps.size() >= 4; }));
  EXPECT_EQ(steps, (std::vector<std::string>{"up", "up", "down", "up"}));
  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return shown.window.firstResponder() == radios.get(); }));
  EXPECT_TRUE(displayTestRunUntil([&] { return radios->hasNativeFocus(); })) << "the keyboard went nowhere";
  x.tap(XK_Tab);
  ASSERT_TRUE(displayTestRunUntil([&] { return shown.window.firstResponder() == well.get(); }));
  EXPECT_TRUE(displayTestRunUntil([&] { return well->hasNativeFocus(); })) << "the keyboard went nowhere";
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
