// Engine settings reaching the running terminals: line spacing, which sets
// the height of every row, the padding, which takes columns, the weight of
// a variable font and of the font compiled in, and its contextual
// alternates, a family's named italic face, and the thickening, the
// family, the regular, bold and bold italic faces, the bold axis and the
// blending of the letters shown, each changed while the application runs
// by a program in the terminal importing it, as the companion does, or in
// the settings file by hand and taken at the reload chord; and a
// command's window that stays once the command ended, whatever changed
// while it ran.
#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/PrintedBindings_test_util.h"

namespace orvane::testing {
namespace {

class EngineSettingsDisplay : public OrvaneDisplay {
 protected:
  void presetSettings(const std::vector<std::string>& arguments) { testing::presetSettings(home, arguments); }

  // The terminal's rows and columns as its shell reads them from the pty.
  std::pair<int, int> size(const std::string& name) {
    const fs::path file = home / (name + ".txt");
    x.type("stty size >$HOME/" + name + ".txt\n");
    std::string text;
    if (!waitFor([&] { return (text = readFile(file)).ends_with('\n'); })) return {0, 0};
    return {std::stoi(text), std::stoi(text.substr(text.find(' ') + 1))};
  }
  int rows(const std::string& name) { return size(name).first; }
  int columns(const std::string& name) { return size(name).second; }

  // Imports one setting through the companion in the terminal and answers
  // the question about it.
  void importSetting(App& app, ::Window terminal, const std::string& line) {
    fs::remove(home / "imported.txt");
    x.type("$Q settingsImport 'text=" + line + "' >$HOME/imported.txt\n");
    ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {terminal}));
    ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
        << readFile(home / "imported.txt");
    x.focus(terminal);
  }

  // The terminal's text pixels: within the terminal's white, those farther
  // from it than `threshold` are ink (1), the rest 0.
  std::vector<uint8_t> ink(::Window terminal, int threshold = 384) {
    static constexpr unsigned long kWhite = 0xffffff;
    const XServer::Size size = x.sizeOf(terminal);
    const std::vector<unsigned long> pixels = x.pixels(terminal, 0, 0, size.width, size.height);
    int left = size.width, top = size.height, right = -1, bottom = -1;
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        if ((pixels[size_t(y) * size.width + x] & 0xffffff) == kWhite) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    std::vector<uint8_t> out;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        out.push_back(XServer::distance(pixels[size_t(y) * size.width + x], kWhite) > threshold);
    return out;
  }
  static size_t count(const std::vector<uint8_t>& ink) { return size_t(std::count(ink.begin(), ink.end(), 1)); }

  // `text` drawn black on white, then `line` imported while the
  // application runs by the shell that drew it; `redrawn` compares the
  // ink before with the ink now until it holds, and is expected to.
  void expectRedrawnAfterImport(
      std::vector<std::string> settings, const std::string& text, const std::string& line,
      const std::function<bool(const std::vector<uint8_t>& before, const std::vector<uint8_t>& now)>& redrawn,
      int threshold = 384) {
    // The test's own settings come first, so that a case may set them too.
    settings.insert(settings.begin(), {"--font-thicken=false", "--background=#ffffff", "--foreground=#000000"});
    presetSettings(settings);
    App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    // The text stays on screen and the cursor away while the same shell
    // imports the setting, once the test has looked.
    std::ofstream(home / "show.sh") << "printf '\\e[?25l\\e[2J\\e[3;3H" << text << "'\n"
                                    << ": >\"$HOME/shown\"\nwhile [ ! -e \"$HOME/go\" ]; do sleep 0.1; done\n"
                                    << "\"$Q\" settingsImport 'text=" << line << "' >\"$HOME/imported.txt\"\n"
                                    << "exec sleep 600\n";
    x.type("bash $HOME/show.sh\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the script did not run";
    std::vector<uint8_t> before;
    ASSERT_TRUE(waitFor([&] { return x.settle(terminal) && count(before = ink(terminal, threshold)) > 200; }))
        << "no letters drawn";
    std::ofstream(home / "go");
    ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {terminal}));
    ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
        << readFile(home / "imported.txt");
    std::vector<uint8_t> now;
    EXPECT_TRUE(waitFor([&] { return redrawn(before, now = ink(terminal, threshold)); }))
        << count(now) << " ink pixels after " << line << ", " << count(before) << " before";
  }

  // A heavier weight imported while the application runs draws the same
  // letters with more ink. `font` chooses the font, `light` and `heavy`
  // are the weights before and after.
  void expectHeavierLetters(std::vector<std::string> font, int light, int heavy) {
    font.push_back("--font-variation=wght=" + std::to_string(light));
    expectRedrawnAfterImport(font, std::string(40, 'H'), "font-variation = wght=" + std::to_string(heavy),
                             [](const auto& before, const auto& now) { return count(now) > count(before) * 3 / 2; });
  }
};

