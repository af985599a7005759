#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/app/AppDelegateTestFakes.h"

namespace orvane {
namespace {

using namespace testing;
using nlohmann::json;

struct Shell : SessionDesk {
  std::shared_ptr<SessionWindow> w = window();
  std::shared_ptr<SessionCanvas> canvas = w->addSpace(1);
  std::shared_ptr<SessionTerminal> t = terminal(*canvas, 1);
  TerminalRecord record = delegate->queryRecords().front();
  const std::string prefix = TerminalID::string(paneUuid(1)).substr(0, 7);

  std::expected<void, QueryFailure> insert(std::string_view text, bool run = false) {
    return delegate->insert(text, *t, record, run);
  }
  QueryResult context(int64_t at, std::optional<int64_t> recent = std::nullopt, int64_t lines = 10) {
    TerminalQuery q;
    q.verb = TerminalQuery::Verb::context;
    q.id = paneUUID(1);
    q.at = at;
    q.recent = recent;
    q.lines = lines;
    return delegate->performTerminalQuery(q, std::nullopt);
  }
};

// Shell integration's marks as printf writes them: a prompt "$ " where the
// shell waits.
constexpr std::string_view kPrompt = "\\033]133;A\\007$ \\033]133;B\\007";
// What a program at the prompt does with the lines typed there: reads two
// and, as each comes, prints it as output after "ran ", its controls and
// bytes past ASCII in cat's notation ("^[", "^I", "M-").
constexpr std::string_view kRunsTheLines =
    "IFS= read -r line\n"
    "printf '\\033]133;C\\007'\n"
    "printf 'ran %s\\n' \"$line\" | cat -vT\n"
    "IFS= read -r line\n"
    "printf 'ran %s\\n' \"$line\" | cat -vT\n"
    "exec sleep 600\n";

// A real terminal whose program prints `shown` (a printf format, marked as
// a shell with Orvane's integration marks it), then runs `then`.
struct Prompt : RealDesk {
  std::shared_ptr<DelegateTerminal> t;

  explicit Prompt(std::string shown = std::string(kPrompt), std::string_view then = kRunsTheLines) {
    runScript("printf '" + shown + "'\n" + std::string(then));
    t = window()->terminalViews().at(0);
  }
  std::string screen() { return t->readScreen(false, false, 0).value_or(""); }
  // The screen's lines the program printed as what it ran.
  std::string ran() {
    std::string out;
    std::istringstream lines(screen());
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("ran ")) out += (out.empty() ? "" : "\n") + line;
    }
    return out;
  }
  bool ran(std::string_view expected) {
    return waitFor([&] { return ran() == expected; });
  }
  bool atPrompt() {
    return waitFor([&] {
      const auto state = t->inputState();
      return state && state->atPrompt;
    });
  }
  std::expected<void, QueryFailure> insert(std::string_view text, bool run = false) {
    TerminalRecord record;
    for (const auto& r : delegate->queryRecords())
      if (r.id == t->paneID()) record = r;
    return delegate->insert(text, *t, record, run);
  }
};

TEST(AppDelegateCommandHistory, InsertTypesAtAPromptAndReturnRunsIt) {
  Prompt p;
  ASSERT_TRUE(p.atPrompt()) << p.screen();
  ASSERT_TRUE(p.insert("make test"));
  ASSERT_TRUE(p.insert(" -j2", true));
  // Both parts are one line, which Return ended.
  EXPECT_TRUE(p.ran("ran make test -j2")) << p.screen();
}

TEST(AppDelegateCommandHistory, InsertCleansControlsAndNeedsBracketedPasteForLines) {
  {
    Prompt p;
    ASSERT_TRUE(p.atPrompt()) << p.screen();
    const std::string prefix = AppDelegate::displayPrefix(p.t->paneID());
    auto refused = p.insert("echo a\necho b");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              (QueryFailure{-1708, prefix + "'s shell has not enabled bracketed paste, so multi-line text would "
                                            "run. Insert one line."}));
    EXPECT_FALSE(p.insert("a\u2028b"));
    ASSERT_TRUE(p.insert("ok", true));
    EXPECT_TRUE(p.ran("ran ok")) << "nothing typed before: " << p.screen();
  }
  Prompt p("\\033[?2004h" + std::string(kPrompt));
  ASSERT_TRUE(p.atPrompt()) << p.screen();
  ASSERT_TRUE(p.insert("a\r\nb\x1b[c\tq\u2028\u0085", true));
  // Carriage returns, escapes and C1 controls go as spaces, line feeds and
  // tabs as themselves, inside the brackets of a paste.
  EXPECT_TRUE(p.ran("ran ^[[200~a\nran b [c^IqM-bM-^@M-( ^[[201~")) << p.screen();
}

TEST(AppDelegateCommandHistory, InsertSendsIllFormedBytesAsReplacements) {
  Prompt p;
  ASSERT_TRUE(p.atPrompt()) << p.screen();
  // An overlong line feed is no line feed: without bracketed paste it is
  // typed, as U+FFFD (cat's "M-oM-?M-="), like every other ill-formed byte.
  ASSERT_TRUE(p.insert("a\xc0\x8a" "b\xc1\x9b\xff" "c\xed\xa0\x80", true));
  const std::string replaced = "M-oM-?M-=";
  EXPECT_TRUE(p.ran("ran a" + replaced + replaced + "b" + replaced + replaced + replaced + "c" + replaced + replaced +
                    replaced))
      << p.screen();
}

