// The grapheme width method a user sets reaches the terminals: a program
// asks for the state of grapheme clustering (DECRQM ?2027) and hears it set
// under the default "unicode" method and reset under "legacy".
#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

TEST_F(OrvaneDisplay, TheGraphemeWidthMethodSetsGraphemeClusteringForPrograms) {
  struct Case {
    std::string method;  // empty: the default
    std::string answer;  // DECRPM's value, then its "$"
  };
  for (const Case& c : {Case{"", "1$"}, Case{"legacy", "2$"}}) {
    SCOPED_TRACE(c.method.empty() ? "the default" : c.method);
    const fs::path caseHome = home / (c.method.empty() ? "default" : c.method);
    fs::create_directories(caseHome);
    if (!c.method.empty()) {
      presetDefault(caseHome, "importedTerminalSettings",
                    R"({"string": "[\"--grapheme-width-method=)" + c.method + R"(\"]"})");
    }
    App app(caseHome);
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    x.type("printf '\\e[?2027$p'; IFS= read -rsd y reply; printf '%s' \"${reply#*;}\" >$HOME/mode.tmp; "
           "mv $HOME/mode.tmp $HOME/mode\n");
    EXPECT_TRUE(waitFor([&] { return fs::exists(caseHome / "mode"); })) << "no answer";
    EXPECT_EQ(readFile(caseHome / "mode"), c.answer);
  }
}

}  // namespace
}  // namespace orvane::testing
