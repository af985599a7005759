/*
 * Runs imports and a reset against the fixture's settings model, with small files written into the
 * fixture's folder. The import helper answers the question from a flag and records each question
 * and each scrollback refresh, so a test can check which callbacks ran as well as the result. The
 * last test calls the title and height functions directly, without the fixture.
 */
#include "OrvaneApp/settings/panes/SettingsTransferActions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

// The two lists grow over a whole test: a second import adds to what the first one recorded.
struct TransferTest : panes_test::PanesFixture, ::testing::Test {
  std::vector<std::string> questions;
  bool answer = false;
  std::vector<std::string> drafts;

  std::filesystem::path file(const std::string& name, const std::string& text) {
    const auto path = defaults.folder / name;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the import opens the file.
    std::ofstream(path) << text;
    return path;
  }
  bool import(const std::filesystem::path& path) {
    return SettingsTransferActions::importSettings(
        path, *settings,
        [&](const std::filesystem::path& f, const std::string& changes) {
          EXPECT_EQ(f, path);
          questions.push_back(changes);
          return answer;
        },
        [&](std::string_view bytes) { drafts.emplace_back(bytes); });
  }
};

TEST_F(TransferTest, AFileWithoutProtectedSettingsIsAppliedUnasked) {
  EXPECT_TRUE(import(file("plain.orvane", "font-size = 15\nscrollback-limit = 2000000\n")));
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(settings->message(), "Imported plain.orvane.");
  EXPECT_EQ(drafts, std::vector<std::string>{"2000000"});
}

TEST_F(TransferTest, ProtectedSettingsNeedTheUsersYes) {
  const auto path = file("secure.orvane", "macos-auto-secure-input = false\nfont-size = 15\n");
  answer = false;
  EXPECT_FALSE(import(path));
  // Stops the test on a miss, because questions[0] is read next.
  ASSERT_EQ(questions.size(), 1u) << settings->message();
  EXPECT_FALSE(questions[0].empty());
  EXPECT_EQ(settings->message(), "Import cancelled.");
  EXPECT_TRUE(drafts.empty()) << "the scrollback draft is left alone";
  EXPECT_NE(settings->values().at("font-size"), "15");

  answer = true;
  EXPECT_TRUE(import(path));
  // A refusal is not remembered: the same file asks again.
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(settings->values().at("font-size"), "15") << "Import applies the whole file";
  // One refresh after two imports, since the refused one added none.
  EXPECT_EQ(drafts.size(), 1u);
}

TEST_F(TransferTest, AnUnreadableFileChangesNothing) {
  EXPECT_FALSE(import(file("bad.orvane", "no equals sign\n")));
  EXPECT_TRUE(settings->message().starts_with("Could not import settings: "));
  EXPECT_TRUE(drafts.empty());
}

TEST_F(TransferTest, RestoringDefaultsRefreshesTheScrollbackDraft) {
  // Puts an override in place first, or the check for empty overrides below would prove nothing.
  ASSERT_TRUE(settings->update({{"font-size", "15"}}));
  SettingsTransferActions::reset(*settings, [&](std::string_view bytes) { drafts.emplace_back(bytes); });
  EXPECT_EQ(settings->message(), "Restored defaults.");
  EXPECT_TRUE(settings->overrides().empty());
  ASSERT_EQ(drafts.size(), 1u);
  // Uses the same fallback as the reset itself, so the check holds whether or not a limit is
  // stored after it.
  EXPECT_EQ(drafts[0], settings->values().contains("scrollback-limit")
                           ? settings->values().at("scrollback-limit")
                           : "0");
}

TEST(SettingsTransferActions, TheQuestionShowsTheNamePrintably) {
  EXPECT_EQ(SettingsTransferActions::confirmTitle("/tmp/a.orvane"),
            "Import protected settings from a.orvane?");
  EXPECT_EQ(SettingsTransferActions::confirmTitle("/tmp/a\nb.orvane"),
            "Import protected settings from a␊b.orvane?");
  // A short preview fits its text; a long one stops at 240 points.
  EXPECT_EQ(SettingsTransferActions::previewHeight(240, 240, 52.3), 53);
  // 240 + 900 - 238 = 902, cut to 240.
  EXPECT_EQ(SettingsTransferActions::previewHeight(240, 238, 900), 240);
}

}  // namespace
}  // namespace orvane
