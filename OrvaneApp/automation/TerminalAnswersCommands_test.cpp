#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "OrvaneApp/automation/AutomationDesk_test_util.h"
#include "OrvaneApp/canvas/CanvasPanelView.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"
#include "OrvaneApp/terminal/TerminalSurfaceReads_test_util.h"
#include "OrvaneApp/terminal/TerminalUploadOverlay.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {
namespace {

using namespace testing;
using automation_test::WindowsDesk;
using nlohmann::json;

// Shell integration's marks as printf writes them: a prompt "$ " where the
// shell waits.
constexpr std::string_view kPrompt = "\\033]133;A\\007$ \\033]133;B\\007";
// What a program at the prompt does with the lines typed there: reads two
// and, as each comes, prints it as output after "ran ", its controls and
// bytes past ASCII in cat's notation ("^[", "^I", "M-").
constexpr std::string_view kRunsTheLines =
    "IFS= read -r line\n"
    "printf '\\033]133;C\\007\\n'\n"
    "printf 'ran %s\\n' \"$line\" | cat -vT\n"
    "IFS= read -r line\n"
    "printf 'ran %s\\n' \"$line\" | cat -vT\n"
    "exec sleep 600\n";

// A real terminal whose program prints `shown` (a printf format, marked as
// a shell with Orvane's integration marks it), then runs `then`. The
// terminal does not echo what is typed: the line discipline echoes a line
// while the program already prints the one before, so the two would mix.
struct Prompt : WindowsDesk {
  std::shared_ptr<TerminalView> t;

