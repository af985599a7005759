// Keys as a program in the terminal receives them: a program puts the
// terminal in raw mode (and, for some tests, in a keyboard mode of its
// choosing), writes every byte it reads in hex to a file, and the test
// presses chords through XTEST and compares what arrived.
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

// Reads the terminal raw and appends what it gets, in hex, to the file it
// is given; sets the modes it is given first and says it is ready once the
// terminal answered a request sent after them (so the modes are in force).
constexpr std::string_view kRecorder = R"(import os, sys, tty
tty.setraw(0)
os.write(1, bytes.fromhex(sys.argv[2][1:]) + b'\x1b[c')
seen = b''
while not seen.endswith(b'c'):
    seen += os.read(0, 1)
open(sys.argv[1] + '.ready', 'w').close()
out = open(sys.argv[1], 'w')
while True:
    out.write(os.read(0, 4096).hex())
    out.flush()
)";

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 0xf];
  }
  return out;
}

struct Chord {
  std::vector<KeySym> modifiers;
  KeySym key;
  std::string_view bytes;
  // The key by its code where the layout has no symbol `key`.
  KeyCode code = 0;
};

class KeyBytesDisplay : public OrvaneDisplay {
 protected:
  // Starts the recorder in the application's terminal with the modes it
  // sets, written as the terminal reads them (after an "m", so that no
  // modes still make an argument).
  void record(std::string_view modes) {
    if (!app_) app_.emplace(home);
    window_ = start(*app_);
    ASSERT_NE(window_, 0u);
    std::ofstream(home / "recorder.py") << kRecorder;
    x.type("exec /usr/bin/python3 $HOME/recorder.py $HOME/keys m" + hex(modes) + "\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "keys.ready"); })) << "the recorder did not start";
  }

  // Presses each chord, then a full stop whose bytes (`marker`, in hex)
  // close the chord's record, and compares what the program received.
  void expectBytes(const std::vector<Chord>& chords, std::string_view marker = "2e") {
    for (const Chord& chord : chords) ASSERT_NO_FATAL_FAILURE(expectBytesOf({chord}, chord.bytes, marker));
  }

  // Presses the chords one after another, then the full stop, and compares
  // all that the program received before it.
  void expectBytesOf(const std::vector<Chord>& chords, std::string_view bytes, std::string_view marker = "2e") {
    std::string names;
    for (const Chord& chord : chords) {
      press(chord);
      if (!names.empty()) names += " ";
      for (KeySym m : chord.modifiers) names += std::string(XKeysymToString(m)) + "+";
      names += XKeysymToString(chord.key);
    }
    x.key(XK_period, false);
    std::string got;
    const bool closed = waitFor(
        [&] {
          const std::string all = readFile(home / "keys");
          const size_t end = all.find(marker, seen_);
          if (end == std::string::npos) return false;
          got = all.substr(seen_, end - seen_);
          seen_ = end + marker.size();
          return true;
        },
        10s);
    ASSERT_TRUE(closed) << "nothing arrived for " << names;
    EXPECT_EQ(got, hex(bytes)) << names;
  }

  void press(const Chord& chord) {
    if (chord.code == 0) {
      x.chord(chord.modifiers, chord.key);
      return;
    }
    for (KeySym m : chord.modifiers) XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, m), True, CurrentTime);
    XTestFakeKeyEvent(x.display, chord.code, True, CurrentTime);
    XTestFakeKeyEvent(x.display, chord.code, False, CurrentTime);
    for (auto m = chord.modifiers.rbegin(); m != chord.modifiers.rend(); ++m) {
      XTestFakeKeyEvent(x.display, XKeysymToKeycode(x.display, *m), False, CurrentTime);
    }
    XSync(x.display, False);
  }

  // Terminal settings for the next start, as a list's items.
  void settings(std::string_view items) {
    presetDefault(home, "importedTerminalSettings", R"({"string": "[)" + std::string(items) + R"(]"})");
  }

  KeyCode hold(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(x.display, sym);
    XTestFakeKeyEvent(x.display, code, True, CurrentTime);
    XSync(x.display, False);
    return code;
  }
  void release(KeyCode code) {
    XTestFakeKeyEvent(x.display, code, False, CurrentTime);
    XSync(x.display, False);
  }

  std::optional<App> app_;
  ::Window window_ = 0;
  // How much of the record the chords so far took.
  size_t seen_ = 0;
};

const KeySym kCtrl = XK_Control_L, kAlt = XK_Alt_L, kShift = XK_Shift_L;

TEST_F(KeyBytesDisplay, LettersWithCtrlAltAndShift) {
  record("");
  expectBytes({
      {{}, XK_a, "a"},
      {{kShift}, XK_a, "A"},
      {{kCtrl}, XK_a, "\x01"},
      {{kCtrl}, XK_c, "\x03"},
      {{kCtrl}, XK_space, std::string_view("\x00", 1)},
      {{kCtrl}, XK_slash, "\x1f"},
      {{kCtrl}, XK_backslash, "\x1c"},
      {{kAlt}, XK_b, "\x1b"
                     "b"},
      {{kAlt, kShift}, XK_b, "\x1b"
                             "B"},
      {{kCtrl, kAlt}, XK_a, "\x1b\x01"},
      {{kCtrl, kShift}, XK_b, "\x1b[98;6u"},
      {{kAlt}, XK_f, "\x1b"
                     "f"},
      {{kAlt}, XK_e, "\x1b"
                     "e"},
      {{kAlt}, XK_v, "\x1b"
                     "v"},
      {{kAlt}, XK_w, "\x1b"
                     "w"},
      {{kAlt}, XK_h, "\x1b"
                     "h"},
      {{kCtrl}, XK_3, "\x1b"},
      {{kCtrl}, XK_bracketright, "\x1d"},
  });
}

// Every letter with Ctrl, with Alt, and with both (but for Ctrl+Alt+F, J
// and W, the engine's bindings, and D and L, the new terminal on the left
// and the activity's shortcuts): no letter is kept by a menu or a mnemonic.
TEST_F(KeyBytesDisplay, EveryLetterWithCtrlWithAltAndWithBoth) {
  record("");
  std::vector<std::string> bytes;
  std::vector<Chord> chords;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const KeySym key = XK_a + (letter - 'a');
    const std::string control = letter == 'i' || letter == 'm' ? "\x1b[" + std::to_string(int(letter)) + ";"
                                                               : std::string(1, char(letter - 'a' + 1));
    bytes.push_back(letter == 'i' || letter == 'm' ? control + "5u" : control);
    chords.push_back({{kCtrl}, key, {}});
    bytes.push_back(std::string("\x1b") + letter);
    chords.push_back({{kAlt}, key, {}});
    if (std::string_view("fjwdl").contains(letter)) continue;
    bytes.push_back(letter == 'i' || letter == 'm' ? control + "7u" : "\x1b" + control);
    chords.push_back({{kCtrl, kAlt}, key, {}});
  }
  for (size_t i = 0; i < chords.size(); ++i) {
    chords[i].bytes = bytes[i];
    ASSERT_NO_FATAL_FAILURE(expectBytes({chords[i]}));
  }
}

