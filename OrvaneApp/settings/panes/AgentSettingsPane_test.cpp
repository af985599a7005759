/*
 * Runs the pane against a settings model whose pasteboard can be told to refuse, with a bundle of
 * placeholder skill files on disk. The fixture records help anchors and counts automation
 * requests, so the tests can check the callbacks as well as the pane's copied and error state.
 */
#include "OrvaneApp/settings/panes/AgentSettingsPane.h"

#include <gtest/gtest.h>

#include <fstream>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using Rule = AgentSettingsPane::Rule;

// A pasteboard that can refuse.
class RefusingPasteboard final : public ClipboardPasteboard {
 public:
  // Tests flip this between copies; write() then fails and leaves contents as they were.
  bool refuse = false;
  std::vector<ClipboardEntry> contents;
  std::vector<ClipboardEntry> read(const std::vector<std::string>&) const override { return contents; }
  std::vector<std::string> available() const override { return {}; }
  bool write(const std::vector<ClipboardEntry>& item) override {
    if (refuse) return false;
    contents = item;
    return true;
  }
};

struct AgentPaneTest : panes_test::PanesFixture, ::testing::Test {
  // Shared with the model through the callbacks, so a test can still change refuse after the pane
  // is built.
  std::shared_ptr<RefusingPasteboard> pasteboard = std::make_shared<RefusingPasteboard>();
  std::vector<std::string> helpAnchors;
  bool helpAvailable = true;
  int programsShown = 0;
  std::unique_ptr<AgentSettingsPane> pane;

  AgentPaneTest() {
    // The fixture's model has no pasteboard: make one over the same store.
    SettingsPanesCallbacks callbacks;
    callbacks.pasteboard = pasteboard;
    // Replaces the fixture's model, so the pane has to be built after this: it keeps a reference
    // to the model, not a copy.
    panes = std::make_unique<SettingsPanesModel>(*store, *settings, std::move(callbacks));
    pane = std::make_unique<AgentSettingsPane>(*panes, actions(bundleWithSkill()));
  }
  AgentSettingsPane::Actions actions(AgentSkillBundle bundle) {
    return {std::move(bundle),
            [this](std::string_view anchor) {
              helpAnchors.emplace_back(anchor);
              return helpAvailable;
            },
            [this] { ++programsShown; }};
  }
  AgentSkillBundle bundleWithSkill() {
    const fs::path skill = defaults.folder / "share/orvane/Skills/orvane";
    for (const char* file :
         {"SKILL.md", "scripts/resolve_terminal.py", "preview.md", "settings.md", "layout.md", "remote.md",
          "troubleshooting.md", "rules.md", "rules/file-links.md", "rules/preview.md"}) {
      // Some names contain subfolders such as rules/, and an ofstream does not create directories.
      fs::create_directories((skill / file).parent_path());
      std::ofstream(skill / file) << "x";
    }
    return {defaults.folder, defaults.folder / "share/orvane"};
  }
};

TEST_F(AgentPaneTest, CopyThenChangeARule) {
  EXPECT_FALSE(pane->copied());
  pane->copy();
  EXPECT_TRUE(pane->copied());
  EXPECT_FALSE(pane->error());
  EXPECT_TRUE(pane->copyNote().starts_with("Copied. "));
  EXPECT_FALSE(pasteboard->contents.empty());

  EXPECT_TRUE(pane->rule(Rule::fileLinks));
  pane->setRule(Rule::fileLinks, false);
  EXPECT_FALSE(pane->rule(Rule::fileLinks));
  EXPECT_FALSE(pane->copied());
  EXPECT_EQ(pane->copyNote(), "Paste the prompt into your coding agent to install the orvane skill.");
  // Loads from the store rather than asking the model, so it proves the change was written out:
  // file links off, preview still on.
  EXPECT_EQ(AgentRuleChoices::load(store), (AgentRuleChoices{false, true})) << "saved at once";
}

TEST_F(AgentPaneTest, FailuresShowTheirSentence) {
  // This first success sets copied(), so the refusal that follows has to turn it back to false.
  pane->copy();
  pasteboard->refuse = true;
  pane->copy();
  EXPECT_FALSE(pane->copied());
  EXPECT_EQ(pane->error(), "Could not copy the installation prompt. Try again.");
  pasteboard->refuse = false;
  pane->copy();
  EXPECT_FALSE(pane->error()) << "the next success clears the message";

  // A second pane over the same model, its bundle lacking the second folder. The pasteboard
  // accepts writes again by now, so the failure comes from the bundle.
  AgentSettingsPane missing(*panes, actions({defaults.folder, std::nullopt}));
  missing.copy();
  EXPECT_EQ(missing.error(),
            "The bundled orvane skill is missing or incomplete. Reinstall Orvane and try again.");
}

TEST_F(AgentPaneTest, HelpAndTheWayToAutomation) {
  pane->copy();
  pane->openHelp();
  EXPECT_EQ(helpAnchors, std::vector<std::string>{"agent-skills"});
  EXPECT_FALSE(pane->error());
  helpAvailable = false;
  pane->openHelp();
  EXPECT_TRUE(pane->copied()) << "a help failure leaves the copy note";
  EXPECT_EQ(pane->error(), AgentSettingsPane::helpUnavailable);
  pane->showAutomationPrograms();
  EXPECT_EQ(programsShown, 1);
}

}  // namespace
}  // namespace orvane
