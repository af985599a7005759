/*
 * Checks which aliases are accepted and what setting one brings about: the logged event, the
 * refreshed controls and the session save. Most tests go through the fixture's set, which turns
 * the outcome into text, so that success and each refusal can be compared in one line. Uniqueness
 * is tried across two windows and between terminals and previews. Alias events are logged during
 * the call, so no test here runs the main loop.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/QueryCaller.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

// Two windows of one terminal each, a and b, with the events logged.
struct Aliases : RealDesk {
  // Members are initialised in the order they are declared, so each window must stand before the
  // terminal taken from it. The constructor body runs last, when both windows already exist.
  std::shared_ptr<TerminalWindow> window1 = window();
  std::shared_ptr<TerminalWindow> window2 = window();
  std::shared_ptr<TerminalView> a = window1->terminalViews().at(0);
  std::shared_ptr<TerminalView> b = window2->terminalViews().at(0);

  Aliases() { recordEvents(); }
  std::string set(std::optional<std::string> alias, DelegatePane& pane) {
    auto result = delegate->paneAliases().set(std::move(alias), pane);
    if (result) return "ok";
    return TerminalAlias::errorDescription(result.error().first, result.error().second);
  }
  std::vector<std::string> aliasEvents() const {
    std::vector<std::string> out;
    for (const auto& entry : commands->activity()->log().entries().entries) {
      if (OrvaneEvent::kindName(entry.event.type) != std::string_view("pane.alias")) continue;
      // Gives "user" for an actor without a program, otherwise the kind, a space and the program.
      out.push_back(entry.event.actor.kind + (entry.event.actor.program ? " " + *entry.event.actor.program : ""));
    }
    return out;
  }
};

TEST(AppDelegateAliases, TheRuleCountsBytesAndRefusesSlashesControlsSpacesAndAnAtSign) {
  const std::string rule(TerminalAlias::rule);
  EXPECT_EQ(rule,
            "An alias must be 1\u2013128 UTF-8 bytes, without slashes, control characters, surrounding whitespace, "
            "or a leading @.");
  // The euro sign takes three bytes in UTF-8. Forty-two of them make 126 bytes and fit within 128,
  // while one more makes 129 and is refused, although that is only 43 characters.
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
  for (const auto& c : cases) EXPECT_EQ(TerminalAlias::isValid(c.alias), c.valid) << c.alias;
}

TEST(AppDelegateAliases, SettingTrimsRecordsOnlyChangesAndAlwaysSaves) {
  Aliases s;
  // Each accepted call asks for a session save of its own.
  auto saved = [&](std::optional<std::string> alias) {
    const std::string result = s.set(std::move(alias), *s.a);
    const bool pending = s.delegate->sessionSaver().pending();
    // Cancelled after each call, or a save left from one call would hide that the next asked for
    // none.
    s.delegate->sessionSaver().cancel();
    return pending ? result : result + " without a save";
  };
  auto& canvas = *s.window1->activeCanvasView();
  // Drops any save still pending from the setup, which would otherwise be credited to the first
  // call.
  s.delegate->sessionSaver().cancel();
  // Marked by hand so that a cleared mark proves the call itself refreshed the canvas.
  canvas.setNeedsControlsUpdate();
  EXPECT_EQ(saved("  build \n"), "ok");
  EXPECT_EQ(s.a->alias(), "build");
  EXPECT_FALSE(canvas.controlsUpdatePending()) << "the canvas's rows and bars show it at once";
  canvas.setNeedsControlsUpdate();
  EXPECT_EQ(saved("build"), "ok") << "its own alias again";
  EXPECT_FALSE(canvas.controlsUpdatePending()) << "unchanged, and shown again all the same";
  // Blanks trim to nothing, which removes the alias just as passing none does. The four calls so
  // far go from none to build, build again, none, and none again, so only the first and third are
  // changes.
  EXPECT_EQ(saved("   "), "ok");
  EXPECT_EQ(s.a->alias(), std::nullopt);
  EXPECT_EQ(saved(std::nullopt), "ok");
  EXPECT_EQ(s.aliasEvents(), (Calls{"user", "user"})) << "one event per change";
  // Trimmed as a launch's alias is: bytes that are not UTF-8 stay, and are refused.
  EXPECT_EQ(saved(" \xff" "build "), std::string(TerminalAlias::rule) + " without a save");
  // A refusal returns before the pane is touched and before a save is scheduled.
  EXPECT_EQ(s.a->alias(), std::nullopt);
}

TEST(AppDelegateAliases, AliasesAreUniqueAcrossTerminalsAndPreviewsButDifferByCase) {
  Aliases s;
  const auto preview = s.preview(*s.window1->activeCanvasView());
  ASSERT_NE(preview, nullptr);
  // The preview takes the name first, so the terminal's request has to be caught by the search
  // through previews, after no terminal was found to hold it.
  EXPECT_EQ(s.set("docs", *preview), "ok");
  EXPECT_EQ(s.set("docs", *s.a), "@docs is already in use. Aliases are unique.");
  EXPECT_EQ(s.set("@x", *s.a), std::string(TerminalAlias::rule));
  EXPECT_EQ(s.a->alias(), std::nullopt) << "a refused alias changes nothing";
  // The one event is the preview's; the two refusals logged nothing.
  EXPECT_EQ(s.aliasEvents().size(), 1u);
  EXPECT_EQ(s.set("Build", *s.b), "ok");
  EXPECT_EQ(s.set("build", *s.a), "ok");
  // Build and build can be held by two terminals at once, but this exact spelling belongs to the
  // other one.
  EXPECT_EQ(s.set("Build", *s.a), "@Build is already in use. Aliases are unique.");
  // Composed and decomposed forms are one alias.
  EXPECT_EQ(s.set("caf\u00e9", *s.b), "ok");
  // An e followed by a combining accent equals the single accented letter set just above. The
  // message repeats the spelling that was asked for, not the holder's.
  EXPECT_EQ(s.set("cafe\u0301", *s.a), "@cafe\u0301 is already in use. Aliases are unique.");
  EXPECT_EQ(s.delegate->registry().aliasedTerminal("cafe\u0301"), s.b);
  EXPECT_EQ(s.delegate->registry().aliasedTerminal("@build"), nullptr) << "the caller strips the at sign";
  // Still held, because the refused requests in between left the earlier alias in place.
  EXPECT_EQ(s.delegate->registry().aliasedTerminal("build"), s.a);
  // A preview's alias in one form holds the other form too.
  EXPECT_EQ(s.set("na\u00efve", *preview), "ok");
  EXPECT_EQ(s.set("nai\u0308ve", *s.a), "@nai\u0308ve is already in use. Aliases are unique.");
}

TEST(AppDelegateAliases, AQueryRecordsItsOwnActor) {
  Aliases s;
  QueryCaller caller;
  caller.who = QueryCaller::Who::ofProgram({"program 42", {}, std::nullopt, std::nullopt});
  ASSERT_NE(s.commands->permissionsController(), nullptr);
  // The alias is set while the caller is acting, so the event takes the query's actor instead of
  // the user. The kind "program" joined to the name "program 42" gives the doubled word expected
  // below.
  EXPECT_EQ(s.commands->permissionsController()->acting(caller, [&] { return s.set("x", *s.b); }), "ok");
  EXPECT_EQ(s.aliasEvents(), Calls{"program program 42"});
}

}  // namespace
}  // namespace orvane