// A lock key turned on for a scope.
class Locked {
 public:
  Locked(XServer& x, KeySym lock) : x_(x), lock_(lock) { x_.key(lock_, false); }
  ~Locked() { x_.key(lock_, false); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  XServer& x_;
  KeySym lock_;
};

// The digits and punctuation with Ctrl give the control bytes of the
// xterm table; those without one are CSI u keys, since a terminal cannot
// tell Ctrl+[ from Escape, Ctrl+I from Tab or Ctrl+M from Return in bytes.
// Ctrl+Shift+2, +6 and +- are tab and font-size bindings and Ctrl+Shift+/
// is Help's; Ctrl+@, Ctrl+^, Ctrl+_ and Ctrl+? come from Ctrl+2, Ctrl+6,
// Ctrl+7 and Ctrl+8.
TEST_F(KeyBytesDisplay, CtrlWithDigitsAndPunctuation) {
  record("");
  expectBytes({
      {{kCtrl}, XK_2, std::string_view("\x00", 1)},
      {{kCtrl}, XK_4, "\x1c"},
      {{kCtrl}, XK_5, "\x1d"},
      {{kCtrl}, XK_6, "\x1e"},
      {{kCtrl}, XK_7, "\x1f"},
      {{kCtrl}, XK_8, "\x7f"},
      {{kCtrl}, XK_1, "1"},
      {{kCtrl, kShift}, XK_grave, "\x1e"},
      {{kCtrl}, XK_bracketleft, "\x1b[91;5u"},
      {{kCtrl}, XK_i, "\x1b[105;5u"},
      {{kCtrl}, XK_m, "\x1b[109;5u"},
      {{kCtrl}, XK_minus, "\x1b[45;5u"},
      {{kCtrl}, XK_grave, "\x1b[96;5u"},
      {{kCtrl, kShift}, XK_backslash, "\x1b[124;5u"},
      {{kCtrl, kAlt}, XK_b, "\x1b\x02"},
      {{kCtrl, kAlt}, XK_space, std::string_view("\x1b\x00", 2)},
      {{kAlt}, XK_1, "\x1b"
                     "1"},
      {{kAlt, kShift}, XK_1, "\x1b!"},
      {{kAlt, kShift}, XK_z, "\x1b"
                             "Z"},
  });
}

TEST_F(KeyBytesDisplay, EveryFunctionKeyWithAndWithoutModifiers) {
  record("");
  expectBytes({
      {{}, XK_F2, "\x1bOQ"},
      {{}, XK_F3, "\x1bOR"},
      {{}, XK_F7, "\x1b[18~"},
      {{}, XK_F9, "\x1b[20~"},
      {{}, XK_F10, "\x1b[21~"},
      {{kShift}, XK_F2, "\x1b[1;2Q"},
      {{kShift}, XK_F3, "\x1b[13;2~"},
      {{kAlt}, XK_F1, "\x1b[1;3P"},
      {{kAlt, kShift}, XK_F4, "\x1b[1;4S"},
      {{kCtrl}, XK_F4, "\x1b[1;5S"},
      {{kCtrl, kShift}, XK_F1, "\x1b[1;6P"},
      {{kShift}, XK_F5, "\x1b[15;2~"},
      {{kCtrl}, XK_F7, "\x1b[18;5~"},
      {{kAlt}, XK_F11, "\x1b[23;3~"},
      {{kCtrl, kAlt, kShift}, XK_F12, "\x1b[24;8~"},
  });
}

TEST_F(KeyBytesDisplay, EditingKeysWithTheModifiersNoBindingHolds) {
  record("");
  expectBytes({
      {{kAlt, kShift}, XK_Up, "\x1b[1;4A"},
      {{kCtrl}, XK_Down, "\x1b[1;5B"},
      {{kAlt}, XK_Down, "\x1b[1;3B"},
      {{kCtrl}, XK_Home, "\x1b[1;5H"},
      {{kAlt}, XK_Home, "\x1b[1;3H"},
      {{kAlt}, XK_End, "\x1b[1;3F"},
      {{kAlt}, XK_Page_Up, "\x1b[5;3~"},
      {{kCtrl}, XK_Page_Up, "\x1b[5;5~"},
      {{kCtrl}, XK_Insert, "\x1b[2;5~"},
      {{kShift}, XK_Insert, "\x1b[2;2~"},
      {{kAlt}, XK_Delete, "\x1b[3;3~"},
      {{kCtrl, kAlt}, XK_Delete, "\x1b[3;7~"},
      {{kCtrl}, XK_Escape, "\x1b[27;5;27~"},
      {{kCtrl}, XK_Return, "\x1b[27;5;13~"},
      {{kShift}, XK_Return, "\x1b[27;2;13~"},
      {{kCtrl, kAlt}, XK_BackSpace, "\x1b\x08"},
      {{kShift}, XK_BackSpace, "\x7f"},
  });
}

// The keypad's digits and operators in application mode with Num Lock on,
// and with a modifier the SS3 form carries it.
TEST_F(KeyBytesDisplay, KeypadInApplicationModeWithNumLock) {
  // The server's first key for the symbol is the keypad comma.
  constexpr KeyCode kKeypadDecimal = 91;  // evdev's KEY_KPDOT + 8
  record("\x1b=\x1b[?1035l");
  const Locked numLock(x, XK_Num_Lock);
  expectBytes({
      {{}, XK_KP_0, "\x1bOp"},
      {{}, XK_KP_5, "\x1bOu"},
      {{}, XK_KP_9, "\x1bOy"},
      {{}, XK_KP_Decimal, "\x1bOn", kKeypadDecimal},
      {{}, XK_KP_Divide, "\x1bOo"},
      {{}, XK_KP_Subtract, "\x1bOm"},
      {{kShift}, XK_KP_Add, "\x1bO2k"},
      {{kCtrl}, XK_KP_Multiply, "\x1bO5j"},
  });
}

TEST_F(KeyBytesDisplay, NumericKeypadWithNumLockAndModifiers) {
  record("");
  const Locked numLock(x, XK_Num_Lock);
  expectBytes({
      {{}, XK_KP_0, "0"},
      {{}, XK_KP_9, "9"},
      {{}, XK_KP_Divide, "/"},
      {{}, XK_KP_Multiply, "*"},
      {{kCtrl}, XK_KP_Add, "+"},
  });
}

// Caps Lock types capitals and leaves Ctrl's control bytes as they are.
TEST_F(KeyBytesDisplay, CapsLock) {
  record("");
  const Locked capsLock(x, XK_Caps_Lock);
  expectBytes({
      {{}, XK_a, "A"},
      {{kCtrl}, XK_c, "\x03"},
      {{kAlt}, XK_b, "\x1b"
                     "B"},
  });
}

TEST_F(KeyBytesDisplay, CursorAndEditingKeysWithEachModifier) {
  record("");
  expectBytes({
      {{}, XK_Up, "\x1b[A"},
      {{kShift}, XK_Up, "\x1b[1;2A"},
      {{kAlt}, XK_Up, "\x1b[1;3A"},
      {{kCtrl}, XK_Up, "\x1b[1;5A"},
      {{}, XK_Left, "\x1b[D"},
      {{kCtrl}, XK_Left, "\x1b[1;5D"},
      {{kAlt}, XK_Left, "\x1b"
                        "b"},
      {{kCtrl}, XK_Right, "\x1b[1;5C"},
      {{}, XK_Home, "\x1b[H"},
      {{}, XK_End, "\x1b[F"},
      {{kCtrl}, XK_End, "\x1b[1;5F"},
      {{}, XK_Page_Up, "\x1b[5~"},
      {{kCtrl}, XK_Page_Down, "\x1b[6;5~"},
      {{kShift}, XK_Page_Up, "\x1b[5;2~"},
      {{}, XK_Insert, "\x1b[2~"},
      {{}, XK_Delete, "\x1b[3~"},
      {{kCtrl}, XK_Delete, "\x1b[3;5~"},
      {{kShift}, XK_Delete, "\x1b[3;2~"},
  });
}

TEST_F(KeyBytesDisplay, FunctionKeysWithModifiers) {
  record("");
  expectBytes({
      {{}, XK_F1, "\x1bOP"},
      {{}, XK_F4, "\x1bOS"},
      {{kShift}, XK_F1, "\x1b[1;2P"},
      {{kCtrl}, XK_F3, "\x1b[13;5~"},
      {{}, XK_F5, "\x1b[15~"},
      {{kAlt}, XK_F9, "\x1b[20;3~"},
      {{}, XK_F11, "\x1b[23~"},
      {{}, XK_F12, "\x1b[24~"},
      {{kCtrl, kShift}, XK_F12, "\x1b[24;6~"},
      {{kShift}, XK_F10, "\x1b[21;2~"},
      {{}, XK_F6, "\x1b[17~"},
      {{}, XK_F8, "\x1b[19~"},
      {{kCtrl}, XK_F1, "\x1b[1;5P"},
      {{kAlt}, XK_space, "\x1b "},
  });
}

TEST_F(KeyBytesDisplay, BackspaceTabEnterAndEscape) {
  record("");
  expectBytes({
      {{}, XK_BackSpace, "\x7f"},
      {{kCtrl}, XK_BackSpace, "\x08"},
      {{kAlt}, XK_BackSpace, "\x1b\x7f"},
      {{}, XK_Tab, "\t"},
      {{kShift}, XK_Tab, "\x1b[Z"},
      {{kAlt}, XK_Tab, "\x1b\t"},
      {{}, XK_Return, "\r"},
      {{kAlt}, XK_Return, "\x1b\r"},
      {{}, XK_Escape, "\x1b"},
      {{kAlt}, XK_Escape, "\x1b\x1b"},
      {{kShift}, XK_Escape, "\x1b[27;2;27~"},
      {{}, XK_Menu, "\x1b[29~"},
  });
}

// In the new-line mode a program sets, Return sends a line feed after its
// carriage return, also after Alt and on the keypad.
TEST_F(KeyBytesDisplay, ReturnInNewLineMode) {
  record("\x1b[20h");
  expectBytes({
      {{}, XK_Return, "\r\n"},
      {{kAlt}, XK_Return, "\x1b\r\n"},
      {{}, XK_KP_Enter, "\r\n"},
  });
}

// The keypad's application mode needs mode 1035 off, which is on by default.
TEST_F(KeyBytesDisplay, ApplicationCursorAndKeypadModes) {
  record("\x1b[?1h\x1b=\x1b[?1035l");
  expectBytes({
      {{}, XK_Up, "\x1bOA"},
      {{}, XK_Home, "\x1bOH"},
      {{}, XK_KP_Begin, "\x1bOE"},
      {{kShift}, XK_Up, "\x1b[1;2A"},
      {{}, XK_KP_Add, "\x1bOk"},
      {{}, XK_KP_Enter, "\x1bOM"},
      {{}, XK_KP_Multiply, "\x1bOj"},
  });
}

TEST_F(KeyBytesDisplay, NumericKeypad) {
  record("");
  expectBytes({
      {{}, XK_KP_Add, "+"},
      {{}, XK_KP_Subtract, "-"},
      {{}, XK_KP_Enter, "\r"},
      {{}, XK_KP_Up, "\x1b[A"},
      {{}, XK_KP_Home, "\x1b[H"},
      {{}, XK_KP_Delete, "\x1b[3~"},
      {{}, XK_KP_Begin, "\x1b[E"},
      {{kCtrl}, XK_KP_Begin, "\x1b[1;5E"},
  });
}

// Num Lock makes the keypad's 5 a digit again.
TEST_F(KeyBytesDisplay, KeypadFiveWithNumLock) {
  record("");
  const Locked numLock(x, XK_Num_Lock);
  expectBytes({
      {{}, XK_KP_5, "5"},
      {{}, XK_KP_1, "1"},
  });
}

TEST_F(KeyBytesDisplay, ModifyOtherKeysBackarrowAndAltWithoutPrefix) {
  record("\x1b[>4;2m\x1b[?67h\x1b[?1036l");
  expectBytes({
      {{}, XK_a, "a"},
      {{kCtrl}, XK_a, "\x1b[27;5;97~"},
      {{kCtrl}, XK_Return, "\x1b[27;5;13~"},
      {{}, XK_BackSpace, "\x08"},
      {{kCtrl}, XK_BackSpace, "\x7f"},
      {{kAlt}, XK_b, "\x1b[27;3;98~"},
  });
}

// Each way a program turns modifyOtherKeys off again gives Ctrl and a
// letter its control byte back: another level, the bare request, the
// request that disables key modifier options, and a soft reset.
TEST_F(KeyBytesDisplay, ModifyOtherKeysTurnedOffGivesControlBytesAgain) {
  for (const char* off : {"\x1b[>4;1m", "\x1b[>4m", "\x1b[>4n", "\x1b[!p"}) {
    SCOPED_TRACE(hex(off));
    app_.reset();
    seen_ = 0;
    fs::remove(home / "keys");
    fs::remove(home / "keys.ready");
    ASSERT_NO_FATAL_FAILURE(record("\x1b[>4;2m" + std::string(off)));
    expectBytes({{{kCtrl}, XK_a, "\x01"}});
  }
}

TEST_F(KeyBytesDisplay, AltWithoutPrefixTypesTheText) {
  record("\x1b[?1036l");
  expectBytes({
      {{kAlt}, XK_b, "b"},
  });
}

// A performable binding with nothing to act on leaves its key to the
// program: copy and scrolling to the selection without a selection, and
// redo, which the application has nothing to redo for.
TEST_F(KeyBytesDisplay, PerformableBindingsThatDoNothingPassTheKeyOn) {
  record("");
  expectBytes({
      {{kCtrl, kShift}, XK_c, "\x1b[99;6u"},
      {{kCtrl, kShift}, XK_j, "\x1b[106;6u"},
      {{kCtrl, kAlt, kShift}, XK_z, "\x1b[122;8u"},
  });
}

// A key held down repeats, and the program hears each repeat as one.
TEST_F(KeyBytesDisplay, KittyRepeats) {
  record("\x1b[>3u");
  const KeyCode up = hold(XK_Up);
  std::this_thread::sleep_for(1500ms);
  release(up);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "keys").ends_with(hex("\x1b[1;1:3A")); }, 10s));
  EXPECT_TRUE(readFile(home / "keys").starts_with(hex("\x1b[1;1:1A\x1b[1;1:2A\x1b[1;1:2A")));
}

