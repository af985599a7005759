#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"

namespace orvane {
namespace {

using namespace testing;

class AliasCommands : public PlainCommands {
 public:
  explicit AliasCommands(Log& log) : log_(log) {}
  std::shared_ptr<FakePreview> preview;
  std::optional<std::any> actor;
  std::shared_ptr<DelegatePane> aliasedPreview(std::string_view alias) override {
    return preview && preview->aliasValue == alias ? preview : nullptr;
  }
  std::optional<std::any> queryActor() const override { return actor; }
  void recordPaneEvent(std::string_view type, DelegatePane&, const std::any* a) override {
    log_.add(std::string(type) + " by " + (a ? std::any_cast<std::string>(*a) : "user"));
  }

 private:
  Log& log_;
};

struct Aliases {
  Log log;
  std::shared_ptr<AliasCommands> commands = std::make_shared<AliasCommands>(log);
  std::shared_ptr<AppDelegate> delegate =
      makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), nullptr, commands, nullptr);
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>(log);
  std::shared_ptr<FakeWindow> other = std::make_shared<FakeWindow>(log, "other");
  std::shared_ptr<FakeCanvas> canvas = std::make_shared<FakeCanvas>(log);
  std::shared_ptr<FakeTerminal> a = std::make_shared<FakeTerminal>(log, "a");
  std::shared_ptr<FakeTerminal> b = std::make_shared<FakeTerminal>(log, "b");

  Aliases() {
    a->onCanvas = canvas;
    window->terminals = {a};
    other->terminals = {b};
    delegate->terminalWindows() = {window, other};
  }
  std::string set(std::optional<std::string> alias, DelegatePane& pane) {
    auto result = delegate->setAlias(std::move(alias), pane);
    if (result) return "ok";
    return AppDelegate::aliasErrorDescription(result.error().first, result.error().second);
  }
};

TEST(AppDelegateAliases, TheRuleCountsBytesAndRefusesSlashesControlsSpacesAndAnAtSign) {
  const std::string rule(AppDelegate::kAliasRule);
  EXPECT_EQ(rule,
            "An alias must be 1\u2013128 UTF-8 bytes, without slashes, control characters, surrounding whitespace, "
            "or a leading @.");
  std::string threeByte42;
  for (int i = 0; i < 42; ++i) threeByte42 += "\u20ac";
  struct {
    std::string alias;
    bool valid;
  } cases[] = {{"build", true},
               {"@build", false},
               {"a/b", false},
               {"a\tb", false},
               {std::string(128, 'x'), true},
               {std::string(129, 'x'), false},
               {threeByte42, true},
               {threeByte42 + "\u20ac", false},
               {"\xff", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(AppDelegate::aliasIsValid(c.alias), c.valid) << c.alias;
}

TEST(AppDelegateAliases, SettingTrimsRecordsOnlyChangesAndAlwaysSaves) {
  Aliases s;
  // Each accepted call asks for a session save of its own.
  auto saved = [&](std::optional<std::string> alias) {
    const std::string result = s.set(std::move(alias), *s.a);
    const bool pending = s.delegate->sessionSaver().pending();
    s.delegate->sessionSaver().cancel();
    return pending ? result : result + " without a save";
  };
  EXPECT_EQ(saved("  build \n"), "ok");
  EXPECT_EQ(s.a->aliasValue, "build");
  EXPECT_EQ(saved("build"), "ok") << "its own alias again";
  EXPECT_EQ(saved("   "), "ok");
  EXPECT_EQ(s.a->aliasValue, std::nullopt);
  EXPECT_EQ(saved(std::nullopt), "ok");
  EXPECT_EQ(s.log.calls,
            (std::vector<std::string>{"pane.alias by user", "updateControls", "updateControls",
                                      "pane.alias by user", "updateControls", "updateControls"}));
}

TEST(AppDelegateAliases, AliasesAreUniqueAcrossTerminalsAndPreviewsButDifferByCase) {
  Aliases s;
  s.commands->preview = std::make_shared<FakePreview>(s.log);
  s.commands->preview->aliasValue = "docs";
  EXPECT_EQ(s.set("docs", *s.a), "@docs is already in use. Aliases are unique.");
  EXPECT_EQ(s.set("@x", *s.a), std::string(AppDelegate::kAliasRule));
  EXPECT_TRUE(s.log.calls.empty()) << "a refused alias changes nothing";
  EXPECT_EQ(s.set("Build", *s.b), "ok");
  EXPECT_EQ(s.set("build", *s.a), "ok");
  EXPECT_EQ(s.set("Build", *s.a), "@Build is already in use. Aliases are unique.");
  // Composed and decomposed forms are one alias.
  EXPECT_EQ(s.set("caf\u00e9", *s.b), "ok");
  EXPECT_EQ(s.set("cafe\u0301", *s.a), "@cafe\u0301 is already in use. Aliases are unique.");
  EXPECT_EQ(s.delegate->aliasedTerminal("cafe\u0301"), s.b);
  EXPECT_EQ(s.delegate->aliasedTerminal("@build"), nullptr) << "the caller strips the at sign";
  EXPECT_EQ(s.delegate->aliasedTerminal("build"), s.a);
}

TEST(AppDelegateAliases, AQueryRecordsItsOwnActor) {
  Aliases s;
  s.commands->actor = std::string("program 42");
  EXPECT_EQ(s.set("x", *s.b), "ok");
  EXPECT_EQ(s.log.calls.front(), "pane.alias by program 42");
}

}  // namespace
}  // namespace orvane
