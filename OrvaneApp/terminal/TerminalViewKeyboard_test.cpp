// Keys, modifier changes, key equivalents and the input method into a real
// surface, seen as the key records the view hands the engine.
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using platform::KeyEvent;
using testing::Call;
using testing::CallRecorder;
using testing::key;
using testing::ViewFixture;

// Feeds key events to a TerminalView with a live surface and checks the records that reach the
// engine. KeyFixture joins the pieces: a host, an input method with one dead key, and a window
// whose first responder is the view. A CallRecorder made after the fixture sees the calls from
// then on, and is cleared between the steps of a test so that each count covers one step. The
// input method calls back into the view during keyDown, which is how composed text ends up in a
// key's own record.
constexpr uint16_t kKeyboardKeyC = 54;
constexpr uint16_t kKeyE = 26;
constexpr uint16_t kKeyX = 53;
constexpr uint16_t kKeyApostrophe = 48;
constexpr uint16_t kKeyRight = 114;
constexpr uint16_t kKeyBackspace = 22;
constexpr uint16_t kKeyComma = 59;

// A dead acute on the apostrophe key, as an international layout has it.
struct DeadKeyMethod : platform::InputMethod {
  bool pending = false;
  void interpretKeyEvent(const KeyEvent& event, platform::TextInputClient& client) override {
    if (event.keyCode == kKeyApostrophe) {
      // The accent is two bytes of UTF-8 but one UTF-16 unit, so {1, 0} puts the caret just after
      // it.
      client.setMarkedText("\xc2\xb4", {1, 0});
      pending = true;
      return;
    }
    if (pending) {
      pending = false;
      // An e joins the accent; any other key commits the accent followed by its own characters.
      // The call arrives while keyDown is collecting text, so it travels with the key.
      client.insertText(event.characters == "e" ? "\xc3\xa9" : "\xc2\xb4" + event.characters);
      return;
    }
    InputMethod::interpretKeyEvent(event, client);
  }
  // A US layout's comma key: "<" with Shift, "," with nothing held.
  std::string charactersFor(const KeyEvent& event, uint32_t modifierFlags) const override {
    // Only the flags passed in count, not those of the event: asked with 0, the key gives a comma
    // even while Shift is held.
    if (event.keyCode == kKeyComma) return (modifierFlags & platform::kModifierShift) != 0 ? "<" : ",";
    return InputMethod::charactersFor(event, modifierFlags);
  }
};

struct RecordingHost : TerminalViewHost {
  void closeTerminal(TerminalView&) override {}
  std::optional<bool> validateCommand(const TerminalView&, std::string_view) override { return std::nullopt; }
  bool performCommand(TerminalView&, std::string_view) override { return false; }
};

