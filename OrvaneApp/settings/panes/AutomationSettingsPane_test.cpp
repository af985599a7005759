/*
 * Checks the listing texts from a table of cases, then runs the pane over a fixture model whose
 * program list and removal callback the test sets itself.
 */
#include "OrvaneApp/settings/panes/AutomationSettingsPane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

using Until = AutomationProgramListing::Until;

TEST(AutomationSettingsPane, ListingLines) {
  struct Case {
    AutomationProgramListing listing;
    std::optional<std::string> allowed;
    std::optional<std::string> refused;
    std::string duration;
  };
  // Listings 2 and 3 share a host and differ in until, which shows that always wins over the host.
  // Listings 4 and 5 show that once and never get the same two texts as untilExit, chosen by
  // whether there is a host. Where a list is empty, no line is expected.
  const Case cases[] = {
      {{"1", "claude", {}, {}, Until::untilExit, std::nullopt}, std::nullopt, std::nullopt, "Until it exits"},
      {{"2", "agent", {"Read panes", "Run commands"}, {"Change settings"}, Until::always, "build-host"},
       "Allowed: Read panes, Run commands",
       "Refused: Change settings",
       "Always"},
      {{"3", "ssh job", {"Read panes"}, {}, Until::untilExit, "build-host"},
       "Allowed: Read panes",
       std::nullopt,
       "Until disconnected"},
      {{"4", "once", {}, {"Type into panes"}, Until::once, std::nullopt},
       std::nullopt,
       "Refused: Type into panes",
       "Until it exits"},
      {{"5", "never", {}, {}, Until::never, "h"}, std::nullopt, std::nullopt, "Until disconnected"},
  };
  for (const auto& c : cases) {
    const auto lines = AutomationSettingsPane::lines(c.listing);
    EXPECT_EQ(lines.name, c.listing.name);
    EXPECT_EQ(lines.allowed, c.allowed) << c.listing.id;
    EXPECT_EQ(lines.refused, c.refused) << c.listing.id;
    EXPECT_EQ(lines.duration, c.duration) << c.listing.id;
  }
  EXPECT_EQ(AutomationSettingsPane::bullet(AutomationSettingsPane::accessBullets[1]),
            "• Run commands — open terminals and run commands on your behalf.");
}

struct AutomationPaneTest : panes_test::PanesFixture, ::testing::Test {
  AutomationSettingsPane pane{*panes};
};

TEST_F(AutomationPaneTest, RowsFollowTheListAndRemovalIsTheApplications) {
  EXPECT_TRUE(pane.showsNoPrograms());
  pane.remove("a");  // nothing set: nothing happens

  std::vector<std::string> removed;
  // Set after the pane was built, which works because remove() looks the callback up in the model
  // at each call. It captures a local by reference, so it must not run once the test body ends.
  panes->removeAutomationProgram = [&](const std::string& id) { removed.push_back(id); };
  panes->setAutomationPrograms({{"a", "agent", {}, {}, Until::always, std::nullopt}});
  EXPECT_FALSE(pane.showsNoPrograms());
  ASSERT_EQ(pane.programs().size(), 1u);
  pane.remove("a");
  EXPECT_EQ(removed, std::vector<std::string>{"a"});
  EXPECT_EQ(pane.programs().size(), 1u) << "the pane does not edit the list itself";
  // Plays the application's part: the row goes only when a new list is published.
  panes->setAutomationPrograms({});
  EXPECT_TRUE(pane.showsNoPrograms());
}

}  // namespace
}  // namespace orvane
