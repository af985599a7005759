// The D-Bus method that carries the orvane command's queries for programs
// outside the application's terminals: the bus names the calling process,
// and that caller meets the same permission questions as the socket's.
#include <future>

#include "OrvaneApp/display_test/Automation_test_util.h"

namespace orvane::testing {
namespace {

TEST_F(AutomationDisplay, TheDBusMethodNamesItsCallerAndAsksLikeTheSocket) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("echo mark-$((6*7))\n");

  // A program outside every terminal lists them unasked.
  const std::string who = send("WhTr", "{}");
  EXPECT_NE(who.find(R"("caller":"outside")"), std::string::npos) << who;
  const std::string list = send("LsTr", "{}");
  const size_t at = list.find(R"("id":")");
  ASSERT_NE(at, std::string::npos) << list;
  const std::string id = list.substr(at + 6, 32);

  // Reading a pane is asked, each run of the program on its own. Buttons
  // from the left: Never, Once, Until It Exits.
  const std::string read = "{'----': <'" + id + "'>}";
  auto refused = std::async(std::launch::async, [&] { return send("CaTr", read); });
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << refused.get();
  clickButton(app.pid(), *question, 0, 3);
  const std::string denied = refused.get();
  EXPECT_NE(denied.find("-10005"), std::string::npos) << denied;
  EXPECT_NE(denied.find("did not allow gdbus to read panes"), std::string::npos) << denied;

  auto allowed = std::async(std::launch::async, [&] { return send("CaTr", read); });
  question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the next run was not asked: " << allowed.get();
  clickButton(app.pid(), *question, 1, 3);
  const std::string text = allowed.get();
  EXPECT_NE(text.find("\\nmark-42\\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace orvane::testing