// Each Shift key goes down and up on its own, and Shift stays held while
// the other key holds it.
TEST_F(KeyBytesDisplay, KittyReportsBothShiftKeys) {
  record("\x1b[>10u");
  const KeyCode left = hold(XK_Shift_L);
  const KeyCode right = hold(XK_Shift_R);
  release(right);
  release(left);
  const std::string expected = hex("\x1b[57441;2u\x1b[57447;2u\x1b[57447;2:3u\x1b[57441;1:3u");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "keys") == expected; }, 10s)) << readFile(home / "keys");
}

// Caps Lock goes down as it comes on and up as it goes off, with the lock
// in the modifiers while it is on.
TEST_F(KeyBytesDisplay, KittyReportsCapsLockAsItsLockChanges) {
  record("\x1b[>10u");
  release(hold(XK_Caps_Lock));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "keys") == hex("\x1b[57358;65u"); }, 10s)) << readFile(home / "keys");
  release(hold(XK_Caps_Lock));
  const std::string expected = hex("\x1b[57358;65u\x1b[57358;1:3u");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "keys") == expected; }, 10s)) << readFile(home / "keys");
}

// A keyboard layout of the server's for the test's life.
class Layout {
 public:
  explicit Layout(const std::string& name)
      : set_(std::system(("setxkbmap -layout " + name + " 2>/dev/null").c_str()) == 0) {}
  ~Layout() {
    if (set_) std::system("setxkbmap -layout us");
  }
  bool set() const { return set_; }