TEST(AppDelegateCommandHistory, InsertRefusesWithoutAnIdlePrompt) {
  // The command typed at the prompt runs: its output has begun.
  Prompt p("\\033[?2004h" + std::string(kPrompt) + "make\\n\\033]133;C\\007");
  ASSERT_TRUE(waitFor([&] { return p.screen().find("make") != std::string::npos; })) << p.screen();
  const auto notAtPrompt = [](const DelegatePane& pane) {
    return QueryFailure{-1708, AppDelegate::displayPrefix(pane.paneID()) +
                                   " is not at a shell prompt. Insert needs Orvane's shell integration and an idle "
                                   "shell."};
  };
  const auto running = p.insert("ls");
  ASSERT_FALSE(running);
  EXPECT_EQ(running.error(), notAtPrompt(*p.t));
  // A terminal without a surface has no input state to tell.
  auto stray = p.stray();
  TerminalRecord record;
  record.id = stray->paneID();
  const auto unshown = p.delegate->insert("ls", *stray, record, false);
  ASSERT_FALSE(unshown);
  EXPECT_EQ(unshown.error(), notAtPrompt(*stray));
}

TEST(AppDelegateCommandHistory, InsertRefusesWhileDroppedFilesUpload) {
  Shell s;
  s.t->uploading = true;
  EXPECT_EQ(s.insert("ls").error(),
            (QueryFailure{-1708, s.prefix + " is uploading dropped files; try again when the upload ends."}));
  EXPECT_EQ(s.t->typed, "");
}

TEST(AppDelegateCommandHistory, MissingCommandsNameTheirPosition) {
  Shell s;
  s.t->inputs = std::string("\0make\0ls\0", 9);
  auto three = s.context(3);
  ASSERT_FALSE(three);
  EXPECT_EQ(three.error(),
            (QueryFailure{-1708, s.prefix + " shows fewer than 3 completed commands. List them with "
                                            "'orvane context --last 3'."}));
  s.t->inputs = std::string("\0", 1);
  auto none = s.context(1);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(),
            (QueryFailure{-1708, s.prefix + " shows no completed command. Context needs Orvane's shell "
                                            "integration and the command still on screen."}));
  s.t->inputs.reset();
  auto unreadable = s.context(1);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().code, -10003);
}

TEST(AppDelegateCommandHistory, RecentListsTheCompletedCommandsNewestFirst) {
  Shell s;
  s.t->running = {"sleep 100"};
  s.t->input = TerminalInputState{false, false};
  s.t->inputs = std::string("sleep 100\0make\0ls\0pwd\0", 22);
  const auto finished = std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + std::chrono::hours{9};
  s.t->results = {{"make", 2, 1.2345, finished, "/src"}};
  auto listed = s.context(1, 5);
  ASSERT_TRUE(listed) << listed.error().message;
  EXPECT_TRUE(s.log.has("inputs 7"));  // 5 + 1 running + 1
  const auto reply = json::parse(*listed);
  ASSERT_EQ(reply["commands"].size(), 3u);
  EXPECT_EQ(reply["commands"][0]["at"], 1);
  EXPECT_EQ(reply["commands"][0]["command"], "make");
  EXPECT_EQ(reply["commands"][0]["exitCode"], 2);
  EXPECT_EQ(reply["commands"][0]["durationMs"], 1235);
  EXPECT_EQ(reply["commands"][0]["finishedAt"], "2026-03-01T09:00:00Z");
  EXPECT_EQ(reply["commands"][2]["at"], 3);
  EXPECT_EQ(reply["commands"][2]["command"], "pwd");
  EXPECT_TRUE(reply["commands"][2]["exitCode"].is_null());
}

TEST(AppDelegateCommandHistory, ContextReadsOneCommandWithItsDetails) {
  Shell s;
  s.t->inputs = std::string("\0make\0", 6);
  s.t->command = TerminalCommandRead{true, true, "make\n", "line 31\nline 40\n"};
  s.t->results = {{"make all", 0, 2.0, {}, "/src"}};  // another command than the one on screen
  auto read = s.context(1, std::nullopt, 10);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_TRUE(s.log.has("command 0 10 1"));
  auto reply = json::parse(*read);
  EXPECT_EQ(reply["command"], "make");
  EXPECT_EQ(reply["output"], "line 31\nline 40");
  EXPECT_EQ(reply["truncated"], true);
  EXPECT_TRUE(reply["exitCode"].is_null());
  EXPECT_TRUE(reply["finishedAt"].is_null());

  // Without shell-reported results the terminal's last command fills in,
  // but never for a remote shell.
  s.t->results.clear();
  s.t->last = TerminalLastCommand{1, 250, {}};
  reply = json::parse(*s.context(1));
  EXPECT_EQ(reply["exitCode"], 1);
  EXPECT_EQ(reply["durationMs"], 250);
  EXPECT_TRUE(reply["workingDirectory"].is_null());
  s.t->remoteShell = true;
  EXPECT_TRUE(json::parse(*s.context(1))["exitCode"].is_null());

  s.t->command->found = false;
  EXPECT_EQ(s.context(1).error().code, -1708);
}

}  // namespace
}  // namespace orvane