  explicit Prompt(std::string shown = std::string(kPrompt), std::string_view then = kRunsTheLines) {
    runScript("stty -echo\nprintf '" + shown + "'\n" + std::string(then));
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
    for (const auto& r : registry->records())
      if (r.id == t->paneID()) record = r;
    return answers->terminalAnswers().insert(text, *t, record, run);
  }
};

TEST(TerminalAnswersCommands, InsertTypesAtAPromptAndReturnRunsIt) {
  Prompt p;
  ASSERT_TRUE(p.atPrompt()) << p.screen();
  ASSERT_TRUE(p.insert("make test"));
  ASSERT_TRUE(p.insert(" -j2", true));
  // Both parts are one line, which Return ended.
  EXPECT_TRUE(p.ran("ran make test -j2")) << p.screen();
}

TEST(TerminalAnswersCommands, InsertCleansControlsAndNeedsBracketedPasteForLines) {
  {
    Prompt p;
    ASSERT_TRUE(p.atPrompt()) << p.screen();
    const std::string prefix = TerminalAnswers::displayPrefix(p.t->paneID());
    auto refused = p.insert("echo a\necho b");
    ASSERT_FALSE(refused);
    EXPECT_EQ(
        refused.error(),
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

TEST(TerminalAnswersCommands, InsertSendsIllFormedBytesAsReplacements) {
  Prompt p;
  ASSERT_TRUE(p.atPrompt()) << p.screen();
  // An overlong line feed is no line feed: without bracketed paste it is
  // typed, as U+FFFD (cat's "M-oM-?M-="), like every other ill-formed byte.
  ASSERT_TRUE(
      p.insert("a\xc0\x8a"
               "b\xc1\x9b\xff"
               "c\xed\xa0\x80",
               true));
  const std::string replaced = "M-oM-?M-=";
  EXPECT_TRUE(p.ran("ran a" + replaced + replaced + "b" + replaced + replaced + replaced + "c" + replaced +
                    replaced + replaced))
      << p.screen();
}

TEST(TerminalAnswersCommands, InsertRefusesWithoutAnIdlePrompt) {
  // The command typed at the prompt runs: its output has begun.
  Prompt p("\\033[?2004h" + std::string(kPrompt) + "make\\n\\033]133;C\\007");
  ASSERT_TRUE(waitFor([&] { return p.screen().find("make") != std::string::npos; })) << p.screen();
  const auto notAtPrompt = [](const DelegatePane& pane) {
    return QueryFailure{-1708,
                        TerminalAnswers::displayPrefix(pane.paneID()) +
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
  const auto unshown = p.answers->terminalAnswers().insert("ls", *stray, record, false);
  ASSERT_FALSE(unshown);
  EXPECT_EQ(unshown.error(), notAtPrompt(*stray));
}

TEST(TerminalAnswersCommands, InsertRefusesWhileDroppedFilesUpload) {
  Prompt p;
  ASSERT_TRUE(p.atPrompt()) << p.screen();
  // The card a drop shows on the terminal's pane while its files upload.
  auto* panel = dynamic_cast<CanvasPanelView*>(dynamic_cast<TerminalView&>(*p.t).superview());
  ASSERT_NE(panel, nullptr);
  panel->setUploadOverlay(std::make_shared<TerminalUploadOverlay>());
  EXPECT_EQ(p.insert("ls").error(),
            (QueryFailure{-1708, TerminalAnswers::displayPrefix(p.t->paneID()) +
                                     " is uploading dropped files; try again when the upload ends."}));
  panel->setUploadOverlay(nullptr);
  ASSERT_TRUE(p.insert("ok", true));
  EXPECT_TRUE(p.ran("ran ok")) << "nothing typed before: " << p.screen();
}

// What Orvane's shell integration reports around the commands at its
// prompts, in printf's notation: the shell's context (a local one, or a
// remote shell of Orvane's), each command's context with its line, and
// the marks of the prompt, the input, the output and the exit status.
struct History {
  std::string script;
  std::string nonce;
  int commands = 0;

  explicit History(std::string_view shell = "l") { start(shell, "0123456789abcdef0123456789abcdef"); }
  // A shell of the integration starts, within the command that runs.
  History& start(std::string_view shell, std::string_view id) {
    nonce = id;
    script += "\\033]3008;start=orvane1-" + std::string(shell) + "-" + nonce +
              ";type=shell;hostname=build;cwd=/src\\033\\\\";
    return *this;
  }
  // A finished command with its output; `reported` gives its context the
  // line `reportedLine` and ends it with the status.
  History& ran(std::string_view line, std::string_view output, int status, bool reported = false,
               std::optional<std::string_view> reportedLine = std::nullopt) {
    const std::string context = "orvane1-c-" + nonce + "-" + std::to_string(++commands);
    script += std::string(kPrompt) + std::string(line) + "\\r\\n\\033]133;C\\007";
    if (reported)
      script += "\\033]3008;start=" + context +
                ";type=command;cmdline=" + std::string(reportedLine.value_or(line)) + "\\033\\\\";
    script += std::string(output);
    if (reported) script += "\\033]3008;end=" + context + ";status=" + std::to_string(status) + "\\033\\\\";
    script += "\\033]133;D;" + std::to_string(status) + "\\007";
    return *this;
  }
  // A command that still runs, its context open.
  History& running(std::string_view line) {
    const std::string context = "orvane1-c-" + nonce + "-" + std::to_string(++commands);
    script += std::string(kPrompt) + std::string(line) + "\\r\\n\\033]133;C\\007\\033]3008;start=" + context +
              ";type=command;cmdline=" + std::string(line) + "\\033\\\\";
    return *this;
  }
  History& prompt() {
    script += kPrompt;
    return *this;
  }
};

// A real terminal whose program printed `history`, then sleeps; the
// terminal has taken in all of it once `settled` holds.
struct Shown : Prompt {
  Shown(const History& history, const std::function<bool(TerminalView&)>& settled)
      : Prompt(history.script, "exec sleep 600\n") {
    EXPECT_TRUE(waitFor([&] { return settled(*t); })) << screen();
  }
  QueryResult context(int64_t at, std::optional<int64_t> recent = std::nullopt, int64_t lines = 10) {
    TerminalQuery q;
    q.verb = TerminalQuery::Verb::context;
    q.id = TerminalID::string(t->paneID());
    q.at = at;
    q.recent = recent;
    q.lines = lines;
    return answers->terminalAnswers().perform(q, std::nullopt);
  }
  std::string prefix() const { return TerminalAnswers::displayPrefix(t->paneID()); }
};

bool commandFinished(TerminalView& t) { return t.lastCommand().has_value(); }

TEST(TerminalAnswersCommands, MissingCommandsNameTheirPosition) {
  Shown two(History().ran("make", "", 0).ran("ls", "", 0).prompt(), commandFinished);
  auto three = two.context(3);
  ASSERT_FALSE(three);
  EXPECT_EQ(three.error(),
            (QueryFailure{-1708, two.prefix() + " shows fewer than 3 completed commands. List them with "
                                                "'orvane context --last 3'."}));
  ASSERT_TRUE(two.context(2)) << "the older of the two is there";

  Shown none(History().prompt(), [](TerminalView& t) {
    const auto state = t.inputState();
    return state && state->atPrompt;
  });
  auto nothing = none.context(1);
  ASSERT_FALSE(nothing);
  EXPECT_EQ(nothing.error(),
            (QueryFailure{-1708, none.prefix() + " shows no completed command. Context needs Orvane's shell "
                                                 "integration and the command still on screen."}));
  // A terminal without a surface has no screen to read commands from.
  auto stray = none.stray();
  TerminalRecord record;
  record.id = stray->paneID();
  TerminalQuery q;
  q.verb = TerminalQuery::Verb::context;
  q.at = 1;
  auto unreadable = none.answers->terminalAnswers().commandContext(q, *stray, record);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().code, -10003);
}

TEST(TerminalAnswersCommands, RecentListsTheCompletedCommandsNewestFirst) {
  // Three commands at home, then one that opened a remote shell of
  // Orvane's, where three more ran and one runs now.
  History history;
  for (const auto* line : {"id", "date", "whoami"}) history.ran(line, "", 0);
  history.running("ssh build").start("r", "fedcba9876543210fedcba9876543210");
  history.ran("pwd", "", 0).ran("ls", "", 0).ran("make", "", 2, true).running("sleep 100");
  Shown s(history, [](TerminalView& t) { return t.runningCommands().size() == 2; });
  // Five asked of six completed, past the two that run.
  auto listed = s.context(1, 5);
  ASSERT_TRUE(listed) << listed.error().message;
  const auto reply = json::parse(*listed);
  ASSERT_EQ(reply["commands"].size(), 5u) << reply.dump();
  EXPECT_EQ(reply["commands"][0]["at"], 1);
  EXPECT_EQ(reply["commands"][0]["command"], "make");
  EXPECT_EQ(reply["commands"][0]["exitCode"], 2);
  EXPECT_TRUE(reply["commands"][0]["durationMs"].is_number_unsigned()) << reply.dump();
  EXPECT_TRUE(std::regex_match(reply["commands"][0]["finishedAt"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z)")))
      << reply.dump();
  EXPECT_EQ(reply["commands"][2]["at"], 3);
  EXPECT_EQ(reply["commands"][2]["command"], "pwd");
  EXPECT_TRUE(reply["commands"][2]["exitCode"].is_null());
  EXPECT_EQ(reply["commands"][4]["command"], "date");
}

TEST(TerminalAnswersCommands, ContextReadsOneCommandWithItsDetails) {
  std::string output;
  for (int i = 1; i <= 40; ++i) output += "line " + std::to_string(i) + "\\r\\n";
  {
    // The shell reported another command than the one on screen.
    Shown s(History().ran("make", output, 1, true, "make all").prompt(), commandFinished);
    auto read = s.context(1, std::nullopt, 2);
    ASSERT_TRUE(read) << read.error().message;
    auto reply = json::parse(*read);
    EXPECT_EQ(reply["command"], "make");
    EXPECT_EQ(reply["output"], "line 39\nline 40");
    EXPECT_EQ(reply["truncated"], true);
    EXPECT_TRUE(reply["exitCode"].is_null());
    EXPECT_TRUE(reply["finishedAt"].is_null());
  }
  {
    // Without a managed shell's results the terminal's own marks fill in.
    Shown s(History().ran("make", output, 1).prompt(), commandFinished);
    auto reply = json::parse(s.context(1).value_or("{}"));
    EXPECT_EQ(reply["exitCode"], 1) << reply.dump();
    EXPECT_TRUE(reply["durationMs"].is_number_unsigned()) << reply.dump();
    EXPECT_TRUE(reply["workingDirectory"].is_string()) << reply.dump();
  }
  // But never for a remote shell.
  Shown remote(History("r").ran("make", output, 1).prompt(),
               [](TerminalView& t) { return t.hasRemoteShell(); });
  auto reply = json::parse(remote.context(1).value_or("{}"));
  EXPECT_EQ(reply["command"], "make") << reply.dump();
  EXPECT_TRUE(reply["exitCode"].is_null());
}

TEST(TerminalAnswersCommands, ACommandNoLongerFoundIsNamedMissing) {
  Shown s(History().ran("make", "", 0).prompt(), commandFinished);
  ReplacedSurfaceReads reads;
  // The screen changed between the listing of the commands and the read of
  // the one asked for: the command is gone from it.
  reads.calls().read_last_command = [](plinket_surface_t, bool, uintptr_t, uintptr_t, bool* found,
                                       bool* truncated, plinket_string_s* command, plinket_string_s* output) {
    *found = *truncated = false;
    *command = *output = {};
    return true;
  };
  auto missing = s.context(1);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            (QueryFailure{-1708, s.prefix() + " shows no completed command. Context needs Orvane's shell "
                                              "integration and the command still on screen."}));
}

// Bash with prompt marks of its own, as shell integration writes them, in
// the one terminal of a real window.
struct MarkedShell {
  WindowsDesk desk;
  std::shared_ptr<TerminalView> t;
  TerminalRecord record;

  MarkedShell() {
    const auto rc = desk.home.path / "rc";
    std::ofstream(rc) << "PS1='\\[\\e]133;A\\a\\]$ \\[\\e]133;B\\a\\]'\n"
                         "PS0='\\e]133;C\\a'\n"
                         "PROMPT_COMMAND='printf \"\\e]133;D;%s\\a\" $?'\n";
    // Through sh, so that bash is not a login shell, which reads no rc file.
    desk.settings->fallbackShell = "sh -c 'exec bash --noprofile --rcfile " + rc.string() + " -i'";
    t = desk.window()->terminalViews().at(0);
    record = desk.registry->records().front();
  }
  // Turns the main queue and the desk's engine until `done`, or fails after
  // twenty seconds. The queue starts the shell once the window has laid the
  // terminal out; without it the shell starts late, at a guessed size, and
  // the resize that follows can wipe a line just typed at its prompt.
  bool until(const std::function<bool()>& done) {
    return tickUntil(desk.app(), [&] {
      platform::MainLoop::runUntilIdle();
      return done();
    });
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
    ASSERT_TRUE(desk.answers->terminalAnswers().insert(line, *t, record, true));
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
    return desk.answers->terminalAnswers().perform(q, std::nullopt);
  }
};

TEST(TerminalAnswersCommands, ARealShellsCommandsAreListedAndReadBack) {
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
  ASSERT_TRUE(s.desk.answers->terminalAnswers().insert("echo typed", *s.t, s.record, false));
  ASSERT_TRUE(s.until([&] {
    auto inputs = terminalCommandInputs(s.t->surface(), 1);
    return inputs && *inputs == std::string("echo typed\0", 11);
  }));
  ASSERT_TRUE(s.desk.answers->terminalAnswers().insert("; sleep 5", *s.t, s.record, true));
  ASSERT_TRUE(s.until([&] { return !s.atPrompt(); }));
  auto refused = s.desk.answers->terminalAnswers().insert("ls", *s.t, s.record, false);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("is not at a shell prompt"), std::string::npos);
}

}  // namespace
}  // namespace orvane