 private:
  bool set_;
};

// Keys of other layouts: AltGr types the characters of its level and is no
// Alt key; Alt puts Escape before a letter, also one only that layout has
// (German's o with diaeresis); a Cyrillic letter types itself, with Ctrl
// gives the control byte of the Latin letter on its key, and finds the
// bindings of that letter.
TEST_F(KeyBytesDisplay, OtherLayouts) {
  record("");
  {
    Layout german("de");
    if (!german.set()) GTEST_SKIP() << "needs setxkbmap";
    expectBytes({
        {{XK_ISO_Level3_Shift}, XK_q, "@"},
        {{XK_ISO_Level3_Shift}, XK_7, "{"},
        {{XK_ISO_Level3_Shift}, XK_e, "\u20ac"},
        {{kAlt}, XK_b, "\x1b" "b"},
        {{kAlt}, XK_odiaeresis, "\x1b\u00f6"},
    });
  }
  // Russian as the keyboard's second layout, in use: the full stop's key
  // types "ю" there.
  Layout russian("us,ru");
  XkbLockGroup(x.display, XkbUseCoreKbd, 1);
  XSync(x.display, False);
  constexpr KeyCode kKeyC = 54, kKeyK = 45;  // evdev's KEY_C and KEY_K + 8
  expectBytes(
      {
          {{}, XK_Cyrillic_es, "\u0441", kKeyC},
          {{kCtrl}, XK_Cyrillic_es, "\x03", kKeyC},
          {{kAlt}, XK_Cyrillic_es, "\x1b\u0441", kKeyC},
          // Clearing the screen (Ctrl+Shift+K) sends nothing.
          {{kCtrl, kShift}, XK_Cyrillic_el, "", kKeyK},
      },
      hex("\u044e"));
  XkbLockGroup(x.display, XkbUseCoreKbd, 0);
  XSync(x.display, False);
}

// A key held as the window loses the keyboard is released for the program,
// and pressed again after the window has it back it is a press, not a
// repeat of the key released elsewhere.
TEST_F(KeyBytesDisplay, LosingTheKeyboardReleasesTheKeyHeld) {
  record("\x1b[>3u");
  const KeyCode up = hold(XK_Up);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "keys") == hex("\x1b[1;1:1A"); }, 10s));
  x.focus(DefaultRootWindow(x.display));
  const bool released = waitFor([&] { return readFile(home / "keys").ends_with(hex("\x1b[1;1:3A")); }, 10s);
  release(up);
  ASSERT_TRUE(released) << readFile(home / "keys");
  x.focus(window_);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window_); }, 10s));
  std::this_thread::sleep_for(300ms);
  x.key(XK_Up, false);
  const std::string pressedTwice = hex("\x1b[1;1:1A\x1b[1;1:3A\x1b[1;1:1A\x1b[1;1:3A");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "keys") == pressedTwice; }, 10s)) << readFile(home / "keys");
}

// Alt on the configured side only is the terminal's Alt; the other Alt
// types the key's text as it is.
TEST_F(KeyBytesDisplay, OptionAsAltOnOneSide) {
  settings(R"(\"--macos-option-as-alt=left\")");
  record("");
  expectBytes({
      {{XK_Alt_L}, XK_b, "\x1b"
                         "b"},
      {{XK_Alt_R}, XK_b, "b"},
  });
}

TEST_F(KeyBytesDisplay, KittyDisambiguate) {
  record("\x1b[>1u");
  expectBytes({
      {{}, XK_a, "a"},
      {{}, XK_Escape, "\x1b[27u"},
      {{kCtrl}, XK_a, "\x1b[97;5u"},
      {{kAlt}, XK_a, "\x1b[97;3u"},
      {{}, XK_Return, "\r"},
      {{kShift}, XK_Return, "\x1b[13;2u"},
      {{}, XK_Up, "\x1b[A"},
      {{kCtrl}, XK_Up, "\x1b[1;5A"},
      {{}, XK_F1, "\x1b[P"},
      {{}, XK_F5, "\x1b[15~"},
      {{}, XK_Menu, "\x1b[57363u"},
      {{kCtrl}, XK_Menu, "\x1b[57363;5u"},
  });
}

// Each screen keeps its own keyboard flags: those pushed on the alternate
// screen stay there once the program leaves it without popping them.
TEST_F(KeyBytesDisplay, KittyFlagsPushedOnTheAlternateScreenStayThere) {
  record("\x1b[?1049h\x1b[>1u\x1b[?1049l");
  expectBytes({
      {{}, XK_Escape, "\x1b"},
      {{kCtrl}, XK_a, "\x01"},
  });
}

TEST_F(KeyBytesDisplay, KittyEventTypes) {
  record("\x1b[>3u");
  expectBytes(
      {
          {{}, XK_a, "a\x1b[97;1:3u"},
          // Released, a key is still the one it was pressed as.
          {{kShift}, XK_a, "A\x1b[97;2:3u"},
          {{}, XK_Up, "\x1b[1;1:1A\x1b[1;1:3A"},
          {{}, XK_Return, "\r"},
          // A binding's key is the binding's, released as well; a key
          // whose binding had nothing to do is the program's both ways.
          {{kCtrl, kShift}, XK_equal, ""},
          {{kCtrl, kShift}, XK_minus, ""},
          {{kCtrl, kShift}, XK_c, "\x1b[99;6u\x1b[99;6:3u"},
      },
      hex(".\x1b[46;1:3u"));
}

TEST_F(KeyBytesDisplay, KittyAllKeysAlternatesAndText) {
  record("\x1b[>29u");
  expectBytes(
      {
          {{}, XK_a, "\x1b[97;;97u"},
          {{kShift}, XK_a, "\x1b[57441;2u\x1b[97:65;2;65u"},
          {{kCtrl}, XK_a, "\x1b[57442;5u\x1b[97;5u"},
          {{}, XK_Return, "\x1b[13u"},
      },
      hex("\x1b[46;;46u"));
}


// A shortcut the user leaves without a chord gives its chords to the
// program, the engine's bindings of them included: the chord of a new
// workspace, of closing a pane, of the next workspace (both of its chords)
// and of Go to.
TEST_F(KeyBytesDisplay, ShortcutsTurnedOffGiveTheirChordsToTheProgram) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"workspace-new": {"array": []}, "terminal-close": {"array": []},)"
                R"( "workspace-next": {"array": []}, "window-go-to": {"array": []}}})");
  record("");
  expectBytes({
      {{kCtrl, kShift}, XK_t, "\x1b[116;6u"},
      {{kCtrl, kShift}, XK_w, "\x1b[119;6u"},
      {{kCtrl}, XK_Tab, "\x1b[27;5;9~"},
      {{kCtrl, kAlt, kShift}, XK_bracketright, "\x1b[125;7u"},
      {{kCtrl, kShift}, XK_p, "\x1b[112;6u"},
  });
}

