// The controls without a display: the user's changes report once, the
// program's never, and what a control refuses (a separator, a value out
// of range, a disabled control) changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/appkit/Button.h"
#include "platform/appkit/FilePanel.h"
#include "platform/appkit/Label.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/ValueControls.h"
#include "platform/appkit/Window.h"

namespace orvane::platform {
namespace {

TEST(TextField, TheUsersEditsReportOnceEachAndTheProgramsNever) {
  TextField field;
  std::vector<std::string> reports;
  field.onChange = [&](const std::string& text) { reports.push_back(text); };
  field.setStringValue("set");
  // The field compares the widget's text with its own value, so an echo of "set" reports nothing,
  // while "seta" and then the empty text each differ and report once.
  field.textDidChange("set");  // what the widget says after the program's text: no edit
  field.textDidChange("seta");
  field.textDidChange("");
  EXPECT_EQ(reports, (std::vector<std::string>{"seta", ""}));
  EXPECT_EQ(field.stringValue(), "");
}

TEST(TextField, CommandsGoToTheOwnerFirstThenToTheFieldsOwnMeaning) {
  std::vector<std::string> asked;
  int actions = 0;
  const auto wire = [&](TextField& field) {
    field.onCommand = [&](std::string_view selector) {
      asked.emplace_back(selector);
      // The owner claims only this command; for the others its false lets the field apply its own
      // meaning.
      return selector == "moveDown:";
    };
    field.onAction = [&] { ++actions; };
  };
  TextField plain;
  wire(plain);
  EXPECT_TRUE(plain.doCommand("moveDown:"));
  EXPECT_FALSE(plain.doCommand("moveUp:"));
  EXPECT_TRUE(plain.doCommand("insertNewline:")) << "Return is the field's action";
  EXPECT_EQ(actions, 1);
  plain.setStringValue("text");
  EXPECT_FALSE(plain.doCommand("cancelOperation:")) << "Escape leaves a plain field alone";
  EXPECT_EQ(plain.stringValue(), "text");

  SearchField search;
  wire(search);
  std::vector<std::string> reports;
  search.onChange = [&](const std::string& text) { reports.push_back(text); };
  search.setStringValue("query");
  EXPECT_TRUE(search.doCommand("cancelOperation:")) << "Escape empties a search field";
  EXPECT_EQ(reports, (std::vector<std::string>{""})) << "as the user's edit";
  EXPECT_FALSE(search.doCommand("cancelOperation:")) << "an empty one has nothing to clear";
  // The owner is asked even for commands the field handles itself: one cancelOperation: comes from
  // the plain field and two from the search field, including the one that found it empty.
  EXPECT_EQ(asked, (std::vector<std::string>{"moveDown:", "moveUp:", "insertNewline:", "cancelOperation:",
                                             "cancelOperation:", "cancelOperation:"}));
}

TEST(Controls, ValueControlsReportTheUsersChoicesAndRefuseWhatTheyCannotShow) {
  std::vector<std::string> log;
  CheckBox box("Box");
  box.onChange = [&](bool on) { log.push_back(on ? "box on" : "box off"); };
  // The program's change is silent, and the user's toggle to true repeats the value already held.
  // Only the toggle to false is logged.
  box.setOn(true);
  box.userDidToggle(true);
  box.userDidToggle(false);

  RadioGroup radio;
  radio.setTitles({"a", "b"});
  radio.onSelect = [&](int i) { log.push_back("radio " + std::to_string(i)); };
  radio.setSelectedIndex(1);
  // Index 1 is selected already and 5 lies beyond the two titles, so only 0 reports.
  radio.userDidSelect(1);
  radio.userDidSelect(0);
  radio.userDidSelect(5);

  PopUpButton popUp;
  // Indices count every row: 0 is "Automatic", 1 the separator, 2 the "Off" row that refuses a
  // choice, 3 "On". The choices of 1 and 2 below therefore leave no trace in the log.
  popUp.setItems({{"Automatic"}, PopUpButton::Item::separatorItem(), {"Off", false, false}, {"On"}});
  popUp.onSelect = [&](int i) { log.push_back("pop-up " + std::to_string(i)); };
  popUp.setSelectedIndex(1);
  EXPECT_EQ(popUp.selectedIndex(), -1) << "a separator is never selected";
  popUp.setSelectedIndex(3);
  popUp.userDidSelect(1);
  popUp.userDidSelect(2);
  popUp.userDidSelect(3);  // choosing the selected item again is still a choice
  popUp.userDidSelect(0);
  EXPECT_EQ(popUp.selectedTitle(), "Automatic");

  Slider slider;
  slider.setRange(0, 100, 1);
  slider.onChange = [&](double v) { log.push_back("slider " + std::to_string(int(v))); };
  // Clamped to the top of the range without a report. The user's -3 further down is clamped to 0
  // as well, but does report, as the value moves from 40.
  slider.setValue(250);
  EXPECT_EQ(slider.value(), 100);
  slider.userDidSlide(40);
  slider.userDidSlide(-3);
  Slider stepped;
  stepped.setRange(0, 100, 5);
  stepped.onChange = [&](double v) { log.push_back("stepped " + std::to_string(int(v))); };
  // Rounded to the nearest multiple of 5: 37.3 / 5 is 7.46, which gives 7 steps or 35. 36 lands on
  // 35 again and is no change; 99 / 5 is 19.8, which gives 20 steps or 100.
  stepped.userDidSlide(37.3);
  stepped.userDidSlide(36);  // still the step of 35
  stepped.userDidSlide(99);

  SegmentedControl segments;
  segments.setSegments({{"A"}, {"B"}});
  segments.onSelect = [&](int i) { log.push_back("segment " + std::to_string(i)); };
  segments.setSelectedIndex(0);
  segments.userDidSelect(1);

  ColorWell well;
  well.onChange = [&](ColorWell::RGB c) { log.push_back("color " + std::to_string(int(c.red * 10))); };
  well.setColor({0.1, 0.2, 0.3});
  // Picking the colour already shown is no change; the next pick differs in red alone and logs 0.9
  // * 10 as 9.
  well.userDidPick({0.1, 0.2, 0.3});
  well.userDidPick({0.9, 0.2, 0.3});

  Stepper stepper;
  stepper.onIncrement = [&] { log.push_back("up"); };
  stepper.onDecrement = [&] { log.push_back("down"); };
  stepper.userDidStep(true);
  // The same stepper logs "up" while enabled and nothing for the step down afterwards.
  stepper.setEnabled(false);
  stepper.userDidStep(false);

  Switch toggle;
  toggle.setEnabled(false);
  toggle.onChange = [&](bool) { log.push_back("switch"); };
  toggle.userDidToggle(true);
  EXPECT_FALSE(toggle.isOn()) << "a disabled control takes no change";

  // All the controls write to one log, so this checks the order and the absence of extra reports
  // as well as the reports themselves.
  EXPECT_EQ(log, (std::vector<std::string>{"box off", "radio 0", "pop-up 3", "pop-up 0", "slider 40", "slider 0",
                                           "stepped 35", "stepped 100", "segment 1", "color 9", "up"}));
}

TEST(Controls, AComboBoxTellsAPickFromTyping) {
  ComboBox box;
  box.setItems({"Menlo", "Monaco"});
  std::vector<std::string> log;
  box.onTextChange = [&](const std::string& text) { log.push_back("typed " + text); };
  box.onSelect = [&](int i) { log.push_back("picked " + std::to_string(i)); };
  // A pick fills in the text "Monaco" too, yet reports through onSelect alone; were onTextChange
  // also run, the log would hold a "typed Monaco".
  box.userDidSelect(1);
  EXPECT_EQ(box.stringValue(), "Monaco");
  EXPECT_EQ(box.indexOfSelectedItem(), 1);
  box.textDidChange("Monac");
  EXPECT_EQ(box.indexOfSelectedItem(), -1) << "typing ends the pick";
  box.setStringValue("JetBrains Mono");
  EXPECT_EQ(log, (std::vector<std::string>{"picked 1", "typed Monac"}));
  // Two items have the indices 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(box.item(2), std::nullopt);
}

TEST(Controls, ALabelWrapsOntoMoreLinesWhenNarrower) {
  Label label("Changes save and apply automatically, in every terminal at once.");
  label.setWraps(true);
  // The height of 1e9 leaves the width as the only limit. At 2000 the sentence fits on one line,
  // which makes this height the measure for the other two.
  const Size wide = label.sizeThatFits({2000, 1e9});
  const Size narrow = label.sizeThatFits({120, 1e9});
  EXPECT_GT(wide.height, 0);
  EXPECT_LE(narrow.width, 120);
  // More than twice the height of one line means that the text took at least three lines, not just
  // a second one.
  EXPECT_GT(narrow.height, wide.height * 2);
  label.setWraps(false);
  EXPECT_EQ(label.sizeThatFits({120, 1e9}).height, wide.height) << "one line, truncated";
}

TEST(Controls, AControlWithoutItsWidgetLeavesKeysToTheResponderChain) {
  Window window(makeRect(0, 0, 200, 100));
  auto field = std::make_shared<TextField>(makeRect(0, 0, 100, 22));
  window.contentView()->addSubview(field);
  // The window is never shown, so the field has no widget: it becomes first responder all the
  // same, and passesKeyToNativeWidget answers false for the key below.
  ASSERT_TRUE(window.makeFirstResponder(field.get()));
  KeyEvent key;
  key.keyCode = 38;
  key.characters = "a";
  EXPECT_TRUE(window.sendKeyDown(key)) << "no native widget to leave it to";
}

TEST(FilePanel, APresenterAnswersAndASavedNameGetsItsExtension) {
  std::vector<std::string> shown;
  filePanelSetPresenter({[&](const OpenPanelOptions& o, OpenPanelCompletion done) {
                           shown.push_back("open " + o.message);
                           // The answer comes before runOpenPanel returns, which lets the test
                           // read the results straight after the calls.
                           done(std::vector<std::filesystem::path>{"/chosen/a.orvane"});
                         },
                         [&](const SavePanelOptions& o, SavePanelCompletion done) {
                           shown.push_back("save " + o.nameFieldStringValue);
                           done(std::nullopt);
                         }});
  std::optional<std::vector<std::filesystem::path>> opened;
  runOpenPanel(nullptr, {.message = "Choose"}, [&](const auto& chosen) { opened = chosen; });
  bool cancelled = false;
  // An empty optional is how a cancelled panel answers.
  runSavePanel(nullptr, {.nameFieldStringValue = "Settings.orvane"}, [&](const auto& chosen) { cancelled = !chosen; });
  // The presenter holds a reference to the local list above, so it is taken out before the test
  // ends.
  filePanelSetPresenter({});
  EXPECT_EQ(shown, (std::vector<std::string>{"open Choose", "save Settings.orvane"}));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->front(), "/chosen/a.orvane");
  EXPECT_TRUE(cancelled);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvane-file-panel-test";
  std::filesystem::create_directories(folder);
  // A real file is needed, as the "taken" case depends on the longer name being found on disk.
  std::ofstream(folder / "taken.orvane") << "x";
  struct Case {
    std::string chosen;
    std::string saved;
  } cases[] = {
      {"theme", "theme.orvane"},
      {"theme.orvane", "theme.orvane"},
      {"theme.conf", "theme.conf.orvane"},
      {"taken", "taken"},  // the longer name exists: the name as typed, which the desktop confirmed
  };
  // The extension is appended, never swapped: "theme.conf" keeps its own ending and becomes
  // "theme.conf.orvane", while a name that already ends in .orvane stays as it is.
  for (const Case& c : cases) {
    EXPECT_EQ(savePanelNameWithExtension(folder / c.chosen, {"orvane"}), folder / c.saved) << c.chosen;
  }
  // With no extensions to choose from, the name is left untouched.
  EXPECT_EQ(savePanelNameWithExtension(folder / "any", {}), folder / "any");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orvane::platform