// A width and a height in cells from an imported settings file make each
// new window's terminal that size, whatever the width of a new terminal
// and the size of the window it was opened from.
TEST_F(EngineSettingsDisplay, AWindowSizeInCellsMakesEachNewWindowsTerminalThatSize) {
  presetSettings({"--window-width=100", "--window-height=30"});
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(size("first"), std::pair(30, 100));
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(x.display, first, &attributes));
  XResizeWindow(x.display, first, attributes.width, attributes.height + 150);
  XSync(x.display, False);
  ASSERT_TRUE(waitFor([&] { return rows("taller") > 30; })) << "the first window kept its height";
  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(x.settle(second));
  EXPECT_EQ(size("second"), std::pair(30, 100));
}

// Overrides edited into the settings file by hand, one of them written as
// a number: the size beside it is still in force, and an import while the
// application runs keeps it.
TEST_F(EngineSettingsDisplay, AnOverrideWrittenAsANumberLeavesTheOthersInForce) {
  presetDefault(home, "terminalSettingOverrides",
                R"({"dictionary": {"font-size": {"string": "20"}, "font-thicken-strength": {"integer": 10}}})");
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.type("$Q settingsExport >$HOME/exported.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "exported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "exported.txt");
  for (const char* field : {R"(\"key\":\"font-size\",\"value\":\"20\")", R"(\"key\":\"font-thicken-strength\",\"value\":\"10\")"})
    EXPECT_NE(readFile(home / "exported.txt").find(field), std::string::npos) << readFile(home / "exported.txt");

  importSetting(app, terminal, "cursor-style = underline");
  EXPECT_TRUE(waitFor([&] { return readFile(defaultsFile(home)).find("--font-size=20") != std::string::npos; }))
      << readFile(defaultsFile(home));
}

TEST_F(EngineSettingsDisplay, ALineSpacingSetWhileRunningGivesTheTerminalFewerRowsAndStaysAfterARestart) {
  int spaced = 0;
  {
    App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    const int before = rows("before");
    ASSERT_GT(before, 0);
    ASSERT_NO_FATAL_FAILURE(importSetting(app, terminal, "adjust-cell-height = 50%"));
    EXPECT_TRUE(waitFor([&] { return (spaced = rows("spaced")) < before; }))
        << spaced << " rows, as many as the " << before << " before";
    // The settings are written a moment after the import answers.
    ASSERT_TRUE(waitFor([&] {
      return readFile(defaultsFile(home)).find("adjust-cell-height") != std::string::npos;
    })) << "the line spacing was not saved";
  }
  App again(home);
  ASSERT_NE(start(again), 0u);
  EXPECT_EQ(rows("restarted"), spaced);
}