// Modifiers on the keys with a legacy byte of their own, and the keypad's
// keys as keys of their own.
TEST_F(KeyBytesDisplay, KittyDisambiguatesModifiedEnterTabBackspaceEscapeAndTheKeypad) {
  record("\x1b[>1u");
  expectBytes({
      {{kCtrl}, XK_Return, "\x1b[13;5u"},
      {{kAlt}, XK_Return, "\x1b[13;3u"},
      {{kShift}, XK_Tab, "\x1b[9;2u"},
      {{kAlt}, XK_Tab, "\x1b[9;3u"},
      {{}, XK_Tab, "\t"},
      {{}, XK_BackSpace, "\x7f"},
      {{kCtrl}, XK_BackSpace, "\x1b[127;5u"},
      {{kAlt}, XK_BackSpace, "\x1b[127;3u"},
      {{kShift}, XK_Escape, "\x1b[27;2u"},
      {{kAlt}, XK_Escape, "\x1b[27;3u"},
      {{}, XK_KP_Enter, "\x1b[57414u"},
      {{}, XK_KP_Add, "+"},
      {{kCtrl}, XK_F5, "\x1b[15;5~"},
      {{kShift}, XK_Delete, "\x1b[3;2~"},
      {{kCtrl, kAlt}, XK_a, "\x1b[97;7u"},
      {{kCtrl}, XK_bracketleft, "\x1b[91;5u"},
      {{kCtrl}, XK_i, "\x1b[105;5u"},
  });
}

// Enter, Tab and Backspace come up unheard unless every key is an escape
// code; a press of a "~" or letter key carries its type only where a
// letter ends it.
TEST_F(KeyBytesDisplay, KittyReleasesOfTheKeysWithLegacyBytes) {
  record("\x1b[>3u");
  expectBytes(
      {
          {{}, XK_Escape, "\x1b[27u\x1b[27;1:3u"},
          {{}, XK_BackSpace, "\x7f"},
          {{}, XK_Tab, "\t"},
          {{}, XK_F1, "\x1b[1;1:1P\x1b[1;1:3P"},
          {{}, XK_Delete, "\x1b[3~\x1b[3;1:3~"},
      },
      hex(".\x1b[46;1:3u"));
}

// A shifted key gives its base and shifted keys and its text; Alt gives
// no text; the keys with legacy bytes are escape codes too.
TEST_F(KeyBytesDisplay, KittyAllKeysWithShiftedKeysAndText) {
  record("\x1b[>29u");
  expectBytes(
      {
          {{kShift}, XK_1, "\x1b[57441;2u\x1b[49:33;2;33u"},
          {{kAlt}, XK_a, "\x1b[57443;3u\x1b[97;3u"},
          {{}, XK_BackSpace, "\x1b[127u"},
          {{}, XK_Tab, "\x1b[9u"},
          {{}, XK_Escape, "\x1b[27u"},
          {{}, XK_F1, "\x1b[P"},
          {{}, XK_KP_Add, "\x1b[57413;;43u"},
          {{}, XK_space, "\x1b[32;;32u"},
      },
      hex("\x1b[46;;46u"));
}

// The default bindings that type for the shell: the start and end of the
// line, the line's deletion and the word before and after.
TEST_F(KeyBytesDisplay, DefaultBindingsThatTypeForTheShell) {
  record("");
  expectBytes({
      {{kCtrl, kAlt}, XK_Right, "\x05"},
      {{kCtrl, kAlt}, XK_Left, "\x01"},
      {{kCtrl, kShift}, XK_BackSpace, "\x15"},
      {{kAlt}, XK_Right, "\x1b" "f"},
  });
}

// A theme of the user's remaps a modifier for the program: Alt stands for
// Ctrl. The key bindings a theme would give (a leader sequence, a key
// table) are refused, each named on standard error with its line, since a
// binding types text for the shell; their keys reach the program as keys.
TEST_F(KeyBytesDisplay, AThemesModifierRemapReachesTheProgramAndItsKeyBindingsAreRefused) {
  const fs::path theme = home / ".config/plinket/themes/Keys";
  fs::create_directories(theme.parent_path());
  std::ofstream(theme) << "keybind = ctrl+g>x=text:S\n"
                          "keybind = pick/x=text:T\n"
                          "key-remap = alt=ctrl\n";
  settings(R"(\"--theme=Keys\")");
  app_.emplace(home, AppOptions{.output = home / "output.log"});
  ASSERT_NO_FATAL_FAILURE(record(""));
  expectBytes({{{kAlt}, XK_b, "\x02"}});
  ASSERT_NO_FATAL_FAILURE(expectBytesOf({{{kCtrl}, XK_g}, {{}, XK_x}}, "\x07x"));
  for (const int line : {1, 2}) {
    const std::string named =
        "Plinket config: " + theme.string() + ":" + std::to_string(line) + ":keybind: not allowed in a theme\n";
    EXPECT_TRUE(waitFor([&] { return readFile(home / "output.log").find(named) != std::string::npos; }))
        << readFile(home / "output.log");
  }
}

// A shortcut whose default chord holds the key "=" moved elsewhere leaves
// that chord to the program, as any other moved shortcut does: the
// engine's binding of it gives way too.
TEST_F(KeyBytesDisplay, AnEqualsChordLeftByItsShortcutReachesTheProgram) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"terminal-equalize": {"array": [{"string": "ctrl+alt+e"}]}}})");
  record("");
  expectBytes({{{kCtrl, kAlt}, XK_equal, "\x1b[61;7u"}});
}

}  // namespace
}  // namespace orvane::testing

namespace orvane::testing {
namespace {

// The chord that opens the inspector takes the terminal's focus away once
// every key of it is up: a program that hears modifier keys hears each
// come up once, and none again when the focus goes.
TEST_F(KeyBytesDisplay, KittyModifiersOfAChordThatOpensAWindowComeUpOnce) {
  record("\x1b[>11u");
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_i);
  // The inspector takes the keyboard as it shows, which may be after its
  // window exists: only then is the keyboard given back to the terminal.
  std::optional<::Window> inspector;
  ASSERT_TRUE(waitFor([&] {
    for (::Window w : x.windowsOf(app_->pid()))
      if (w != window_) inspector = w;
    return inspector && x.settle(*inspector) && x.focusIsIn(*inspector);
  })) << "the inspector did not open with the keyboard";
  x.focus(window_);
  ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window_); }));
  x.key(XK_period, false);
  const std::string marker = hex("\x1b[46;1:3u");
  std::string all;
  ASSERT_TRUE(waitFor([&] { return (all = readFile(home / "keys")).find(marker) != std::string::npos; }));
  EXPECT_EQ(all.substr(seen_), hex("\x1b[57442;5u\x1b[57443;7u\x1b[57441;8u\x1b[57441;7:3u\x1b[57443;5:3u"
                                   "\x1b[57442;1:3u\x1b[46u\x1b[46;1:3u"));
}

}  // namespace
}  // namespace orvane::testing

namespace orvane::testing {
namespace {

// Keys by their codes: evdev's KEY_ codes + 8, the same keys whatever the
// layout prints on them.
constexpr KeyCode kKey1 = 10, kKey2 = 11, kKey3 = 12, kKey4 = 13, kKey5 = 14, kKey7 = 16, kKey8 = 17, kKey9 = 18,
                  kKey0 = 19, kKeyMinus = 20, kKeyEqual = 21, kKeyQ = 24, kKeyW = 25, kKeyE = 26, kKeyY = 29,
                  kKeyO = 32, kKeyBracketLeft = 34, kKeyBracketRight = 35, kKeyA = 38, kKeySemicolon = 47,
                  kKeyGrave = 49, kKeyZ = 52, kKeyC = 54, kKeyM = 58, kKeyComma = 59, kKeySlash = 61,
                  kKeySpace = 65, kKeyLess = 94;
const KeySym kAltGr = XK_ISO_Level3_Shift;

// Other keyboard layouts as a program in the terminal meets them. The
// server's layout is set for the test's life and put back to US after it;
// the server tells the application of a new keymap before any key pressed
// after it, so nothing waits for the change.
class LayoutKeyBytesDisplay : public KeyBytesDisplay {
 protected:
  void TearDown() override {
    if (set_) std::system("setxkbmap -layout us -option ''");
    KeyBytesDisplay::TearDown();
  }
  // Sets the layouts (and options), before the application starts or
  // while it runs.
  bool layout(const std::string& arguments) {
    set_ = std::system(("setxkbmap " + arguments + " 2>/dev/null").c_str()) == 0;
    return set_;
  }
  // Each key by its code, with the text the program receives.
  void expectKeys(const std::vector<Chord>& chords, std::string_view marker = "2e") {
    std::vector<Chord> coded = chords;
    for (Chord& chord : coded) chord.key = XK_VoidSymbol;
    expectBytes(coded, marker);
  }

