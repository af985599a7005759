/*
 * Exercises the recorder inside a real window next to a second focusable view, so that focus
 * changes go through the window's own responder handling. The adapter's callbacks append "on",
 * "off", "record …" or "invalid" to `log`, and the tests check both the entries and, where it
 * matters, their order. `start` begins a recording and empties the log, so what follows belongs to
 * the end of that recording.
 */
#include "OrvaneApp/settings/panes/ShortcutRecorderButton.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using platform::EventType;
using platform::kModifierCapsLock;
using platform::kModifierCommand;
using platform::kModifierControl;
using platform::kModifierShift;

constexpr uint16_t kEscape = 9;
constexpr uint16_t kF5 = 71;
constexpr uint16_t kKeyK = 45;
constexpr uint16_t kKeyQ = 24;

// Both character fields get the same text, so a test that sets Shift must still pass the unshifted
// letter it expects in the chord.
platform::Event key(uint16_t code, std::string text, uint32_t flags = 0,
                    EventType type = EventType::keyDown) {
  platform::Event event;
  event.type = type;
  event.key.keyCode = code;
  event.key.characters = text;
  event.key.charactersIgnoringModifiers = text;
  event.key.modifierFlags = flags;
  return event;
}

class FocusView : public platform::View {
 public:
  using View::View;
  // Lets the window give this view the focus, so there is something for the recorder to take it
  // from and return it to.
  bool acceptsFirstResponder() const override { return true; }
};

// A window holding a recorder beside another focusable view, with what
// the recorder told its owner.
struct ShortcutRecorderButtonTest : ::testing::Test {
  platform::Window window{{{0, 0}, {400, 300}}};
  std::shared_ptr<FocusView> field = std::make_shared<FocusView>(platform::Rect{{10, 10}, {100, 24}});
  std::shared_ptr<ShortcutRecorderButton> button;
  std::vector<std::string> log;

  ShortcutRecorderButtonTest() {
    window.setContentView(std::make_shared<platform::View>(platform::Rect{{0, 0}, {400, 300}}));
    window.contentView()->addSubview(field);
    // The adapter is local to the constructor; `makeView` copies its callbacks into the button,
    // which keeps them working afterwards.
    ShortcutRecorder adapter{
        "⌘K", ShortcutAction::splitDown,
        [this](const ShortcutChord& chord) { log.push_back("record " + chord.encoded()); },
        [this] { log.push_back("invalid"); }, [this](bool on) { log.push_back(on ? "on" : "off"); }};
    button = adapter.makeView();
    button->setFrame({{200, 10}, {126, 24}});
    window.contentView()->addSubview(button);
    // The field holds the focus before each test, which makes it the responder that a recording
    // should restore.
    window.makeFirstResponder(field.get());
  }

  void start() {
    button->beginRecording();
    log.clear();
  }
};

TEST_F(ShortcutRecorderButtonTest, EscapeCancelsAndGivesFocusBack) {
  button->beginRecording();
  EXPECT_TRUE(button->recording());
  EXPECT_EQ(button->title(), "Type keys…");
  EXPECT_EQ(window.firstResponder(), button.get());
  EXPECT_EQ(log, std::vector<std::string>{"on"});
  log.clear();

  EXPECT_TRUE(button->record(key(kEscape, "\x1b")));
  EXPECT_FALSE(button->recording());
  EXPECT_EQ(button->title(), "⌘K");
  EXPECT_EQ(window.firstResponder(), field.get());
  // Handing focus back reports the end a second time; no chord, no
  // invalid key.
  for (const auto& entry : log) EXPECT_EQ(entry, "off");
  EXPECT_FALSE(log.empty());

  start();
  // Caps Lock lies outside the chord's modifier mask, so this still counts as plain Escape and
  // yields no chord.
  EXPECT_TRUE(button->record(key(kEscape, "\x1b", kModifierCapsLock)));
  EXPECT_FALSE(button->recording());
  for (const auto& entry : log) EXPECT_EQ(entry, "off");
}

TEST_F(ShortcutRecorderButtonTest, KeysWithModifiersBecomeChords) {
  struct Case {
    platform::Event event;
    std::string outcome;
  };
  // Escape with one modifier is a chord, while plain Escape would cancel. A bare "k" is still
  // reported, encoded as "+k" with nothing before the plus, whereas a key without text and the
  // letter "é" give no chord at all.
  for (const auto& c : std::vector<Case>{
           {key(kEscape, "\x1b", kModifierCommand), "record cmd+escape"},
           {key(kEscape, "\x1b", kModifierShift), "record shift+escape"},
           {key(kEscape, "\x1b", kModifierControl), "record ctrl+escape"},
           {key(kKeyK, "k", kModifierCommand | kModifierShift), "record shift+cmd+k"},
           // The recorder does not judge: the owner refuses these.
           {key(kKeyQ, "q", kModifierCommand), "record cmd+q"},
           {key(kKeyK, "k"), "record +k"},
           {key(kF5, ""), "invalid"},
           {key(38, "é"), "invalid"},
       }) {
    start();
    EXPECT_TRUE(button->record(c.event));
    EXPECT_FALSE(button->recording());
    EXPECT_EQ(window.firstResponder(), field.get());
    ASSERT_FALSE(log.empty());
    // `record` finishes before it calls the owner, so "off" has to come first. It may appear twice
    // because of the returning focus, which is why the outcome is counted and the log is not
    // compared whole.
    EXPECT_EQ(log[0], "off") << "the owner sees a recorder at rest";
    EXPECT_EQ(std::count(log.begin(), log.end(), c.outcome), 1) << c.outcome;
  }
}

