/*
 * Checks the installation prompt, its copy to the clipboard, the version stamp and the stored rule
 * choices against real files on disk. SkillTree lays out a complete skill folder under a fresh
 * root and hands it over as a bundle. A test then removes or rewrites a file and builds the prompt
 * again, so what is on disk at that moment decides the result. The expected wording is spelled out
 * here, so a change to the prompt text has to be made here as well.
 */
#include "OrvaneApp/settings/model/AgentSkillInstallation.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/TempFolder_test_util.h"

#include <cstdlib>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// An install tree whose skill folder holds the ten files.
struct SkillTree {
  fs::path root;
  SkillTree() {
    // The space in the name is deliberate: it makes the file URLs in the prompt need
    // percent-encoding.
    std::string pattern = (fs::temp_directory_path() / "orvane skill-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer, and each tree gets a folder of its own.
    root = mkdtemp(pattern.data());
    for (const char* file : {"SKILL.md", "scripts/resolve_terminal.py", "preview.md", "settings.md", "layout.md",
                             "remote.md", "troubleshooting.md", "rules.md", "rules/file-links.md",
                             "rules/preview.md"}) {
      write(file, "x");
    }
  }
  ~SkillTree() { fs::remove_all(root); }
  // Replaces the whole file, so a test can call it again to change SKILL.md while the other nine
  // files stay in place. The parent folders are created first because some names lie in scripts/
  // or rules/. The stream is a temporary that closes at the end of its statement, so the text is
  // on disk before the prompt is built.
  void write(const std::string& file, const std::string& text) {
    const fs::path path = skill() / file;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  fs::path skill() const { return root / "share/orvane/Skills/orvane"; }
  // The companion's path follows from root, but the tree never creates that file. The prompts
  // still succeed, so they need its path and not its presence.
  AgentSkillBundle bundle() const { return {root, root / "share/orvane"}; }
};

// Ends in a line break, as kRefuse does, while the two rule lines below do not. The expected texts
// therefore add their own breaks between rules.
constexpr std::string_view kAdd =
    "Add these rule blocks from the installed skill to your persistent instructions, so they apply in every "
    "session:\n";
constexpr std::string_view kRefuse =
    "The user does not want these; remove them from your persistent instructions if they are there, and add "
    "nothing:\n";
constexpr std::string_view kLinks = "- `rules/file-links.md`: clickable file links in your responses";
constexpr std::string_view kPreview =
    "- `rules/preview.md`: showing pages you make in a preview beside your terminal";

// The rule text sits between the instructions paragraph and the closing.
std::string ruleText(const std::string& prompt) {
  // The 12 skips the marker itself: ten characters of "unchanged." and two line breaks.
  const size_t start = prompt.find("unchanged.\n\n") + 12;
  // A blank line alone cannot mark the end, because the text for one accepted and one refused rule
  // has a blank line inside it.
  const size_t end = prompt.find("\n\nUse your global");
  return prompt.substr(start, end - start);
}

TEST(AgentSkillInstallation, ThePromptNamesTheSkillAndCompanionAsFileURLs) {
  SkillTree tree;
  auto prompt = agentSkillPrompt(tree.bundle(), AgentRuleChoices{});
  ASSERT_TRUE(prompt) << agentSkillFailureDescription(prompt.error());
  std::string encodedRoot = tree.root.string();
  // The one space from the folder pattern becomes %20, as it must appear in both URLs.
  encodedRoot.replace(encodedRoot.find(' '), 1, "%20");
  EXPECT_TRUE(prompt->starts_with(
      "Install the bundled orvane skill as a personal skill for this agent, available across projects.\n\n"
      "Source directory (file URL):\nfile://" +
      encodedRoot + "/share/orvane/Skills/orvane/\n\nOrvane CLI for this installation (file URL):\nfile://" +
      encodedRoot + "/libexec/orvane/orvane\n\nRead the skill"))
      << *prompt;
  EXPECT_TRUE(prompt->ends_with("does not confirm that the app has stopped."));
  // 126 + 47 + 2 + 827 + 950 characters of fixed text around the URLs and rules.
  const size_t urls = prompt->find("\n\nOrvane CLI") - 126 + prompt->find("\n\nRead the skill") -
                      (prompt->find("\n\nOrvane CLI") + 47);
  // The total catches stray or lost text in the parts of the prompt that the start and end checks
  // do not reach.
  EXPECT_EQ(prompt->size(), 126 + 47 + 2 + 827 + 950 + urls + ruleText(*prompt).size());
}

TEST(AgentSkillInstallation, TheRuleTextFollowsTheChoices) {
  SkillTree tree;
  // The first Boolean is the file-link rule and the second the preview rule. Equal choices share
  // one heading, mixed ones get a block each with the added rule first, and no choices at all give
  // the question to the user.
  struct Case {
    std::optional<AgentRuleChoices> choices;
    std::string expected;
  } cases[] = {
      {AgentRuleChoices{true, true}, std::string(kAdd) + std::string(kLinks) + "\n" + std::string(kPreview)},
      {AgentRuleChoices{false, false}, std::string(kRefuse) + std::string(kLinks) + "\n" + std::string(kPreview)},
      {AgentRuleChoices{true, false},
       std::string(kAdd) + std::string(kLinks) + "\n\n" + std::string(kRefuse) + std::string(kPreview)},
      {std::nullopt, "Ask the user which of these rule blocks from the installed skill to add to your persistent "
                     "instructions, so they apply in every session; both are recommended:\n" +
                         std::string(kLinks) + "\n" + std::string(kPreview) +
                         "\nAdd the ones the user wants, and remove the others if they are there."},
  };
  for (const Case& c : cases) {
    auto prompt = agentSkillPrompt(tree.bundle(), c.choices);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(ruleText(*prompt), c.expected);
  }
}

TEST(AgentSkillInstallation, TheVersionStampComesFromTheMetadataHeader) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, std::string>> stamp;
  } cases[] = {
      {"---\n  orvane-version: \"3\"\n\torvane-skill: \"abc\" \n---\nbody", std::pair{"3", "abc"}},
      {"orvane-version: 3\n", std::nullopt},
      {"x\n---\norvane-version: 3\norvane-skill: abc\n", std::nullopt},  // below the header
      // The line loses its tabs at both ends, the value only spaces and quotes.
      {"orvane-version: 3\r\norvane-skill:\t h\t\n", std::pair{"3", "\t h"}},
  };
  for (const Case& c : cases) EXPECT_EQ(agentSkillStamp(c.text), c.stamp) << c.text;