 private:
  bool set_ = false;
};

// German: letters where the layout has them, digits with Shift, AltGr's
// characters, and Ctrl with the letter the key prints.
TEST_F(LayoutKeyBytesDisplay, GermanKeysTypeWhatTheLayoutPrints) {
  if (!layout("-layout de")) GTEST_SKIP() << "needs setxkbmap";
  record("");
  expectKeys({
      {{}, 0, "z", kKeyY},
      {{}, 0, "y", kKeyZ},
      {{kShift}, 0, "Z", kKeyY},
      {{}, 0, "\u00df", kKeyMinus},
      {{}, 0, "\u00fc", kKeyBracketLeft},
      {{}, 0, "+", kKeyBracketRight},
      {{}, 0, "-", kKeySlash},
      {{kShift}, 0, "\"", kKey2},
      {{kShift}, 0, "\u00a7", kKey3},
      {{kShift}, 0, "/", kKey7},
      {{kShift}, 0, "_", kKeySlash},
      {{kShift}, 0, ";", kKeyComma},
      {{kAltGr}, 0, "@", kKeyQ},
      {{kAltGr}, 0, "{", kKey7},
      {{kAltGr}, 0, "[", kKey8},
      {{kAltGr}, 0, "]", kKey9},
      {{kAltGr}, 0, "}", kKey0},
      {{kAltGr}, 0, "\\", kKeyMinus},
      {{kAltGr}, 0, "|", kKeyLess},
      {{kAltGr}, 0, "~", kKeyBracketRight},
      {{kCtrl}, 0, "\x1a", kKeyY},
      {{kCtrl}, 0, "\x19", kKeyZ},
  });
}

// French AZERTY: the digit row types its symbols and, with Shift, its
// digits; the letters and punctuation are where the layout puts them, and
// Ctrl with the key that prints A sends Ctrl+A's byte.
TEST_F(LayoutKeyBytesDisplay, FrenchKeysTypeWhatTheLayoutPrints) {
  if (!layout("-layout fr")) GTEST_SKIP() << "needs setxkbmap";
  record("");
  // The full stop's key types ";" on this layout.
  const std::string marker = hex(";");
  expectKeys(
      {
          {{}, 0, "&", kKey1},
          {{}, 0, "\u00e9", kKey2},
          {{}, 0, "\"", kKey3},
          {{}, 0, "'", kKey4},
          {{}, 0, "(", kKey5},
          {{}, 0, "\u00e8", kKey7},
          {{}, 0, "_", kKey8},
          {{}, 0, "\u00e7", kKey9},
          {{}, 0, "\u00e0", kKey0},
          {{kShift}, 0, "1", kKey1},
          {{kShift}, 0, "2", kKey2},
          {{kShift}, 0, "5", kKey5},
          {{kShift}, 0, "9", kKey9},
          {{kShift}, 0, "0", kKey0},
          {{}, 0, "a", kKeyQ},
          {{}, 0, "q", kKeyA},
          {{}, 0, "z", kKeyW},
          {{}, 0, "w", kKeyZ},
          {{}, 0, "m", kKeySemicolon},
          {{}, 0, ",", kKeyM},
          {{kShift}, 0, "?", kKeyM},
          {{}, 0, "!", kKeySlash},
          {{kAltGr}, 0, "@", kKey0},
          {{kAltGr}, 0, "[", kKey5},
          {{kAltGr}, 0, "{", kKey4},
          {{kCtrl}, 0, "\x01", kKeyQ},
          {{kCtrl}, 0, "\x11", kKeyA},
          {{kCtrl}, 0, "\x1a", kKeyW},
          {{kCtrl}, 0, "\x17", kKeyZ},
      },
      marker);
}

// Dead keys compose with the next letter and give their accent alone
// before a space, as the desktop's compose table has it: a spacing
// circumflex and grave, but the ASCII apostrophe and quote for acute and
// diaeresis, whose own characters the dead key pressed twice types.
TEST_F(LayoutKeyBytesDisplay, DeadKeysCompose) {
  struct Case {
    std::string layout;
    KeyCode dead;
    bool shift;
    KeyCode letter;
    std::string_view text;
  };
  const Case cases[] = {
      {"de", kKeyEqual, false, kKeyE, "\u00e9"},
      {"de", kKeyEqual, true, kKeyE, "\u00e8"},
      {"de", kKeyGrave, false, kKeyO, "\u00f4"},
      {"de", kKeyGrave, false, kKeySpace, "^"},
      {"de", kKeyEqual, false, kKeySpace, "'"},
      {"de", kKeyEqual, false, kKeyEqual, "\u00b4"},
      {"de", kKeyEqual, true, kKeySpace, "`"},
      {"fr", kKeyBracketLeft, false, kKeyE, "\u00ea"},
      {"fr", kKeyBracketLeft, true, kKeyE, "\u00eb"},
      {"fr", kKeyBracketLeft, false, kKeySpace, "^"},
      {"fr", kKeyBracketLeft, true, kKeySpace, "\""},
  };
  if (!layout("-layout de")) GTEST_SKIP() << "needs setxkbmap";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout + " " + std::string(c.text));
    ASSERT_TRUE(layout("-layout " + c.layout));
    if (!app_) record("");
    const std::vector<KeySym> shift = c.shift ? std::vector<KeySym>{kShift} : std::vector<KeySym>{};
    ASSERT_NO_FATAL_FAILURE(expectBytesOf({{shift, XK_VoidSymbol, "", c.dead}, {{}, XK_VoidSymbol, "", c.letter}},
                                          c.text, hex(c.layout == "fr" ? ";" : ".")));
  }
}

// A compose key: its sequences type their character.
TEST_F(LayoutKeyBytesDisplay, ComposeKeySequences) {
  if (!layout("-layout us -option compose:ralt")) GTEST_SKIP() << "needs setxkbmap";
  record("");
  expectBytesOf({{{}, XK_Multi_key, ""}, {{}, XK_apostrophe, ""}, {{}, XK_e, ""}}, "\u00e9");
  expectBytesOf({{{}, XK_Multi_key, ""}, {{}, XK_o, ""}, {{}, XK_c, ""}}, "\u00a9");
  expectBytesOf({{{}, XK_Multi_key, ""}, {{kShift}, XK_quotedbl, ""}, {{}, XK_u, ""}}, "\u00fc");
}

// The layout changed while the application runs: the next key already
// types what the new layout prints there.
// With the keyboard protocol reporting releases too, a dead key is heard
// neither going down nor coming up; the letter it composes with is, both
// ways, with the composed text.
TEST_F(LayoutKeyBytesDisplay, KittyHearsNothingOfADeadKey) {
  if (!layout("-layout de")) GTEST_SKIP() << "needs setxkbmap";
  record("\x1b[>31u");
  expectBytesOf({{{}, XK_VoidSymbol, "", kKeyEqual}, {{}, XK_VoidSymbol, "", kKeyE}},
                "\x1b[101;;233u\x1b[101;1:3u", hex("\x1b[46;;46u"));
}

