// Themes the user keeps in the configuration folder's themes folder, chosen
// by name in the terminal settings, a theme found nowhere as the user
// learns of it, and themes a program imports.
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class UserThemesDisplay : public OrvaneDisplay {
 protected:
  void importSettings(std::vector<std::string> arguments) {
    arguments.push_back("--font-thicken=false");
    arguments.push_back("--window-theme=system");
    std::string list;
    for (const std::string& argument : arguments) list += (list.empty() ? "\\\"" : ", \\\"") + argument + "\\\"";
    presetDefault(home, "importedTerminalSettings", "{\"string\": \"[" + list + "]\"}");
  }
  void writeTheme(const std::string& name, const std::string& text) {
    const fs::path folder = home / ".config/plinket/themes";
    fs::create_directories(folder);
    std::ofstream(folder / name) << text;
  }
  // Whether a third of the window is within a few steps of `colour`.
  bool shows(::Window window, unsigned long colour) {
    const std::vector<unsigned long> pixels = x.pixels(window);
    size_t near = 0;
    for (unsigned long p : pixels) near += XServer::distance(p & 0xffffff, colour) <= 12;
    return !pixels.empty() && near > pixels.size() / 3;
  }
};

// One of the user's own, and one named as a bundled theme, which it hides.
TEST_F(UserThemesDisplay, AThemeInTheUsersThemesFolderColoursTheTerminal) {
  for (const std::string name : {"My Rust", "Autumn Dark"}) {
    SCOPED_TRACE(name);
    writeTheme(name, "background = #a04020\nforeground = #ffffff\n");
    importSettings({"--theme=" + name});
    App app(home, {.output = home / "output.log"});
    std::optional<::Window> window;
    ASSERT_TRUE(waitFor([&] { return (window = x.windowOf(app.pid())).has_value(); }));
    EXPECT_TRUE(waitFor([&] { return shows(*window, 0xa04020); })) << readFile(home / "output.log");
  }
}

// A size no terminal can be drawn at, in a theme the user wrote, is named on
// standard error with its file, line and range, and the theme's other lines
// still colour the terminal.
TEST_F(UserThemesDisplay, AThemesFontSizeOutOfRangeIsNamedAndItsOtherLinesKept) {
  writeTheme("Tiny", "font-size = 0\nbackground = #a04020\n");
  importSettings({"--theme=Tiny"});
  App app(home, {.output = home / "output.log"});
  std::optional<::Window> window;
  ASSERT_TRUE(waitFor([&] { return (window = x.windowOf(app.pid())).has_value(); }));
  EXPECT_TRUE(waitFor([&] { return shows(*window, 0xa04020); })) << readFile(home / "output.log");
  const std::string named = "Plinket config: " + (home / ".config/plinket/themes/Tiny").string() +
                            ":1:font-size: invalid value \"0\": must be between 1 and 255\n";
  EXPECT_TRUE(waitFor([&] { return readFile(home / "output.log").find(named) != std::string::npos; }))
      << readFile(home / "output.log");
}

// Colours no one can read, in a theme the user wrote or damaged, are each
// named on standard error with their file and line, and the theme's
// background still colours the terminal.
TEST_F(UserThemesDisplay, AThemesUnreadableColoursAreNamedAndItsBackgroundKept) {
  const struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> named;  // each after the file's path
  } cases[] = {
      {"words for colours", "foreground = not-a-colour\npalette = 3=#12345z\nbackground = #a04020\n",
       {":1:foreground", ":2:palette"}},
      {"a palette index past the last", "palette = 300=#ffffff\nbackground = #a04020\n",
       {":1:palette: invalid value \"300=#ffffff\": the palette index must be between 0 and 255"}},
      {"bytes that are no text", std::string("\xff\xfe\x00\x01 = \x80\nbackground = #a04020\n", 30),
       {":1:\\xff\\xfe\\x00\\x01: unknown field\n"}},
      {"a line cut short", "cursor-color = #a0\nbackground = #a04020\nselection-background =", {":1:cursor-color"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeTheme("Damaged", c.text);
    importSettings({"--theme=Damaged"});
    fs::remove(home / "output.log");
    App app(home, {.output = home / "output.log"});
    std::optional<::Window> window;
    ASSERT_TRUE(waitFor([&] { return (window = x.windowOf(app.pid())).has_value(); }));
    EXPECT_TRUE(waitFor([&] { return shows(*window, 0xa04020); })) << readFile(home / "output.log");
    const std::string file = "Plinket config: " + (home / ".config/plinket/themes/Damaged").string();
    for (const std::string& named : c.named) {
      EXPECT_TRUE(waitFor([&] { return readFile(home / "output.log").find(file + named) != std::string::npos; }))
          << named << "\n" << readFile(home / "output.log");
    }
  }
}

// A theme found in neither folder is named on standard error once for each
// folder tried, the user's first, and the terminal starts without it.
TEST_F(UserThemesDisplay, AThemeFoundNowhereIsReportedForEachFolderAndTheTerminalStarts) {
  importSettings({"--theme=Nowhere"});
  App app(home, {.output = home / "output.log"});
  ASSERT_NE(start(app), 0u);
  const std::string output = readFile(home / "output.log");
  const std::string user = "Plinket config: theme \"Nowhere\" not found, tried path \"" +
                           (home / ".config/plinket/themes/Nowhere").string() + "\"\n";
  const size_t first = output.find(user);
  EXPECT_NE(first, std::string::npos) << output;
  const size_t second = output.find("Plinket config: theme \"Nowhere\" not found, tried path \"" +
                                    std::string(ORVANE_STAGE_DIR));
  EXPECT_NE(second, std::string::npos) << output;
  EXPECT_LT(first, second);
}

// A program imports a theme and puts it in force, which colours the
// terminal; the same name again is refused unless the program replaces
// it, and the replaced theme in force recolours the terminal at once.
TEST_F(UserThemesDisplay, AThemeImportedByAProgramColoursTheTerminalAndItsReplacementRecoloursIt) {
  importSettings({});
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  std::ofstream(home / "ember.orvane") << "background = #5a1020\nforeground = #f0f0f0\n";
  std::ofstream(home / "deep.orvane") << "background = #103050\nforeground = #f0f0f0\n";
  const auto import = [&](const std::string& file, const std::string& options, const std::string& reply) {
    x.focus(window);
    x.type("$Q themeImport \"text=$(cat $HOME/" + file + ".orvane)\" name=Ember " + options + " >$HOME/" + reply +
           ".txt\n");
    ASSERT_NO_FATAL_FAILURE(allowUntilItExits(app, {window}));
    ASSERT_TRUE(waitFor([&] { return readFile(home / (reply + ".txt")).ends_with('\n'); }));
  };

  import("ember", "apply=true", "first");
  EXPECT_NE(readFile(home / "first.txt").find(R"(\"applied\":true)"), std::string::npos) << readFile(home / "first.txt");
  x.focus(window);
  EXPECT_TRUE(waitFor([&] { return shows(window, 0x5a1020); }));

  import("deep", "", "taken");
  EXPECT_NE(readFile(home / "taken.txt").find("A theme named Ember already exists."), std::string::npos)
      << readFile(home / "taken.txt");

  import("deep", "force=true", "replaced");
  EXPECT_NE(readFile(home / "replaced.txt").find(R"(\"replaced\":true)"), std::string::npos)
      << readFile(home / "replaced.txt");
  x.focus(window);
  EXPECT_TRUE(waitFor([&] { return shows(window, 0x103050); }));
}

}  // namespace
}  // namespace orvane::testing