  SkillTree tree;
  tree.write("SKILL.md", "orvane-version: 2\norvane-skill: f00\n---\n");
  auto prompt = agentSkillPrompt(tree.bundle(), AgentRuleChoices{});
  ASSERT_TRUE(prompt);
  // The stamp sentence opens the paragraph that otherwise begins with "Read the skill", so the
  // text before it is unchanged.
  EXPECT_NE(prompt->find("/libexec/orvane/orvane\n\nThis is version 2 of the skill (orvane-skill f00 in "
                         "SKILL.md's metadata). Read the skill"),
            std::string::npos);
  // The byte 0xff cannot occur in UTF-8. The file still counts as present, so the prompt is built,
  // just without the version sentence.
  tree.write("SKILL.md", "orvane-version: 2\norvane-skill: f00\xff\n");
  EXPECT_EQ(agentSkillPrompt(tree.bundle(), AgentRuleChoices{})->find("This is version"), std::string::npos)
      << "text that is not UTF-8 has no stamp";
}

TEST(AgentSkillInstallation, AMissingFileFailsAndTheClipboardIsLeftAlone) {
  SkillTree tree;
  fs::remove(tree.skill() / "rules/preview.md");
  MemoryPasteboard board;
  // Puts the user's own content on the board first, so that a write or a clear before the skill
  // check would show up below.
  board.write({{"text/plain", "mine"}});
  auto copied = agentSkillCopyPrompt(board, tree.bundle(), AgentRuleChoices{true, false});
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error(), AgentSkillFailure::missingSkill);
  EXPECT_EQ(agentSkillFailureDescription(copied.error()),
            "The bundled orvane skill is missing or incomplete. Reinstall Orvane and try again.");
  EXPECT_EQ(board.contents(), (std::vector<ClipboardEntry>{{"text/plain", "mine"}}));
  EXPECT_FALSE(agentSkillPrompt({tree.root, std::nullopt}, std::nullopt));

  // Restoring the one file is enough for the copy to succeed, and the prompt then replaces the
  // earlier entry instead of joining it.
  tree.write("rules/preview.md", "x");
  ASSERT_TRUE(agentSkillCopyPrompt(board, tree.bundle(), std::nullopt));
  ASSERT_EQ(board.contents().size(), 1u);
  EXPECT_TRUE(board.contents()[0].data.starts_with("Install the bundled orvane skill"));
}

TEST(AgentSkillInstallation, TheShippedSkillIsComplete) {
  const std::filesystem::path resources = ORVANE_APP_RESOURCES;
  auto prompt = agentSkillPrompt({resources, resources}, AgentRuleChoices{true, true});
  ASSERT_TRUE(prompt);
  // Tied to the version in the shipped SKILL.md, so the two have to change together.
  EXPECT_NE(prompt->find("This is version 1.4.1 of the skill"), std::string::npos);
}

TEST(AgentRuleChoices, StoredBooleansOnlyAndResetRemovesBoth) {
  testing::TempFolder folder;
  auto defaults = platform::UserDefaults::open("rules", folder.path);
  EXPECT_EQ(AgentRuleChoices::load(nullptr), (AgentRuleChoices{true, true}));
  // Text is not read as a Boolean: "no" leaves the file-link rule at its default of true, while
  // the real false below it is honoured.
  defaults->set(AgentRuleChoices::kFileLinksKey, "no");
  defaults->set(AgentRuleChoices::kPreviewKey, platform::DefaultsValue{false});
  EXPECT_EQ(AgentRuleChoices::load(defaults.get()), (AgentRuleChoices{true, false}));
  AgentRuleChoices{false, true}.save(defaults.get());
  EXPECT_EQ(AgentRuleChoices::load(defaults.get()), (AgentRuleChoices{false, true}));
  // Reset removes the keys rather than storing true, so later loads fall back to the defaults.
  AgentRuleChoices::reset(defaults.get());
  EXPECT_FALSE(defaults->object(AgentRuleChoices::kFileLinksKey));
  EXPECT_FALSE(defaults->object(AgentRuleChoices::kPreviewKey));
}

}  // namespace
}  // namespace orvane
