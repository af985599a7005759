// The engine's reads beyond plain text on real terminal views: kept output
// saved by the controller and fed into a new terminal, a real shell's
// prompt, typed and completed commands through the delegate's queries on
// its own terminal, the selection's styles and the face an image takes.
#include "OrvaneApp/terminal/TerminalSurfaceReads.h"

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/app/KeptOutputController.h"
#include "OrvaneApp/output/TerminalImageSnapshot.h"
#include "OrvaneApp/session/ScrollbackStore.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/coretext/font.h"

namespace orvane {
namespace {

using namespace testing;
using nlohmann::json;

bool contains(const std::optional<std::string>& text, std::string_view part) {
  return text && text->find(part) != std::string::npos;
}

std::optional<std::string> styledScreen(const ViewFixture& f) {
  return terminalReadScreen(f.view->surface(), false, true, 0);
}

TEST(TerminalSurfaceReads, KeptOutputIsSavedAndShownAgainInANewTerminal) {
  ViewFixture first(
      "sh -c 'printf \"\\033[1;38;2;200;10;10mbold red\\033[0m "
      "plain\\n\\033]8;;https://example.test/\\033\\\\"
      "link\\033]8;;\\033\\\\\\n\"; exec sleep 600'");
  first.enter();
  ASSERT_TRUE(tickUntil([&] { return contains(styledScreen(first), "link"); }));
  const std::string shown = *styledScreen(first);
  EXPECT_TRUE(contains(shown, "\x1b[1m")) << shown;
  EXPECT_TRUE(contains(shown, "38;2;200;10;10")) << shown;
  EXPECT_TRUE(contains(shown, "https://example.test/")) << shown;

  // A negative line count is all of it, as 0 is.
  EXPECT_EQ(terminalOutputHistory(first.view->surface(), -5),
            terminalOutputHistory(first.view->surface(), 0));

  TempDir folder;
  auto files = std::make_shared<ScrollbackStore>(folder.path);
  auto shared = std::make_shared<KeptOutputShared>();
  shared->scrollback = std::make_shared<ScrollbackKeptOutputStore>(files);
  auto controller = KeptOutputController::make(shared, true, {});
  controller->save(*first.view);
  const SessionUUID id = *SessionUUID::parse(first.view->terminalID().text());
  ASSERT_EQ(files->saved(), std::set<SessionUUID>{id});

  auto prepared = terminalPreparedOutputHistory(*files, id);
  ASSERT_TRUE(prepared);
  ViewFixture second;
  second.enter();
  ASSERT_TRUE(zindle_surface_feed_history(second.view->surface(), prepared->data(), prepared->size()));
  const auto restored = styledScreen(second);
  EXPECT_TRUE(contains(restored, shown)) << *restored;
  // Only a terminal nothing has written to takes kept output.
  EXPECT_FALSE(zindle_surface_feed_history(second.view->surface(), prepared->data(), prepared->size()));

  // The store's ids are the terminals' in either text form.
  shared->scrollback->purge(
      std::set<std::string>{TerminalID::string(*Uuid::parse(first.view->terminalID().text()))});
  EXPECT_EQ(files->saved().size(), 1u);
  shared->scrollback->purge(std::set<std::string>{"not an id"});
  EXPECT_TRUE(files->saved().empty());
  EXPECT_EQ(terminalPreparedOutputHistory(*files, id), std::nullopt);
}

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

TEST(TerminalSurfaceReads, TheSelectionKeepsItsColoursInStyledTextAndImages) {
  ViewFixture f(
      "sh -c 'printf \"\\033[38;2;255;0;0;48;2;0;0;255mred on blue\\033[0m after\"; exec sleep 600'");
  f.enter();
  ASSERT_TRUE(tickUntil([&] { return contains(styledScreen(f), "after"); }));
  ASSERT_TRUE(f.view->binding("select_all"));
  auto selection = StyledSelection::make(*f.view);
  ASSERT_TRUE(selection);
  EXPECT_TRUE(contains(selection->plain, "red on blue after")) << selection->plain;
  EXPECT_FALSE(contains(selection->plain, "\x1b"));
  EXPECT_TRUE(contains(selection->styled, "38;2;255;0;0")) << selection->styled;
  EXPECT_TRUE(contains(selection->styled, "48;2;0;0;255")) << selection->styled;

  auto image = TerminalImageSnapshot::make(*f.view);
  ASSERT_TRUE(image) << image.error().message;
  const auto& runs = image->text.runs;
  auto red =
      std::find_if(runs.begin(), runs.end(), [](const auto& run) { return run.text == "red on blue"; });
  ASSERT_NE(red, runs.end());
  EXPECT_EQ(red->foreground, (TerminalImageColor{1, 0, 0, 1}));
  EXPECT_EQ(red->background, (TerminalImageColor{0, 0, 1, 1}));

  // The image's face is the surface's regular face, in points.
  auto* points = static_cast<coretext::Font*>(plinket_surface_quicklook_font(f.view->surface()));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(red->font.family, coretext::font_copy_name(points, coretext::FontName::family));
  EXPECT_DOUBLE_EQ(red->font.size, coretext::font_size(points));
  coretext::font_release(points);
}

}  // namespace
}  // namespace orvane