// A font size changed by hand stays through a setting imported while
// the application runs, and the reset chord then gives the size the
// settings name.
TEST_F(EngineSettingsDisplay, AFontSizeChangedByHandStaysThroughASettingImportedWhileRunning) {
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const int before = rows("before");
  ASSERT_GT(before, 0);
  // The shell hears of a new size once the window has drawn it.
  x.chord({XK_Control_L, XK_Shift_L}, XK_plus);
  x.chord({XK_Control_L, XK_Shift_L}, XK_plus);
  ASSERT_TRUE(x.settle(terminal));
  const int zoomed = rows("zoomed");
  ASSERT_LT(zoomed, before) << "the chord did not zoom in";
  ASSERT_NO_FATAL_FAILURE(importSetting(app, terminal, "cursor-style = underline"));
  ASSERT_TRUE(x.settle(terminal));
  EXPECT_EQ(rows("restyled"), zoomed);
  x.chord({XK_Control_L, XK_Shift_L}, XK_0);
  ASSERT_TRUE(x.settle(terminal));
  EXPECT_EQ(rows("reset"), before);
}

// A setting imported from a second window reaches the terminal of the
// first as well.
TEST_F(EngineSettingsDisplay, ALineSpacingImportedInASecondWindowSpacesTheFirstWindowsTerminalToo) {
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const int before = rows("before");
  ASSERT_GT(before, 0);
  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(x.settle(second) && x.settle(first));
  // Its shell has the keys once it answers; a new window may have a size
  // of its own.
  const int secondBefore = rows("second-before");
  ASSERT_GT(secondBefore, 0);
  fs::remove(home / "imported.txt");
  x.type("$Q settingsImport 'text=adjust-cell-height = 50%' >$HOME/imported.txt\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {first, second}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  x.focus(second);
  int spaced = 0;
  EXPECT_TRUE(waitFor([&] { return (spaced = rows("second-spaced")) < secondBefore; })) << spaced << " rows";
  x.focus(first);
  EXPECT_TRUE(waitFor([&] { return (spaced = rows("first-spaced")) < before; }))
      << "the first window's terminal kept " << spaced << " rows";
}

// A line spacing written into the settings file with an editor while the
// application runs is taken at the engine's reload chord, and the file keeps
// it, whatever the application saved meanwhile.
TEST_F(EngineSettingsDisplay, ALineSpacingEditedIntoTheSettingsFileComesInAtTheReloadChord) {
  const std::vector<Chord> reload = printedChords("reload_config");
  ASSERT_FALSE(reload.empty()) << "nothing printed for reload_config";
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const int before = rows("before");
  ASSERT_GT(before, 0);
  ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [](nlohmann::json& settings) {
    settings["terminalSettingOverrides"] = {{"dictionary", {{"adjust-cell-height", {{"string", "50%"}}}}}};
  }));
  const fs::path file = defaultsFile(home);
  // A command changes the title, which the application saves.
  ASSERT_EQ(rows("edited"), before) << "taken before the reload";
  x.chord(reload.front().modifiers, reload.front().key);
  int spaced = 0;
  EXPECT_TRUE(waitFor([&] { return (spaced = rows("spaced")) < before; }))
      << spaced << " rows, as many as the " << before << " before";
  EXPECT_NE(readFile(file).find("adjust-cell-height"), std::string::npos) << readFile(file);
}

// A bad value edited into the settings file is named on standard error
// once the reload chord takes the file in, as a bad value is at launch.
TEST_F(EngineSettingsDisplay, ABadValueEditedIntoTheSettingsFileIsNamedAtTheReloadChord) {
  const std::vector<Chord> reload = printedChords("reload_config");
  ASSERT_FALSE(reload.empty()) << "nothing printed for reload_config";
  App app(home, {.output = home / "output.log"});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [](nlohmann::json& settings) {
    settings["terminalSettingOverrides"] = {{"dictionary", {{"cursor-style", {{"string", "squiggle"}}}}}};
  }));
  const std::string named =
      "Plinket config: cursor-style: invalid value \"squiggle\", valid values are: bar, block, underline, "
      "block_hollow\n";
  ASSERT_EQ(readFile(home / "output.log").find(named), std::string::npos) << "named before the reload";
  x.chord(reload.front().modifiers, reload.front().key);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "output.log").find(named) != std::string::npos; }))
      << readFile(home / "output.log");
}

