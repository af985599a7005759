/*
 * Runs imports through a real SettingsModel whose application side is a SettingsPanesImport, so
 * reading, checking, asking and committing are tested together. Text put to the user is collected
 * in `asked`, and the answer is fixed beforehand. The tests cover a round trip through a file, an
 * import that changes nothing, and the exact wording of questions and refusals.
 */
#include "OrvaneApp/settings/model/SettingsPanesImport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/settings/model/SettingsImportResult.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/ShortcutAction.h"

namespace orvane {
namespace {

// A settings model whose application side is the panes' model, both over
// one private defaults domain.
struct SettingsPanesImportTest : ::testing::Test {
  // Members are destroyed in reverse order, so being first keeps the defaults and their folder
  // alive until both models are gone.
  TestDefaults defaults;
  std::unique_ptr<SettingsPanesModel> panes;
  std::unique_ptr<SettingsModel> model;
  std::vector<std::string> asked;

  // Each model needs the other. The settings model is built first, with callbacks that look up
  // `panes` only when called, and the panes' model then receives a reference to it.
  SettingsPanesImportTest() {
    SettingsModelCallbacks callbacks;
    callbacks.makeImportApplication = [this] {
      return std::make_shared<SettingsPanesImport>(*panes, defaults.folder / "Themes");
    };
    callbacks.exportApplicationSettings = [this] { return panes->exportedFields(); };
    model = std::make_unique<SettingsModel>(*defaults, std::move(callbacks));
    SettingsPanesCallbacks panesCallbacks;
    panesCallbacks.home = defaults.folder;
    panes = std::make_unique<SettingsPanesModel>(*defaults, *model, std::move(panesCallbacks));
  }

  // Keeps each question in `asked` before answering, so a test can check both the wording and how
  // often the user was asked.
  std::function<bool(const std::string&)> answer(bool yes) {
    return [this, yes](const std::string& text) {
      asked.push_back(text);
      return yes;
    };
  }
};

TEST_F(SettingsPanesImportTest, AnExportedFileBringsThePanesSettingsBack) {
  // Every notification field is moved or set explicitly, so that one lost on the way would show up
  // in the comparison at the end.
  auto notifications = panes->notifications();
  notifications.enabled = true;
  notifications.minimumCommandSeconds = 45;
  notifications.events.insert(NotificationEvent::bell);
  notifications.sound = !notifications.sound;
  notifications.includeDetails = !notifications.includeDetails;
  notifications.delivery = NotificationSettings::Delivery::always;
  panes->setNotifications(notifications);
  ASSERT_FALSE(panes->setShortcuts({}, ShortcutAction::launcher1));
  auto restoration = panes->outputRestoration();
  restoration.lines = 10000;
  panes->setOutputRestoration(restoration);
  const auto file = defaults.folder / "all.orvane";
  ASSERT_TRUE(model->exportSettings(file)) << model->message();
  // Taken before the reset, as the yardstick for the field by field comparison below.
  const auto exported = panes->exportedFields();

  panes->resetToDefaults();
  ASSERT_NE(panes->notifications(), notifications);
  // Kept output is protected: the user is asked.
  EXPECT_FALSE(model->importSettings(file, answer(false)));
  EXPECT_EQ(model->message(), "Import cancelled.");
  // Declining stops the whole import, including the notifications, which nobody was asked about.
  EXPECT_NE(panes->notifications(), notifications);
  // Only the line count leads to a question, although notifications and a shortcut differ as well;
  // the reset had put it back to 5000.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Lines kept (terminal.restore-output-lines): 5000 → 10000");

  EXPECT_TRUE(model->importSettings(file, answer(true))) << model->message();
  EXPECT_EQ(panes->notifications(), notifications);
  EXPECT_TRUE(panes->shortcuts().exportedBindings(ShortcutAction::launcher1) == "[]");
  EXPECT_EQ(panes->outputRestoration().lines, 10000);
  // Every field, not only those checked above, reads back as written.
  const auto imported = panes->exportedFields();
  // Checked first, since the loop below indexes both lists by the length of one.
  ASSERT_EQ(imported.size(), exported.size());
  for (size_t i = 0; i < exported.size(); ++i) EXPECT_EQ(imported[i], exported[i]) << exported[i].key;
}

TEST_F(SettingsPanesImportTest, TheCompanionsOwnExportChangesNothing) {
  ASSERT_TRUE(model->setValue("16", "font-size"));
  auto result = model->cliImport(OrvaneFile::text(model->cliExportedFields()), true, true);
  ASSERT_TRUE(result.has_value()) << result.error().reason;
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(result->changes.empty()) << result->changes.front().key;
  EXPECT_TRUE(result->skipped.empty());
  // Shows that fields were in fact read, and that the empty change list does not come from an
  // empty import.
  EXPECT_FALSE(result->keys.empty());
}

TEST_F(SettingsPanesImportTest, ProtectedChangesAreDescribedAndBadValuesRefused) {
  // The user always declines here: false means that a question was asked, true that the import
  // went through without one, and an error that a value was refused.
  auto checked = [&](const OrvaneFile::Fields& fields) {
    return model->importSettings(fields, SettingsModel::ImportPolicy::user, false, answer(false));
  };
  auto slots = [](std::string_view name, std::string_view command) {
    auto list = nlohmann::json::array();
    // Ten entries to fill the slots, with only the first one taking the given name and command.
    for (int i = 0; i < 10; ++i)
      list.push_back({{"name", i ? "" : name}, {"command", i ? "" : command}, {"directory", ""}});
    return OrvaneFile::json(list);
  };
  const std::string launchers = slots("", "");
  const std::string first = slots("Build", "make");
  // A declined question is a result of false, not an error.
  EXPECT_EQ(checked({{"launchers", first}}), false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Launcher 1: Build\nCommand: make");
  // Equal to the empty slots already in place, because the import declined above committed
  // nothing.
  EXPECT_EQ(checked({{"launchers", launchers}}), true);  // the same slots: nothing to ask

  struct Case {
    std::string_view key;
    std::string_view value;
    std::string_view reason;
  };
  // Each value fails while its own key is read. The list needs all its slots, a flag must be true
  // or false, the line count must be a listed choice, and the shell path lacks its JSON quotes.
  for (auto [key, value, reason] : std::initializer_list<Case>{
           {"launchers", "[]", "Unsupported or invalid setting: launchers."},
           {"notifications.sound", "yes", "Unsupported or invalid setting: notifications.sound."},
           {"notifications.event.nothing", "true",
            "Unsupported or invalid setting: notifications.event.nothing."},
           {"terminal.restore-output-lines", "1234",
            "Unsupported or invalid setting: terminal.restore-output-lines."},
           {"directory.mode", "elsewhere", "Unsupported or invalid setting: directory.mode."},
           {"shell.path", "/bin/sh", "Unsupported or invalid setting: shell.path."},
           {"shortcut.noSuchAction", "[]", "Unsupported or invalid setting: shortcut.noSuchAction."},
       }) {
    auto result = checked({{std::string(key), std::string(value)}});
    ASSERT_FALSE(result.has_value()) << key;
    EXPECT_EQ(result.error().reason, reason);
  }
  // Both values are well formed and pass readField; the refusal comes from finish, which looks at
  // mode and folder together.
  auto folder = checked({{"directory.mode", "custom"}, {"directory.path", "\"/no/such/folder\""}});
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error().reason, "directory.path: /no/such/folder is not a folder on this computer.");
}

}  // namespace
}  // namespace orvane
