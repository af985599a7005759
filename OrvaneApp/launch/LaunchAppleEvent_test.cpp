#include "OrvaneApp/launch/LaunchAppleEvent.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/TerminalAlias.h"

namespace orvane::launch_event_test {
namespace {

using platform::AEDescriptor;
using platform::AppleEvent;

AppleEvent launch() {
  AppleEvent e;
  e.eventClass = platform::fourCharCode(LaunchAppleEvent::eventClass);
  e.eventID = platform::fourCharCode(LaunchAppleEvent::eventID);
  return e;
}

TEST(LaunchAppleEvent, AnEmptyEventAsksForADefaultTerminal) {
  auto request = LaunchAppleEvent::decode(launch());
  ASSERT_TRUE(request);
  EXPECT_EQ(*request, TerminalLaunchRequest{});
}

TEST(LaunchAppleEvent, ReadsEveryParameter) {
  AppleEvent e = launch();
  e.set("wdir", AEDescriptor::text("/"));
  e.set("argv", AEDescriptor::list({AEDescriptor::text("vim"), AEDescriptor::text("x", "utxt")}));
  e.set("tnam", AEDescriptor::text("editor"));
  e.set("plac", AEDescriptor::text("below"));
  e.set("focs", AEDescriptor::integer(1));  // any value that reads as a Boolean
  e.set("srce", AEDescriptor::text("AB000000-0000-4000-8000-000000000001"));
  auto request = LaunchAppleEvent::decode(e);
  ASSERT_TRUE(request) << request.error().message;
  EXPECT_EQ(request->directory, "/");
  EXPECT_EQ(request->arguments, (std::vector<std::string>{"vim", "x"}));
  EXPECT_EQ(request->alias, "editor");
  EXPECT_EQ(request->place->position, PanePlacement::Position::below);
  EXPECT_TRUE(request->focus);
  ASSERT_TRUE(request->source);

  e.set("srce", AEDescriptor::text("ab000000000040008000000000000001"));
  EXPECT_FALSE(LaunchAppleEvent::decode(e)->source);
}

TEST(LaunchAppleEvent, RefusesMalformedParameters) {
  struct Case {
    std::string key;
    AEDescriptor value;
    std::string message;
  };
  const Case cases[] = {
      {"argv", AEDescriptor::text("vim"), "Command must be a list of text."},
      {"argv", AEDescriptor::list({AEDescriptor::integer(1)}),
       "Launch parameters and command members must be text."},
      {"wdir", AEDescriptor::integer(1), "Launch parameters and command members must be text."},
      {"tnam", AEDescriptor::text("@x"), std::string(TerminalAlias::rule)},
      // Read, but not a request that can be met.
      {"ifex", AEDescriptor::text("focus"), "If existing must be focus and requires an alias."},
      {"argv", AEDescriptor::list({}), "Command requires a nonempty executable and arguments without NUL."},
      {"wdir", AEDescriptor::text("relative"), "Working directory must be absolute or start with ~/."},
  };
  for (const Case& c : cases) {
    AppleEvent e = launch();
    e.set(c.key, c.value);
    auto request = LaunchAppleEvent::decode(e);
    ASSERT_FALSE(request) << c.key;
    EXPECT_EQ(request.error(), (QueryFailure{-1700, c.message})) << c.key;
  }
}

}  // namespace
}  // namespace orvane::launch_event_test