// A font size of 0 edited into the settings file, and an opacity of 2 into
// its imported settings, are named at launch and left out, where the engine
// would draw letters a point high; the size stays in the file for the user
// to correct.
TEST_F(EngineSettingsDisplay, AFontSizeOutOfRangeInTheSettingsFileIsNamedAndLeftOut) {
  presetDefault(home, "terminalSettingOverrides",
                R"({"dictionary": {"font-size": {"string": "0"}, "cursor-style": {"string": "underline"}}})");
  presetSettings({"--background-opacity=2"});
  App app(home, {.output = home / "output.log"});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  for (const std::string named :
       {"Plinket config: font-size: invalid value \"0\": Font size must be between 1 and 255.\n",
        "Plinket config: background-opacity: invalid value \"2\": Background opacity must be between 0 and 1.\n"})
    EXPECT_TRUE(waitFor([&] { return readFile(home / "output.log").find(named) != std::string::npos; }))
        << readFile(home / "output.log");
  // A command changes the title, which the application saves: the file
  // still holds the user's size.
  ASSERT_GT(columns("sized"), 0);
  const nlohmann::json saved = nlohmann::json::parse(readFile(defaultsFile(home)), nullptr, false);
  EXPECT_EQ(saved.value("/terminalSettingOverrides/dictionary/font-size/string"_json_pointer, std::string()), "0")
      << readFile(defaultsFile(home));
}

// Unbalanced, the padding is the configured one alone: a wider one leaves
// fewer columns.
TEST_F(EngineSettingsDisplay, AnUnbalancedPaddingSetWhileRunningGivesTheTerminalFewerColumns) {
  presetSettings({"--window-padding-balance=false"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const int before = columns("before");
  ASSERT_GT(before, 0);
  ASSERT_NO_FATAL_FAILURE(importSetting(app, terminal, "window-padding-x = 80"));
  int padded = 0;
  EXPECT_TRUE(waitFor([&] { return (padded = columns("padded")) < before; }))
      << padded << " columns, as many as the " << before << " before";
}

// A file's bad value is refused, named with its key, even where the saved
// settings hold the same bad value; and the saved settings stay whole.
TEST_F(EngineSettingsDisplay, AnImportedBadValueIsRefusedEvenWhereTheSavedSettingsHoldItAlready) {
  presetSettings({"--font-size=13", "--cursor-style=triangle"});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.type("$Q settingsImport 'text=cursor-style = triangle' >$HOME/imported.txt; : >$HOME/done\n");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {terminal}));
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "done"); }));
  const std::string answer = readFile(home / "imported.txt");
  EXPECT_EQ(answer.find("\"ok\":true"), std::string::npos) << answer;
  EXPECT_NE(answer.find("cursor-style: invalid value \\\"triangle\\\""), std::string::npos) << answer;
  // The saved settings keep both lines.
  const std::string stored = readFile(defaultsFile(home));
  EXPECT_NE(stored.find("--font-size=13"), std::string::npos) << stored;
  EXPECT_NE(stored.find("--cursor-style=triangle"), std::string::npos) << stored;
}

// The shell integration never sets the cursor's shape, whatever the
// settings ask: the application keeps that to itself; its other features
// still reach the shell.
TEST_F(EngineSettingsDisplay, TheShellIntegrationLeavesTheCursorAloneWhateverTheSettingsSay) {
  presetSettings({"--shell-integration-features=cursor,title"});
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  x.type("echo \"[$PLINKET_SHELL_FEATURES]\" >$HOME/features.txt\n");
  std::string features;
  ASSERT_TRUE(waitFor([&] { return (features = readFile(home / "features.txt")).ends_with("]\n"); }));
  EXPECT_EQ(features.find("cursor"), std::string::npos) << features;
  EXPECT_NE(features.find("title"), std::string::npos) << features;
}