// Made before the view, which takes the host at creation.
struct HostHolder {
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

// HostHolder has to stay the first base: bases are built in the order listed, and the lambda given
// to ViewFixture reads host while the view is being made.
struct KeyFixture : HostHolder, ViewFixture {
  DeadKeyMethod method;
  KeyFixture()
      : ViewFixture("sleep 600", [this](TerminalView::Options& o) { o.host = host; }) {
    // The method is a member, built after both bases, so it can be installed only here in the
    // body.
    environment->method = &method;
    enter();
    window->makeFirstResponder(view.get());
  }
};

std::vector<Call> keys(const CallRecorder& r) { return r.named("key"); }

TEST(TerminalViewKeyboard, KeyDownsCarryTheirTextModsAndAction) {
  // In the expected masks 0x1 is Shift, 0x2 Control and 0x40 the right-hand Shift, so right Shift
  // reads 0x41. Control is never among the consumed modifiers, which is why control-c has mods 0x2
  // and consumed 0. The arrow's text is U+F703, inside the private range F700 to F8FF that is not
  // passed on as text.
  struct Case {
    const char* name;
    KeyEvent event;
    std::optional<std::string> text;
    uint32_t mods;
    uint32_t consumed;
    uint32_t action;
  } cases[] = {
      {"letter", key(kKeyE, "e", "e"), "e", 0, 0, PLINKET_INPUT_ACTION_PRESS},
      {"shifted", key(kKeyE, "E", "e", platform::kModifierShift), "E", 0x1, 0x1, PLINKET_INPUT_ACTION_PRESS},
      {"control-c offers the letter", key(kKeyboardKeyC, "\x03", "c", platform::kModifierControl), "c", 0x2, 0,
       PLINKET_INPUT_ACTION_PRESS},
      {"arrow keys type no text", key(kKeyRight, "\xef\x9c\x83", "\xef\x9c\x83"), std::nullopt, 0, 0,
       PLINKET_INPUT_ACTION_PRESS},
      {"delete is no text", key(kKeyBackspace, "\x7f", "\x7f"), std::nullopt, 0, 0, PLINKET_INPUT_ACTION_PRESS},
      {"right shift", key(kKeyE, "E", "e", platform::kModifierShift | kDeviceRightShift), "E", 0x41, 0x41,
       PLINKET_INPUT_ACTION_PRESS},
  };
  for (Case& c : cases) {
    // A new fixture for each case, so no key held down or composition left over from one reaches
    // the next.
    KeyFixture f;
    CallRecorder r;
    f.view->keyDown(c.event);
    // The same key again as a repeat: only the action of the second record should differ.
    c.event.isRepeat = true;
    f.view->keyDown(c.event);
    const auto all = keys(r);
    ASSERT_EQ(all.size(), 2u) << c.name;
    const Call& k = all[0];
    // keyHadText tells a record without text from one whose text is empty.
    EXPECT_EQ(k.keyHadText ? std::optional(k.text) : std::nullopt, c.text) << c.name;
    EXPECT_EQ(k.key.mods, c.mods) << c.name;
    EXPECT_EQ(k.key.consumed_mods, c.consumed) << c.name;
    EXPECT_EQ(k.key.action, c.action) << c.name;
    EXPECT_EQ(k.key.keycode, c.event.keyCode) << c.name;
    EXPECT_FALSE(k.key.composing) << c.name;
    EXPECT_EQ(all[1].key.action, PLINKET_INPUT_ACTION_REPEAT) << c.name;
  }
}

// The unshifted codepoint is the key with no modifier at all, which the
// engine's bindings name: Ctrl+Shift+comma is ",", not "<".
TEST(TerminalViewKeyboard, TheUnshiftedCodepointIsTheKeyWithNoModifiers) {
  KeyFixture f;
  CallRecorder r;
  f.view->keyDown(key(kKeyComma, "<", "<", platform::kModifierControl | platform::kModifierShift));
  const auto k = keys(r);
  ASSERT_EQ(k.size(), 1u);
  // The view asks the input method for the key with flags 0 and gets the comma. As an ASCII
  // codepoint it is sent on without the search for a Latin letter in another layout.
  EXPECT_EQ(k[0].key.unshifted_codepoint, uint32_t(','));
}

TEST(TerminalViewKeyboard, ADeadKeyComposesAndTheNextKeyCommits) {
  KeyFixture f;
  CallRecorder r;
  // Typing with nothing composed has no composition to clear.
  f.view->keyDown(key(kKeyX, "x", "x"));
  // Outside a keyDown there is no key to carry the text, so it goes out as a text call; the clear
  // below keeps it out of the later counts.
  f.view->insertText("typed");
  EXPECT_EQ(r.count("preedit"), 0u);
  r.clear();
  f.view->keyDown(key(kKeyApostrophe, "", "'"));
  EXPECT_TRUE(f.view->hasMarkedText());
  // The length is counted in UTF-16 units: 1 for the accent, not its 2 bytes.
  EXPECT_EQ(f.view->markedRange(), (platform::TextRange{0, 1}));
  f.view->keyDown(key(kKeyE, "e", "e"));
  EXPECT_FALSE(f.view->hasMarkedText());
  EXPECT_EQ(f.view->markedRange().location, platform::kTextNotFound);

  const auto k = keys(r);
  ASSERT_EQ(k.size(), 2u);
  // The dead key is still reported, flagged as composing and without text, so the engine knows of
  // the press but types nothing.
  EXPECT_TRUE(k[0].key.composing);
  EXPECT_FALSE(k[0].keyHadText);
  EXPECT_FALSE(k[1].key.composing);
  EXPECT_EQ(k[1].text, "\xc3\xa9");
  // The text is the composed letter, while the codepoint stays that of the key itself, which
  // bindings go by.
  EXPECT_EQ(k[1].key.unshifted_codepoint, uint32_t('e'));
  const auto preedits = r.named("preedit");
  // Only the first and last preedit matter: the accent shown, then its removal.
  ASSERT_GE(preedits.size(), 2u);
  EXPECT_EQ(preedits.front().text, "\xc2\xb4");
  EXPECT_EQ(preedits.back().text, "") << "the commit clears the preedit";
  EXPECT_EQ(r.count("text"), 0u) << "text of a key goes with its record";

  // Text that comes by itself goes to the program directly.
  f.view->insertText("dictated");
  ASSERT_EQ(r.count("text"), 1u);
  EXPECT_EQ(r.named("text")[0].text, "dictated");
}

TEST(TerminalViewKeyboard, ModifierKeysPressAndReleaseBySide) {
  KeyFixture f;
  CallRecorder r;
  f.view->flagsChanged(key(kKeyRightShift, "", "", platform::kModifierShift | kDeviceRightShift));
  f.view->flagsChanged(key(kKeyRightShift, "", "", 0));
  // Left shift released while right is still down is a release of left.
  f.view->flagsChanged(key(kKeyLeftShift, "", "", platform::kModifierShift | kDeviceRightShift));
  f.view->flagsChanged(key(kKeyCapsLock, "", "", platform::kModifierCapsLock));
  f.view->flagsChanged(key(kKeyE, "", "", 0));  // not a modifier key
  const auto k = keys(r);
  // Five changes but four records, as the E key is not in the table of modifier keys.
  ASSERT_EQ(k.size(), 4u);
  EXPECT_EQ(k[0].key.action, PLINKET_INPUT_ACTION_PRESS);
  // Shift 0x1 plus the right-hand bit 0x40.
  EXPECT_EQ(k[0].key.mods, 0x41u);
  EXPECT_EQ(k[0].key.keycode, kKeyRightShift);
  EXPECT_EQ(k[1].key.action, PLINKET_INPUT_ACTION_RELEASE);
  EXPECT_EQ(k[1].key.mods, 0u);
  EXPECT_EQ(k[2].key.action, PLINKET_INPUT_ACTION_RELEASE);
  EXPECT_EQ(k[3].key.action, PLINKET_INPUT_ACTION_PRESS);
  EXPECT_EQ(k[3].key.mods, 0x10u);

  r.clear();
  f.view->keyDown(key(kKeyApostrophe, "", "'"));
  // Drops the records of the dead key itself; the composition it started is still open for the
  // next line.
  r.clear();
  f.view->flagsChanged(key(kKeyLeftShift, "", "", platform::kModifierShift | kDeviceLeftShift));
  EXPECT_TRUE(keys(r).empty()) << "nothing while composing";

  // A key whose press the engine never heard comes up unheard.
  f.view->keyUp(key(kKeyE, "e", "e", platform::kModifierControl | platform::kModifierShift));
  EXPECT_TRUE(keys(r).empty());
  // This press also ends the open composition, and it enters the key among those held down, so
  // that its release is now reported.
  f.view->keyDown(key(kKeyE, "e", "e", platform::kModifierControl | platform::kModifierShift));
  r.clear();
  f.view->keyUp(key(kKeyE, "e", "e", platform::kModifierControl | platform::kModifierShift));
  ASSERT_EQ(keys(r).size(), 1u);
  EXPECT_EQ(keys(r)[0].key.action, PLINKET_INPUT_ACTION_RELEASE);
  // The event holds Control and Shift, 0x3; Control is taken out of the consumed set and leaves
  // 0x1.
  EXPECT_EQ(keys(r)[0].key.consumed_mods, 0x1u);
  EXPECT_FALSE(keys(r)[0].keyHadText);
}

TEST(TerminalViewKeyboard, TheCanvasTakesKeysBeforeTheEngine) {
  struct Panel : testing::PlainPanel {
    int cancels = 0;
    // Counts the call and returns true from the first one on, as a panel that had something to
    // cancel.
    bool cancelInteraction() override { return ++cancels > 0; }
  };
  KeyFixture f;
  auto panel = std::make_shared<Panel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  CallRecorder r;
  f.view->keyDown(key(kKeyEscape, "\x1b", "\x1b"));
  EXPECT_EQ(panel->cancels, 1);
  EXPECT_TRUE(keys(r).empty());
  // The panel is asked about Escape only, so a letter passes it and reaches the engine.
  f.view->keyDown(key(kKeyE, "e", "e"));
  EXPECT_EQ(keys(r).size(), 1u);
}

// The rest of a chord's way (the main menu's keys, then the key coming
// down) is the window's: TerminalWindowEvents.AChordTheShortcutsLeave...
TEST(TerminalViewKeyboard, KeyEquivalentsAreTheBindingsTheEngineCanPerform) {
  struct Case {
    const char* name;
    KeyEvent event;
    bool firstResponder;
    bool taken;
    // A key that is taken gives one record, because performKeyEquivalent runs keyDown itself. A
    // refused key gives none, so the window can still deliver it as an ordinary key.
    size_t records;
  } cases[] = {
      {"copy, performable", key(kKeyboardKeyC, "C", "c", platform::kModifierControl | platform::kModifierShift), true,
       true, 1},
      {"super-x, no binding", key(kKeyX, "x", "x", platform::kModifierCommand), true, false, 0},
      {"control-return, no binding", key(kKeyReturn, "\r", "\r", platform::kModifierControl), true, false, 0},
      {"plain letter", key(kKeyE, "e", "e"), true, false, 0},
      {"not first responder", key(kKeyboardKeyC, "C", "c", platform::kModifierControl | platform::kModifierShift),
       false, false, 0},
  };
  for (const Case& c : cases) {
    KeyFixture f;
    // KeyFixture has made the view first responder; the same chord that is taken in the first case
    // must now be left alone.
    if (!c.firstResponder) f.window->makeFirstResponder(nullptr);
    CallRecorder r;
    EXPECT_EQ(f.view->performKeyEquivalent(c.event), c.taken) << c.name;
    EXPECT_EQ(keys(r).size(), c.records) << c.name;
  }
}

TEST(TerminalViewKeyboard, WithoutASurfaceNothingReachesTheEngine) {
  // A plain ViewFixture, because KeyFixture enters and would create the surface.
  ViewFixture f;
  CallRecorder r;
  f.view->keyDown(key(kKeyE, "e", "e"));
  f.view->keyUp(key(kKeyE, "e", "e"));
  f.view->insertText("x");
  // The view still stores the marked text; only the preedit call to the engine is held back.
  f.view->setMarkedText("x", {1, 0});
  EXPECT_FALSE(f.view->performKeyEquivalent(key(kKeyX, "x", "x", platform::kModifierCommand)));
  EXPECT_EQ(f.view->firstRectForCharacterRange({0, 0}), platform::Rect{});
  EXPECT_TRUE(r.calls.empty());
}

TEST(TerminalViewKeyboard, TheCandidateWindowSitsAtTheCursorOnTheScreen) {
  KeyFixture f;
  f.view->setFrameOrigin({20, 30});
  double x = 0, y = 0, w = 0, h = 0;
  // The cursor position depends on the font's cell size, so the engine is asked for it instead of
  // fixing numbers here.
  plinket_surface_ime_point(f.view->surface(), &x, &y, &w, &h);
  const platform::Rect rect = f.view->firstRectForCharacterRange({0, 0});
  // Window origin 100, view origin 20, then the engine's x.
  EXPECT_DOUBLE_EQ(rect.origin.x, 100 + 20 + x);
  // The engine measures y from the top and the view from the bottom, so y is taken from the view's
  // height of 300. With y at 16 the result is 200 + 30 + 300 - 16 = 514.
  EXPECT_DOUBLE_EQ(rect.origin.y, 200 + 30 + 300 - y);
  EXPECT_DOUBLE_EQ(rect.size.height, h);
}

}  // namespace
}  // namespace orvane
