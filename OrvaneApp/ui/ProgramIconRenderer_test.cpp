/*
 * Runs the renderer against a temporary resource folder and checks colour parsing, the choice of
 * logo set, caching and layout. The fixture points the process-wide caches at its own folder and
 * clears them again at the end, so what one test reads does not reach the next. Files have to be
 * written before the first lookup that needs them, as the caches keep the first answer.
 */
#include "OrvaneApp/ui/ProgramIconRenderer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

using Icon = TerminalProcessIdentity::Icon;
using platform::Rect;

struct IconResources : ::testing::Test {
  std::filesystem::path folder;
  IconResources() {
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array and not a literal pointer.
    char pattern[] = "/tmp/orvane-icons-XXXXXX";
    folder = mkdtemp(pattern);
    std::filesystem::create_directories(folder / "SimpleIcons");
    std::filesystem::create_directories(folder / "AgentIcons");
    ProgramIconRenderer::setResourceDirectory(folder.string());
  }
  ~IconResources() override {
    // Drops the cached folder path and tiles before the folder itself is deleted.
    ProgramIconRenderer::setResourceDirectory(std::nullopt);
    std::filesystem::remove_all(folder);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
  static Icon brand(std::string name) { return Icon{name, std::nullopt, "terminal.fill", std::nullopt, true}; }
};

TEST(ProgramIconRendererTest, ColorsFileLines) {
  // Covers an empty line, extra spaces, a line of three words, a line of one word and a second
  // line for git, which loses to the first.
  auto colors = ProgramIconRenderer::parseColors("git F05032\n\n  node   5FA04E  \nbad 1 2\nlonely\ngit 000000\n");
  EXPECT_EQ(colors, (std::map<std::string, std::string, std::less<>>{{"git", "F05032"}, {"node", "5FA04E"}}));
}

TEST_F(IconResources, BrandColourAndLogoComeFromTheBrandSet) {
  write("SimpleIcons/colors.txt", "git F05032\nclaude 000000\n");
  write("AgentIcons/colors.txt", "claude D97757\n");
  write("SimpleIcons/git.svg", R"(<svg fill-rule="evenodd"><title>x</title><path d="M0 0L24 24Z"/></svg>)");
  // The pathway element is a decoy with a d attribute of its own. The real path puts another
  // attribute first and uses single quotes.
  write("SimpleIcons/rust.svg", R"(<svg><pathway d="M9 9"/><path fill="#000" d='M1 1H2'/></svg>)");

  auto git = ProgramIconRenderer::tile(brand("git"), false);
  EXPECT_TRUE(git->branded);
  EXPECT_EQ(git->fill, *TerminalProcessIdentity::rgb("F05032"));
  EXPECT_EQ(git->logo, (ProgramLogo{"M0 0L24 24Z", true}));
  // Compares shared pointers, so this checks for the same object and not merely equal contents.
  EXPECT_EQ(ProgramIconRenderer::tile(brand("git"), false), git);
  EXPECT_NE(ProgramIconRenderer::tile(brand("git"), true), git);

  auto rust = ProgramIconRenderer::tile(brand("rust"), true);
  EXPECT_FALSE(rust->branded);
  EXPECT_EQ(rust->fill, TerminalProcessIdentity::neutralTile(true));
  EXPECT_EQ(rust->logo, (ProgramLogo{"M1 1H2", false}));

  // With both names set the brand wins, so the colour is read from SimpleIcons and not from
  // AgentIcons.
  Icon both{"claude", "claude", "terminal.fill", std::nullopt, true};
  EXPECT_EQ(ProgramIconRenderer::fill(both, false), *TerminalProcessIdentity::rgb("000000"));
  Icon agent{std::nullopt, "claude", "terminal.fill", std::nullopt, true};
  EXPECT_EQ(ProgramIconRenderer::fill(agent, false), *TerminalProcessIdentity::rgb("D97757"));
}

TEST_F(IconResources, MissingResourcesGiveAPlainNeutralTile) {
  // This call already stores the empty colour map and the missing logo, which the last check
  // relies on.
  auto tile = ProgramIconRenderer::tile(brand("nothing"), false);
  EXPECT_FALSE(tile->logo);
  EXPECT_EQ(tile->fill, TerminalProcessIdentity::neutralTile(false));
  // A logo that appears later is not read again: a failed read is kept.
  write("SimpleIcons/colors.txt", "nothing 123456\n");
  EXPECT_EQ(ProgramIconRenderer::fill(brand("nothing"), false), TerminalProcessIdentity::neutralTile(false));
}

TEST(ProgramIconRendererTest, LayoutScalesWithTheDestination) {
  auto small = ProgramIconRenderer::layout(Rect{{0, 0}, {18, 18}});
  EXPECT_EQ(small.fillRadius, 4.5);
  EXPECT_EQ(small.content, (Rect{{3, 3}, {12, 12}}));
  // Twice the side doubles each measure, for example the inset of 3 becomes 6 and leaves 36 - 12 =
  // 24.
  auto big = ProgramIconRenderer::layout(Rect{{0, 0}, {36, 36}});
  EXPECT_EQ(big.fillRadius, 9);
  EXPECT_EQ(big.borderRect, (Rect{{0.5, 0.5}, {35, 35}}));
  EXPECT_EQ(big.borderWidth, 1);
  EXPECT_EQ(big.content, (Rect{{6, 6}, {24, 24}}));
  EXPECT_EQ(big.digramSize, 19);
}

}  // namespace
}  // namespace orvane
