/*
 * Checks the picker's entries, that a choice reaches the store, and that the help text follows the
 * shortcut table.
 */
#include "OrvaneApp/settings/panes/LinkSettingsView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsPanesModel_test_util.h"

namespace orvane {
namespace {

struct LinkSettingsViewTest : panes_test::PanesFixture, ::testing::Test {};

TEST_F(LinkSettingsViewTest, PicksTheFileActionAndNamesThePreviewChord) {
  LinkSettingsView links(*panes);
  const auto entries = LinkSettingsView::entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "Open in Default App");
  EXPECT_EQ(entries[1].title, "Preview in the Default Viewer");
  EXPECT_EQ(links.selection(), LinkFileAction::open);
  links.choose(LinkFileAction::quickLook);
  EXPECT_EQ(links.selection(), LinkFileAction::quickLook);
  // The stored text is a format of its own, distinct from the enumerator's name and the title, so
  // settings already saved depend on it.
  EXPECT_EQ(store->string("linkFileAction"), "quick-look");

  const std::string start(LinkSettingsView::helpStart);
  EXPECT_EQ(links.helpText(), start + "; Ctrl+Shift+Y opens it in the default viewer.");
  // An empty chord list removes the binding, and the help text must drop the whole clause about
  // it.
  ASSERT_EQ(panes->setShortcuts({}, ShortcutAction::quickLook), std::nullopt);
  EXPECT_EQ(links.helpText(), start + ".");
}

}  // namespace
}  // namespace orvane