TEST_F(ShortcutRecorderButtonTest, OnlyKeyDownsEndRecording) {
  start();
  // A modifier pressed on the way to a chord arrives as `flagsChanged`; consuming it would end the
  // recording before the actual key.
  EXPECT_FALSE(button->record(key(50, "", kModifierShift, EventType::flagsChanged)));
  EXPECT_FALSE(button->record(key(kKeyK, "k", 0, EventType::keyUp)));
  platform::Event click;
  click.type = EventType::leftMouseDown;
  EXPECT_FALSE(button->record(click));
  EXPECT_TRUE(button->recording());
  EXPECT_TRUE(log.empty());

  EXPECT_TRUE(button->record(key(kKeyK, "k", kModifierCommand)));
  // The first key down ended the recording, so the same event is now left for others to handle.
  EXPECT_FALSE(button->record(key(kKeyK, "k", kModifierCommand))) << "at rest nothing is consumed";
}

TEST_F(ShortcutRecorderButtonTest, TheWindowOffersKeysToARecordingFirstResponder) {
  // The field has the focus here and is no recorder, so the offer is declined.
  EXPECT_FALSE(ShortcutRecorderButton::offer(window, key(kKeyQ, "q", kModifierCommand)));
  start();
  EXPECT_TRUE(ShortcutRecorderButton::offer(window, key(kKeyQ, "q", kModifierCommand)));
  EXPECT_EQ(std::count(log.begin(), log.end(), "record cmd+q"), 1);

  // Through the window's routing too: keys reach the focused recorder.
  start();
  // The window gets a bare key event, which the button wraps as a key down before recording. The
  // count of one shows that the routing does not deliver the chord twice.
  window.sendKeyDown(key(kKeyK, "k", kModifierCommand).key);
  EXPECT_EQ(std::count(log.begin(), log.end(), "record cmd+k"), 1);
}

TEST_F(ShortcutRecorderButtonTest, LosingFocusCancelsWithoutAChord) {
  start();
  window.makeFirstResponder(field.get());
  EXPECT_FALSE(button->recording());
  EXPECT_EQ(button->title(), "⌘K");
  // Exactly one "off": the resign ends the recording directly, without `finish`, so no second
  // focus change follows.
  EXPECT_EQ(log, std::vector<std::string>{"off"});
}

TEST_F(ShortcutRecorderButtonTest, AGoneResponderLeavesTheWindowFirst) {
  start();
  field->removeFromSuperview();
  // This drops the last strong reference, so the button's weak pointer expires and locking it
  // gives null, which the window takes as itself.
  field.reset();
  button->record(key(kEscape, "\x1b"));
  EXPECT_EQ(window.firstResponder(), &window);
}

TEST_F(ShortcutRecorderButtonTest, ClicksAndSpaceStartRecording) {
  button->performClick();
  EXPECT_TRUE(button->recording());
  // If this click restarted the recording, the button would be its own previous responder and
  // Escape would leave the focus on it instead of the field.
  button->performClick();
  button->record(key(kEscape, "\x1b"));
  EXPECT_EQ(window.firstResponder(), field.get()) << "a second click does not restart it";

  // The button is focused but idle, so Space is not recorded and reaches the branch of `keyDown`
  // that starts recording.
  window.makeFirstResponder(button.get());
  window.sendKeyDown(key(65, " ").key);
  EXPECT_TRUE(button->recording());
}

TEST_F(ShortcutRecorderButtonTest, AdapterUpdatesKeepTheRecordingTitle) {
  // The empty callbacks replace the fixture's, so this test also records with no owner listening;
  // the button checks each one before calling it.
  ShortcutRecorder adapter{"+", ShortcutAction::find, {}, {}, {}};
  adapter.updateView(*button);
  EXPECT_EQ(button->title(), "+");
  EXPECT_EQ(button->identifier(), "recorder-" + std::string(shortcutActionRawValue(ShortcutAction::find)));
  EXPECT_EQ(button->accessibilityLabel(),
            "Record shortcut for " + std::string(shortcutActionTitle(ShortcutAction::find)));
  EXPECT_EQ(button->toolTip(), "Click, then press a shortcut. Escape cancels.");
  button->beginRecording();
  // A recorder resting as "+" shows the short recording title instead of "Type keys…".
  EXPECT_EQ(button->title(), "…");

  adapter.title = "⌘F";
  adapter.updateView(*button);
  // The update only stores the new resting title; the button shows "⌘F" once Escape ends the
  // recording.
  EXPECT_EQ(button->title(), "…");
  button->record(key(kEscape, "\x1b"));
  EXPECT_EQ(button->title(), "⌘F");

  EXPECT_EQ(ShortcutRecorder::sizeThatFits(std::nullopt, std::nullopt), (platform::Size{126, 24}));
  EXPECT_EQ(ShortcutRecorder::sizeThatFits(30, std::nullopt), (platform::Size{30, 24}));
}

}  // namespace
}  // namespace orvane