// A window opened for a command keeps its terminal once the command ended,
// until a key is pressed, also when a setting changed while it ran.
TEST_F(EngineSettingsDisplay, ACommandsWindowStaysAfterItEndedThoughASettingChangedMeanwhile) {
  App app(home, AppOptions{.environment = {{"Q", ORVANE_QUERY_CLIENT}},
                           .arguments = {"-e", "sh", "-c",
                                         "while [ ! -e \"$HOME/ask\" ]; do sleep 0.1; done; "
                                         "\"$Q\" settingsImport 'text=font-size = 15' >\"$HOME/imported.txt\"; "
                                         "while [ ! -e \"$HOME/go\" ]; do sleep 0.1; done; exit 3"}});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  // Asked only once the terminal's window is known, so that the question
  // is not taken for it.
  std::ofstream(home / "ask");
  ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {terminal}));
  ASSERT_TRUE(waitFor([&] { return readFile(home / "imported.txt").find("\"ok\":true") != std::string::npos; }))
      << readFile(home / "imported.txt");
  std::ofstream(home / "go");
  ASSERT_TRUE(waitFor([&] { return childrenOf(app.pid()).empty(); })) << "the command did not end";
  // Listed from outside once the command is gone, the terminal is still there.
  const auto listed = [] { return terminalList().find("\"kind\":\"terminal\"") != std::string::npos; };
  EXPECT_TRUE(listed() && listed()) << "the terminal closed as its command ended";
  x.focus(terminal);
  x.key(XK_a, false);
  EXPECT_EQ(app.waitForExit(), 0) << "a key did not close the terminal";
}

// A family of colour glyphs only, an emoji font, still gives a terminal
// whose shell runs what is typed, its letters drawn by the font compiled in.
TEST_F(EngineSettingsDisplay, AnEmojiFontAsTheFamilyStillGivesATerminal) {
  presetSettings({"--font-family=Noto Color Emoji"});
  App app(home, AppOptions{.output = home / "output.txt", .environment = {{"PLINKET_LOG", "stderr"}}});
  ASSERT_NE(start(app), 0u);
  EXPECT_TRUE(runTyped("echo ran >$HOME/ran")) << readFile(home / "output.txt");
  EXPECT_EQ(readFile(home / "ran"), "ran\n");
}

// A family that is not installed, kept in the settings file (written by
// hand, or installed once and removed since), is named on standard error
// and the letters are drawn as with no family set.
TEST_F(EngineSettingsDisplay, AFamilyNotInstalledIsNamedAndTheLettersDrawnAsWithNoFamily) {
  std::vector<uint8_t> drawn[2];
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "not installed" : "no family");
    fs::remove(defaultsFile(home));
    fs::remove(home / "shown");
    presetSettings({"--font-thicken=false", "--background=#ffffff", "--foreground=#000000"});
    if (missing) presetDefault(home, "terminalSettingOverrides", R"({"dictionary": {"font-family": {"string": "No Such Family"}}})");
    App app(home, AppOptions{.output = home / "output.txt", .environment = {{"PLINKET_LOG", "stderr"}}});
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u) << readFile(home / "output.txt");
    x.type("printf '\\e[?25l\\e[2J\\e[3;3HHamburgefonstiv'; : >$HOME/shown; exec sleep 600\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "shown"); })) << "the line did not run";
    std::vector<uint8_t>& now = drawn[missing];
    ASSERT_TRUE(waitFor([&] { return x.settle(terminal) && count(now = ink(terminal)) > 200; })) << "no letters drawn";
    const bool named = readFile(home / "output.txt").find("font-family regular not found: No Such Family") !=
                       std::string::npos;
    EXPECT_EQ(named, missing) << readFile(home / "output.txt");
  }
  EXPECT_EQ(drawn[0], drawn[1]) << "the letters differ from those drawn with no family set";
}

TEST_F(EngineSettingsDisplay, AWeightSetOnAVariableFontsAxisWhileRunningDrawsHeavierLetters) {
  expectHeavierLetters({"--font-family=Inter"}, 300, 900);
}

// The font compiled in, which draws when no family is set, comes in static
// weights: the setting picks the nearest.
TEST_F(EngineSettingsDisplay, AWeightSetWhileRunningDrawsTheCompiledInFontsHeavierLetters) {
  expectHeavierLetters({}, 300, 800);
}