TEST_F(LayoutKeyBytesDisplay, ALayoutChangedWhileRunningTypesAtOnce) {
  if (!layout("-layout us")) GTEST_SKIP() << "needs setxkbmap";
  record("");
  struct Case {
    std::string layout;
    KeyCode key;
    std::string_view text;
  };
  for (const auto& [name, key, text] : {Case{"us", kKeyY, "y"}, Case{"de", kKeyY, "z"}, Case{"us", kKeyY, "y"},
                                        Case{"fr", kKeyQ, "a"}, Case{"de", kKeySemicolon, "\u00f6"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(layout("-layout " + name));
    ASSERT_NO_FATAL_FAILURE(expectKeys({{{}, 0, text, key}}, hex(name == "fr" ? ";" : ".")));
  }
}

// With the keyboard protocol's alternate keys, a key of another layout
// reports the key a US layout has in its place.
TEST_F(LayoutKeyBytesDisplay, KittyReportsTheUsKeyOfAnotherLayout) {
  if (!layout("-layout de")) GTEST_SKIP() << "needs setxkbmap";
  record("\x1b[>29u");
  expectKeys(
      {
          {{}, 0, "\x1b[122::121;;122u", kKeyY},
          {{}, 0, "\x1b[252::91;;252u", kKeyBracketLeft},
          {{}, 0, "\x1b[97;;97u", kKeyA},
      },
      hex("\x1b[46;;46u"));
  // A dead key composes, unreported, and its letter carries the text.
  expectBytesOf({{{}, XK_VoidSymbol, "", kKeyEqual}, {{}, XK_VoidSymbol, "", kKeyE}}, "\x1b[101;;233u",
                hex("\x1b[46;;46u"));
  ASSERT_TRUE(layout("-layout fr"));
  expectKeys(
      {
          {{}, 0, "\x1b[97::113;;97u", kKeyQ},
          {{}, 0, "\x1b[38::49;;38u", kKey1},
          {{kShift}, 0, "\x1b[57441;2u\x1b[38:49;2;49u", kKey1},
          {{kCtrl}, 0, "\x1b[57442;5u\x1b[97::113;5u", kKeyQ},
      },
      hex("\x1b[59::44;;59u"));
  ASSERT_TRUE(layout("-layout us,ru"));
  XkbLockGroup(x.display, XkbUseCoreKbd, 1);
  XSync(x.display, False);
  expectKeys({{{}, 0, "\x1b[1089::99;;1089u", kKeyC}}, hex("\x1b[1102::46;;1102u"));
}

}  // namespace
}  // namespace orvane::testing

namespace orvane::testing {
namespace {

// Ctrl+Shift with a key of the digit row goes to that workspace whatever
// the layout types there (German's "!" and the quote, AZERTY's "&" and
// "é" that Shift makes digits): the binding is on the key itself.
TEST_F(LayoutKeyBytesDisplay, CtrlShiftWithTheDigitKeysGoesToTheirWorkspacesOnEveryLayout) {
  if (!layout("-layout fr")) GTEST_SKIP() << "needs setxkbmap";
  App app(home);
  ASSERT_NE(start(app), 0u);
  const std::string one = focusedShell();
  ASSERT_FALSE(one.empty());
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  std::string two;
  ASSERT_TRUE(waitFor([&] { return !(two = focusedShell()).empty() && two != one; })) << "no second workspace";
  for (const std::string name : {"fr", "de", "us"}) {
    ASSERT_TRUE(layout("-layout " + name));
    for (const auto& [key, shell] : {std::pair{kKey1, one}, std::pair{kKey2, two}}) {
      press({{kCtrl, kShift}, 0, "", key});
      EXPECT_TRUE(waitFor([&] { return focusedShell() == shell; })) << name << ": the digit key " << int(key);
    }
  }
}

}  // namespace
}  // namespace orvane::testing

namespace orvane::testing {
namespace {

// The chords GTK and libadwaita would take for themselves (the menu bar's
// F10, the context menu's Shift+F10 and Menu, mnemonics, focus moves,
// Escape, an entry's copy and paste), each as the program gets it.
struct TakenChords {
  std::vector<Chord> legacy, kitty;
};

const TakenChords& takenChords() {
  static const TakenChords chords{
      {
          {{}, XK_F10, "\x1b[21~"},
          {{kShift}, XK_F10, "\x1b[21;2~"},
          {{}, XK_Menu, "\x1b[29~"},
          {{}, XK_Escape, "\x1b"},
          {{}, XK_Tab, "\t"},
          {{kShift}, XK_Tab, "\x1b[Z"},
          {{kAlt}, XK_f, "\x1b" "f"},
          {{kAlt, kShift}, XK_f, "\x1b" "F"},
          {{kAlt}, XK_e, "\x1b" "e"},
          {{kCtrl}, XK_space, std::string_view("\x00", 1)},
          {{kCtrl}, XK_2, std::string_view("\x00", 1)},
          {{kCtrl}, XK_c, "\x03"},
          {{kCtrl}, XK_v, "\x16"},
          {{kAlt}, XK_1, "\x1b" "1"},
          {{kCtrl, kAlt}, XK_a, "\x1b\x01"},
          {{}, XK_F1, "\x1bOP"},
          {{kAlt}, XK_F4, "\x1b[1;3S"},
          {{kShift}, XK_Insert, "\x1b[2;2~"},
          {{kCtrl}, XK_Home, "\x1b[1;5H"},
          {{}, XK_KP_Enter, "\r"},
          {{kAlt}, XK_Return, "\x1b\r"},
          {{}, XK_space, " "},
      },
      {
          {{}, XK_F10, "\x1b[21~"},
          {{kShift}, XK_F10, "\x1b[21;2~"},
          {{}, XK_Menu, "\x1b[57363u"},
          {{}, XK_Escape, "\x1b[27u"},
          {{}, XK_Tab, "\t"},
          {{kShift}, XK_Tab, "\x1b[9;2u"},
          {{kAlt}, XK_f, "\x1b[102;3u"},
          {{kAlt, kShift}, XK_f, "\x1b[102;4u"},
          {{kCtrl}, XK_space, "\x1b[32;5u"},
          {{kCtrl}, XK_c, "\x1b[99;5u"},
          {{kCtrl}, XK_v, "\x1b[118;5u"},
          {{kAlt}, XK_1, "\x1b[49;3u"},
          {{kCtrl, kAlt}, XK_a, "\x1b[97;7u"},
          {{}, XK_F1, "\x1b[P"},
          {{}, XK_KP_Enter, "\x1b[57414u"},
          {{kAlt}, XK_Return, "\x1b[13;3u"},
      },
  };
  return chords;
}

// What a user passes through before typing in the terminal: menus and
// bars opened and closed, other windows and panes taking the keys for a
// while. After each, the first chord and the ones after it reach the
// program as they do in a fresh window.
class KeysAfterFocusMovesDisplay : public KeyBytesDisplay {
 protected:
  struct State {
    const char* name;
    std::function<void()> enter;
    // The state leaves a new pane with the keys: the recorder starts
    // there again.
    bool newPane = false;
  };

