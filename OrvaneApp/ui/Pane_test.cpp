#include "OrvaneApp/ui/Pane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/base/ClipboardPayload.h"

namespace orvane::pane_test {
namespace {

// A host that keeps one other pane's alias taken and answers the prompt
// with a scripted field text.
struct Host : PaneHost {
  std::optional<std::string> answer;
  TextPromptAlert shown;
  std::vector<std::pair<std::string, std::string>> alerts;
  std::string taken = "build";

  std::expected<void, std::string> setAlias(const std::string& text, Pane& pane) override;
  int64_t runModal(TextPromptAlert& alert) override {
    shown = alert;
    if (!answer) return TextPromptAlert::firstButtonReturn + 1;
    alert.field = *answer;
    return TextPromptAlert::firstButtonReturn;
  }
  void showAlert(const std::string& message, const std::string& informative) override {
    alerts.emplace_back(message, informative);
  }
};

struct TestPane : Pane {
  std::shared_ptr<Host> host = std::make_shared<Host>();
  std::optional<std::string> aliasValue = "old";
  std::string kind = "preview";

  Uuid paneID() const override {
    Uuid id;
    for (uint8_t i = 0; i < 16; ++i) id.bytes[i] = static_cast<uint8_t>(i * 17);
    return id;
  }
  std::string paneKind() const override { return kind; }
  std::string paneTitle() const override { return "Docs"; }
  std::optional<std::string> alias() const override { return aliasValue; }
  std::shared_ptr<PaneHost> paneHost() const override { return host; }
};

std::expected<void, std::string> Host::setAlias(const std::string& text, Pane& pane) {
  const auto first = text.find_first_not_of(" \t\n");
  std::string trimmed =
      first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
  if (trimmed == taken)
    return std::unexpected(AppDelegate::aliasErrorDescription(AppDelegate::AliasError::inUse, trimmed));
  static_cast<TestPane&>(pane).aliasValue = trimmed.empty() ? std::nullopt : std::optional(trimmed);
  return {};
}

TEST(PaneTest, AliasPromptSetsClearsAndReportsRefusals) {
  TestPane pane;
  pane.host->answer = "docs";
  pane.promptForAlias();
  EXPECT_EQ(pane.host->shown.message, "Set Alias");
  EXPECT_EQ(
      pane.host->shown.informative,
      "Scripts address this preview as @alias. Aliases are unique. Leave it empty to remove the alias.");
  EXPECT_EQ(pane.host->shown.buttons.front(), "Set");
  EXPECT_EQ(pane.aliasValue, "docs");

  pane.host->answer = "build";
  pane.promptForAlias();
  EXPECT_EQ(pane.host->shown.field, "docs");  // the field starts with the current alias
  EXPECT_EQ(pane.aliasValue, "docs");
  ASSERT_EQ(pane.host->alerts.size(), 1u);
  EXPECT_EQ(pane.host->alerts[0], (std::pair<std::string, std::string>{
                                      "Set Alias", "@build is already in use. Aliases are unique."}));

  pane.host->answer = "   ";
  pane.promptForAlias();
  EXPECT_FALSE(pane.aliasValue);

  pane.aliasValue = "kept";
  pane.host->answer.reset();  // cancelled
  pane.promptForAlias();
  EXPECT_EQ(pane.aliasValue, "kept");
  pane.host.reset();
  pane.promptForAlias();  // no host: nothing happens
}

TEST(PaneTest, CopiesTheIdentifierAsPlainText) {
  TestPane pane;
  MemoryPasteboard board;
  board.write({{"text/html", "<b>x</b>"}});
  pane.copyPaneID(board);
  EXPECT_EQ(board.contents(),
            (std::vector<ClipboardEntry>{{"text/plain", "00112233445566778899aabbccddeeff"}}));
}

}  // namespace
}  // namespace orvane::pane_test
