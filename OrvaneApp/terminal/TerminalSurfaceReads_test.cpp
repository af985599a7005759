// The engine's reads beyond plain text on real terminal views: a real
// shell's prompt, typed and completed commands through the delegate's
// queries on its own terminal.
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"

namespace orvane {
namespace {

using namespace testing;
using nlohmann::json;

// Bash with prompt marks of its own, as shell integration writes them, in
// the one terminal of a real window of the delegate's.
struct MarkedShell {
  RealDesk desk;
  std::shared_ptr<TerminalView> t;
  TerminalRecord record;

  MarkedShell() {
    const auto rc = desk.home.path / "rc";
    std::ofstream(rc) << "PS1='\\[\\e]133;A\\a\\]$ \\[\\e]133;B\\a\\]'\n"
                         "PS0='\\e]133;C\\a'\n"
                         "PROMPT_COMMAND='printf \"\\e]133;D;%s\\a\" $?'\n";
    // Through sh, so that bash is not a login shell, which reads no rc file.
    desk.delegate->sharedTerminalSettings()->fallbackShell =
        "sh -c 'exec bash --noprofile --rcfile " + rc.string() + " -i'";
    t = desk.window()->terminalViews().at(0);
    record = desk.delegate->registry().records().front();
  }
  // Turns the desk's engine until `done`, or fails after twenty seconds.
  bool until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      plinket_app_tick(desk.app);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  bool atPrompt() {
    auto state = terminalInputState(t->surface());
    return state && state->atPrompt;
  }
  // Runs a line and waits for the prompt after it.
  void run(std::string_view line) {
    ASSERT_TRUE(until([&] { return atPrompt(); }))
        << terminalReadScreen(t->surface(), false, false, 0).value_or("(none)");
    const auto before = terminalCommandInputs(t->surface(), 100);
    ASSERT_TRUE(desk.delegate->queryAnswers()->terminalAnswers().insert(line, *t, record, true));
    ASSERT_TRUE(until([&] {
      auto now = terminalCommandInputs(t->surface(), 100);
      return atPrompt() && now && before && now->size() > before->size() &&
             now->starts_with(std::string(1, '\0'));
    })) << terminalReadScreen(t->surface(), false, false, 0).value_or("");
  }
  QueryResult context(std::optional<int64_t> recent, int64_t at = 1, int64_t lines = 10) {
    TerminalQuery q;
    q.verb = TerminalQuery::Verb::context;
    q.id = t->terminalID().text();
    q.at = at;
    q.recent = recent;
    q.lines = lines;
    return desk.delegate->queryAnswers()->terminalAnswers().perform(q, std::nullopt);
  }
};

TEST(TerminalSurfaceReads, AShellsCommandsAreListedAndReadBack) {
  MarkedShell s;
  s.run("echo one");
  s.run("printf 'two\\n2b\\n'; false");
  s.run("echo three");

  auto listed = s.context(5);
  ASSERT_TRUE(listed) << listed.error().message;
  const auto commands = json::parse(*listed)["commands"];
  ASSERT_EQ(commands.size(), 3u) << *listed;
  EXPECT_EQ(commands[0]["command"], "echo three");
  EXPECT_EQ(commands[1]["command"], "printf 'two\\n2b\\n'; false");
  EXPECT_EQ(commands[2]["command"], "echo one");
  EXPECT_EQ(commands[2]["at"], 3);

  auto second = s.context(std::nullopt, 2, 1);
  ASSERT_TRUE(second) << second.error().message;
  const auto read = json::parse(*second);
  EXPECT_EQ(read["command"], "printf 'two\\n2b\\n'; false");
  EXPECT_EQ(read["output"], "2b");
  EXPECT_EQ(read["truncated"], true);
  EXPECT_EQ(s.context(std::nullopt, 4).error().code, -1708);

  // Readline turns bracketed paste on at the prompt; text is typed, not
  // run, and nothing is typed while a command runs.
  const auto idle = terminalInputState(s.t->surface());
  ASSERT_TRUE(idle);
  EXPECT_TRUE(idle->bracketedPaste);
  ASSERT_TRUE(s.desk.delegate->queryAnswers()->terminalAnswers().insert("echo typed", *s.t, s.record, false));
  ASSERT_TRUE(s.until([&] {
    auto inputs = terminalCommandInputs(s.t->surface(), 1);
    return inputs && *inputs == std::string("echo typed\0", 11);
  }));
  ASSERT_TRUE(s.desk.delegate->queryAnswers()->terminalAnswers().insert("; sleep 5", *s.t, s.record, true));
  ASSERT_TRUE(s.until([&] { return !s.atPrompt(); }));
  auto refused = s.desk.delegate->queryAnswers()->terminalAnswers().insert("ls", *s.t, s.record, false);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("is not at a shell prompt"), std::string::npos);
}

TEST(TerminalSurfaceReads, WithoutASurfaceNothingIsRead) {
  EXPECT_EQ(terminalOutputHistory(nullptr, 10), std::nullopt);
  EXPECT_FALSE(zindle_surface_feed_history(nullptr, nullptr, 0));
  EXPECT_EQ(terminalReadScreen(nullptr, true, true, 0), std::nullopt);
  EXPECT_EQ(terminalInputState(nullptr), std::nullopt);
  EXPECT_EQ(terminalCommandInputs(nullptr, 3), std::nullopt);
  EXPECT_FALSE(terminalReadCommand(nullptr, false, 0, 1));

  // A surface that was shut down is no longer one.
  ViewFixture f;
  f.enter();
  plinket_surface_t gone = f.view->surface();
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(zindle_surface_feed_history(gone, nullptr, 0));
  f.view->shutdown();
  EXPECT_EQ(terminalOutputHistory(gone, 0), std::nullopt);
  EXPECT_EQ(terminalReadScreen(gone, false, false, 0), std::nullopt);
  EXPECT_FALSE(terminalReadCommand(gone, true, 0, 1));
}

}  // namespace
}  // namespace orvane