  // The id of the terminal that has the keys, as the application lists
  // it from outside; empty when none has.
  static std::string focusedTerminal() {
    const std::string list = terminalList(), start = "{\"id\":\"";
    for (size_t at = list.find(start); at != std::string::npos;) {
      const size_t next = list.find(start, at + 1);
      if (list.substr(at, next - at).find("\"focused\":true") != std::string::npos)
        return list.substr(at + start.size(), list.find('"', at + start.size()) - at - start.size());
      at = next;
    }
    return {};
  }

  // Starts the recorder anew in the pane that has the keys.
  void recordInNewPane(std::string_view modes) {
    seen_ = 0;
    fs::remove(home / "keys");
    fs::remove(home / "keys.ready");
    x.type("exec /usr/bin/python3 $HOME/recorder.py $HOME/keys m" + hex(modes) + "\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "keys.ready"); })) << "the recorder did not start";
  }

  void popUpThenEscape(const std::function<void()>& open) {
    open();
    ASSERT_TRUE(waitFor([&] { return !x.popUpWindows(app_->pid()).empty(); }, 20s)) << "nothing opened";
    x.key(XK_Escape, false);
    ASSERT_TRUE(menusClosed());
  }
  void popUpThenClickAside(const std::function<void()>& open) {
    open();
    ASSERT_TRUE(waitFor([&] { return !x.popUpWindows(app_->pid()).empty(); }, 20s)) << "nothing opened";
    x.click(window_, x.sizeOf(window_).width / 4, x.sizeOf(window_).height / 4);
    ASSERT_TRUE(menusClosed());
  }
  bool menusClosed() {
    return waitFor([&] { return x.popUpWindows(app_->pid()).empty() && x.keyboardFree(); }, 20s);
  }
  void contextMenu() { x.click(window_, x.sizeOf(window_).width / 2, x.sizeOf(window_).height / 2, 3); }
  void barMenu(size_t menu) { x.click(window_, x.menuTitles(window_).at(menu), 11); }
  // A window of the application's own beside the terminal's, closed with
  // `close`; the terminal's window then has the keys again.
  void windowThenClose(const std::function<void()>& open, const std::function<void(::Window)>& close) {
    open();
    const std::optional<::Window> other = windowBesides(app_->pid(), {window_});
    ASSERT_TRUE(other && x.settle(*other)) << "no window opened";
    x.focus(*other);
    ASSERT_TRUE(waitFor([&] { return x.focusIsIn(*other); }));
    close(*other);
    ASSERT_TRUE(waitFor([&] { return x.windowsOf(app_->pid()).size() == 1; }, 20s)) << "the window stayed";
    x.focus(window_);
    ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window_); }));
  }

  void sweepStates(std::string_view modes, const std::vector<Chord>& chords) {
    fs::create_directories(home / "site");
    std::ofstream(home / "site/index.html") << "<!doctype html><title>Quiet</title><body>page";
    presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+y"}]}}})");
    ASSERT_NO_FATAL_FAILURE(record(modes));
    const State states[] = {
        {"a fresh window", [] {}},
        {"a menu of the bar closed with Escape", [&] { popUpThenEscape([&] { barMenu(1); }); }},
        {"a menu of the bar closed by a click aside", [&] { popUpThenClickAside([&] { barMenu(2); }); }},
        {"the context menu closed with Escape", [&] { popUpThenEscape([&] { contextMenu(); }); }},
        {"the context menu closed by a click aside", [&] { popUpThenClickAside([&] { contextMenu(); }); }},
        {"the find bar closed",
         [&] {
           ASSERT_TRUE(x.shows(window_, [&] { x.chord({kCtrl, kShift}, XK_f); }));
           ASSERT_TRUE(x.shows(window_, [&] { x.key(XK_Escape, false); }));
         }},
        {"the go-to switcher closed",
         [&] {
           x.chord({kCtrl, kShift}, XK_p);
           const std::optional<::Window> switcher = windowBesides(app_->pid(), {window_});
           ASSERT_TRUE(switcher && x.settle(*switcher)) << "no switcher";
           x.key(XK_Escape, false);
           ASSERT_TRUE(waitFor([&] { return x.windowsOf(app_->pid()).size() == 1; }, 20s)) << "the switcher stayed";
           ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window_); }));
         }},
        {"the overview closed",
         [&] {
           ASSERT_TRUE(x.shows(window_, [&] { x.chord({kCtrl, kShift, kAlt}, XK_backslash); }));
           ASSERT_TRUE(x.shows(window_, [&] { x.key(XK_Escape, false); }));
         }},
        {"the settings window closed",
         [&] {
           windowThenClose([&] { x.chord({kCtrl, kShift}, XK_comma); }, [&](::Window w) { x.closeWindow(w); });
         }},
        {"the Set Title dialog closed with Escape",
         [&] { windowThenClose([&] { x.chord({kCtrl, kShift}, XK_i); }, [&](::Window) { x.key(XK_Escape, false); }); }},
        {"another window in front and back again",
         [&] {
           const ::Window other = XCreateSimpleWindow(x.display, DefaultRootWindow(x.display), 0, 0, 200, 200, 0, 0, 0);
           XMapWindow(x.display, other);
           XSync(x.display, False);
           ASSERT_TRUE(waitFor([&] {
             XWindowAttributes attributes;
             return XGetWindowAttributes(x.display, other, &attributes) && attributes.map_state == IsViewable;
           }));
           x.focus(other);
           ASSERT_TRUE(waitFor([&] { return !x.focusIsIn(window_); }));
           x.focus(window_);
           ASSERT_TRUE(waitFor([&] { return x.focusIsIn(window_); }));
           XDestroyWindow(x.display, other);
           XSync(x.display, False);
         }},
        // The preview fills the view: the terminal's title in the strip
        // above brings it back, and a click in it gives it the keys.
        {"a preview that had the keys, then a click in the terminal",
         [&] {
           ASSERT_NO_FATAL_FAILURE(
               openPreview(app_->pid(), window_, [&] { x.chord({kCtrl, kAlt}, XK_y); }, "site/index.html"));
           x.click(window_, 150, 48);
           ASSERT_TRUE(x.settle(window_));
           x.click(window_, kRailWidth + 120, x.sizeOf(window_).height / 2);
           ASSERT_TRUE(x.settle(window_));
         }},
        {"a split", [&] { x.chord({kCtrl, kShift}, XK_d); }, true},
        {"a new workspace", [&] { x.chord({kCtrl, kShift}, XK_t); }, true},
    };
    size_t first = 0;
    for (const State& state : states) {
      SCOPED_TRACE(state.name);
      const std::string before = state.newPane ? focusedTerminal() : "";
      ASSERT_NO_FATAL_FAILURE(state.enter());
      if (state.newPane) {
        std::string now;
        ASSERT_TRUE(waitFor([&] { return !(now = focusedTerminal()).empty() && now != before; })) << "no new pane";
        ASSERT_NO_FATAL_FAILURE(recordInNewPane(modes));
      }
      // Each state starts at another chord, so that each is a first one.
      std::vector<Chord> order(chords.begin() + long(first), chords.end());
      order.insert(order.end(), chords.begin(), chords.begin() + long(first));
      first = (first + 5) % chords.size();
      ASSERT_NO_FATAL_FAILURE(expectBytes(order));
    }
  }
};

TEST_F(KeysAfterFocusMovesDisplay, ChordsGtkWouldTakeReachTheProgramAfterEachState) {
  sweepStates("", takenChords().legacy);
}

TEST_F(KeysAfterFocusMovesDisplay, ChordsGtkWouldTakeReachAProgramOfTheKeyboardProtocol) {
  sweepStates("\x1b[>1u", takenChords().kitty);
}

}  // namespace
}  // namespace orvane::testing
