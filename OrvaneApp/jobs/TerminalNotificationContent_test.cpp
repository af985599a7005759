#include "OrvaneApp/jobs/TerminalNotificationContent.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Event = TerminalNotificationEvent;
using Content = TerminalNotificationContent;
using State = ProgramStatus::State;

Content details(Event::Source source, NotificationKind kind, TerminalNotificationOrigin origin = {}) {
  return Content(Event{"id", std::move(source), std::move(origin)}, kind, true);
}

TEST(TerminalNotificationContentTest, CleanMakesSafeTrimsAndCutsCharacters) {
  EXPECT_EQ(Content::clean(std::string(100, 'a'), 100), std::string(100, 'a'));
  EXPECT_EQ(Content::clean(std::string(101, 'a'), 100), std::string(99, 'a') + "\u2026");
  EXPECT_EQ(Content::clean(" \n \u3000 ", 10), "");
  EXPECT_EQ(Content::clean("two\nlines\x1b\n", 100), "twolines");
  // Flags and accented letters count as one character each.
  EXPECT_EQ(Content::clean("\U0001F1EB\U0001F1F7e\u0301xyz", 3), "\U0001F1EB\U0001F1F7e\u0301\u2026");
}

TEST(TerminalNotificationContentTest, DurationsKeepEveryUnit) {
  struct Case {
    uint64_t ns;
    const char* text;
  };
  for (const auto& c : {Case{59'900'000'000, "59 s"}, Case{60'000'000'000, "1 min 0 s"},
                        Case{3'599'900'000'000, "59 min 59 s"}, Case{3'600'000'000'000, "1 h 0 min"},
                        Case{90'061'000'000'000, "25 h 1 min"}}) {
    EXPECT_EQ(Content::duration(c.ns), c.text);
  }
}

TEST(TerminalNotificationContentTest, WithoutDetailsOnlyTheKindSpeaks) {
  TerminalNotificationOrigin origin{"term", "ws", "host", "/d", "make", "vim"};
  for (const auto& [source, kind] : std::vector<std::pair<Event::Source, NotificationKind>>{
           {Event::CommandFinished{1, 5, false}, NotificationKind::commandFailed},
           {Event::Task{"t", State::done, "app", "title", "msg"}, NotificationKind::taskDone},
           {Event::Bell{}, NotificationKind::bell}}) {
    Content c(Event{"id", source, origin}, kind, false);
    EXPECT_EQ(c, Content("Orvane", "", std::string(notificationKindGenericBody(kind))));
  }
}

TEST(TerminalNotificationContentTest, ProgramRequestsFallBackBeforeCleaning) {
  auto c = details(Event::Program{"   ", "line one\nline two\x1b"}, NotificationKind::programRequest,
                   {"term", "ws", "box", std::nullopt, std::nullopt, std::nullopt});
  EXPECT_EQ(c.title, "");
  EXPECT_EQ(c.body, "line oneline two");
  EXPECT_EQ(c.subtitle, "box \u00b7 term \u00b7 ws");
  auto fallback = details(Event::Program{"", ""}, NotificationKind::programRequest);
  EXPECT_EQ(fallback.title, "Orvane");
  EXPECT_EQ(fallback.body, "A program sent a notification.");
}

TEST(TerminalNotificationContentTest, FinishedCommandsNameCommandDirectoryAndTime) {
  TerminalNotificationOrigin origin;
  origin.command = std::string(81, 'c');
  origin.directory = "~/src";
  auto failed = details(Event::CommandFinished{2, 75'000'000'000, false}, NotificationKind::commandFailed, origin);
  EXPECT_EQ(failed.title, "Orvane");
  EXPECT_EQ(failed.body, "\u201c" + std::string(79, 'c') + "\u2026\u201d failed with exit status 2 after 1 min 15 s in ~/src.");
  auto plain = details(Event::CommandFinished{0, 3'000'000'000, false}, NotificationKind::commandSucceeded);
  EXPECT_EQ(plain.body, "A command finished after 3 s.");
}

TEST(TerminalNotificationContentTest, TasksUseAppTitleAndMessage) {
  auto titled = details(Event::Task{"t", State::done, "agent", "Review", ""}, NotificationKind::taskDone);
  EXPECT_EQ(titled.title, "agent");
  EXPECT_EQ(titled.body, "Review");
  auto emptyTitle = details(Event::Task{"t", State::done, std::nullopt, "", ""}, NotificationKind::taskDone);
  EXPECT_EQ(emptyTitle.title, "Orvane");
  EXPECT_EQ(emptyTitle.body, "A program is done.");
  auto byID = details(Event::Task{"build/7", State::error, "", std::nullopt, "exit 2"}, NotificationKind::taskError);
  EXPECT_EQ(byID.title, "");
  EXPECT_EQ(byID.body, "build/7 \u00b7 exit 2");
}

TEST(TerminalNotificationContentTest, TheBellNamesItsProgram) {
  TerminalNotificationOrigin origin;
  origin.program = "vim";
  EXPECT_EQ(details(Event::Bell{}, NotificationKind::bell, origin).body, "vim rang the bell.");
  EXPECT_EQ(details(Event::Bell{}, NotificationKind::bell).body, "A terminal rang its bell.");
}

}  // namespace
}  // namespace orvane