// The compiled-in font joins "->" and "!=" through its contextual
// alternates; with them turned off while running the same cells draw the
// plain characters.
TEST_F(EngineSettingsDisplay, ContextualAlternatesTurnedOffWhileRunningRedrawTheJoinedCharacters) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += "a->b != c => d ";
  expectRedrawnAfterImport({}, text, "font-feature = -calt", [](const auto& before, const auto& now) {
    if (before.size() != now.size()) return false;
    size_t changed = 0;
    for (size_t i = 0; i < now.size(); ++i) changed += before[i] != now[i];
    return changed > 20;
  });
}

// The family's named face for italic text, chosen while running, draws
// the italic letters in it.
TEST_F(EngineSettingsDisplay, AnItalicFaceSetWhileRunningDrawsTheItalicLettersInIt) {
  expectRedrawnAfterImport({"--font-family=JetBrains Mono", "--font-style-italic=Thin Italic"},
                           "\\e[3m" + std::string(40, 'H'), "font-style-italic = ExtraBold Italic",
                           [](const auto& before, const auto& now) { return count(now) > count(before) * 3 / 2; });
}

// Each of these settings, imported while the application runs, redraws
// the letters already shown: thicker strokes, another family, another
// face for regular, bold or bold italic text, another axis for bold,
// italic or bold italic text, another way of blending the edges.
TEST_F(EngineSettingsDisplay, DrawingSettingsImportedWhileRunningRedrawTheLettersShown) {
  const auto more = [](const std::vector<uint8_t>& before, const std::vector<uint8_t>& now) {
    return count(now) > count(before) * 11 / 10;
  };
  const auto changed = [](const std::vector<uint8_t>& before, const std::vector<uint8_t>& now) {
    if (before.size() != now.size()) return !now.empty();
    size_t differing = 0;
    for (size_t i = 0; i < now.size(); ++i) differing += before[i] != now[i];
    return differing > 40;
  };
  struct Case {
    const char* name;
    std::vector<std::string> settings;
    std::string text, line;
    std::function<bool(const std::vector<uint8_t>&, const std::vector<uint8_t>&)> redrawn;
    // Linear blending moves the edges' shades, not which pixels are dark.
    int threshold = 384;
  };
  const std::string letters = "Hamburgefonstiv Hamburgefonstiv";
  const Case cases[] = {
      {"thickened", {}, letters, "font-thicken = true", more},
      {"thickened harder", {"--font-thicken=true", "--font-thicken-strength=0"}, letters,
       "font-thicken-strength = 255", more},
      {"another family", {}, letters, "font-family = Inter", changed},
      {"regular face", {"--font-family=JetBrains Mono", "--font-style=Thin"}, letters, "font-style = ExtraBold",
       more},
      {"bold face", {"--font-family=JetBrains Mono", "--font-style-bold=Thin"}, "\\e[1m" + letters,
       "font-style-bold = ExtraBold", more},
      {"bold italic face", {"--font-family=JetBrains Mono", "--font-style-bold-italic=Thin Italic"},
       "\\e[1;3m" + letters, "font-style-bold-italic = ExtraBold Italic", more},
      {"bold axis", {"--font-family=Inter", "--font-variation-bold=wght=300"}, "\\e[1m" + letters,
       "font-variation-bold = wght=900", more},
      {"italic axis", {"--font-family=Inter", "--font-variation-italic=wght=300"}, "\\e[3m" + letters,
       "font-variation-italic = wght=900", more},
      {"bold italic axis", {"--font-family=Inter", "--font-variation-bold-italic=wght=300"}, "\\e[1;3m" + letters,
       "font-variation-bold-italic = wght=900", more},
      {"blending", {"--alpha-blending=native"}, letters, "alpha-blending = linear", changed, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : {"shown", "go", "imported.txt"}) fs::remove(home / file);
    fs::remove(defaultsFile(home));
    expectRedrawnAfterImport(c.settings, c.text, c.line, c.redrawn, c.threshold);
  }
}

}  // namespace
}  // namespace orvane::testing
