/*
 * Tests the clipboard requests at two levels. The plain read is given pasteboards that answer at
 * once or when the test says so. Confirmations, writes and reads tied to a terminal go through the
 * Question fixture, which owns a real terminal view, scripts the user's answer and logs the
 * result. Questions are queued on the main queue, so a test first makes its requests, then runs
 * the main loop, then looks at what was asked and how it ended. Requests that are refused at once
 * show up in the log before the loop runs.
 */
#include "OrvaneApp/terminal/ClipboardRequests.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;

TEST(ClipboardBridge, ReadsAnswerFromThePasteboardForTheStandardAndSelectionClipboards) {
  MemoryPasteboard board;
  board.write({{"image/png", "png"}});
  std::vector<ClipboardPayload> completed;
  auto complete = [&](const ClipboardPayload& p) { completed.push_back(p); };
  auto deny = [] { ADD_FAILURE() << "an answer at hand is never a refusal"; };
  // The board holds only an image, so a text read finds nothing before it returns: the result code
  // says so and neither callback runs.
  EXPECT_EQ(ClipboardRequests::read(board, PLINKET_CLIPBOARD_STANDARD, {"text/plain"}, false, complete, deny),
            PLINKET_CLIPBOARD_READ_NO_TYPE);
  EXPECT_TRUE(completed.empty());
  // The same request as a listing completes, with no contents but with the type on offer.
  EXPECT_EQ(ClipboardRequests::read(board, PLINKET_CLIPBOARD_STANDARD, {"text/plain"}, true, complete, deny),
            PLINKET_CLIPBOARD_READ_STARTED);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_TRUE(completed[0].contents.empty());
  EXPECT_EQ(completed[0].available, std::vector<std::string>{"image/png"});
  // A clipboard the engine does not name.
  EXPECT_EQ(ClipboardRequests::read(board, static_cast<plinket_clipboard_e>(3), {"image/png"}, true, complete,
                                       deny),
            PLINKET_CLIPBOARD_READ_NOT_SERVED);
  EXPECT_EQ(completed.size(), 1u);
  // Asking for one type twice still gives a single entry.
  EXPECT_EQ(ClipboardRequests::read(board, PLINKET_CLIPBOARD_STANDARD, {"image/png", "image/png"}, false,
                                       complete, deny),
            PLINKET_CLIPBOARD_READ_STARTED);
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[1].contents, (std::vector<ClipboardEntry>{{"image/png", "png"}}));
  EXPECT_TRUE(completed[1].available.empty());
  EXPECT_EQ(ClipboardRequests::read(board, PLINKET_CLIPBOARD_SELECTION, {"image/png"}, false, complete, deny),
            PLINKET_CLIPBOARD_READ_STARTED)
      << "the selection reads from the pasteboard it is given";
  EXPECT_EQ(completed.size(), 3u);
}

// A pasteboard whose owner is another program: reads answer when the test
// says the desktop has.
class LaterPasteboard final : public ClipboardPasteboard {
 public:
  std::vector<ClipboardEntry> read(const std::vector<std::string>&) const override { return {}; }
  std::vector<std::string> available() const override { return {}; }
  bool write(const std::vector<ClipboardEntry>&) override { return false; }
  // Keeps the completion instead of calling it, so read() returns STARTED first. The list is
  // mutable because this override is const.
  void readAsync(const std::vector<std::string>&, ReadCompletion done) const override { waiting.push_back(done); }
  mutable std::vector<ReadCompletion> waiting;
};

TEST(ClipboardBridge, ALaterAnswerCompletesWithContentsOrRefusesWhenTheTypesAreMissing) {
  LaterPasteboard board;
  std::vector<ClipboardPayload> completed;
  int denied = 0;
  auto complete = [&](const ClipboardPayload& p) { completed.push_back(p); };
  auto deny = [&] { ++denied; };
  // The first two are ordinary reads and the third is a listing.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ClipboardRequests::read(board, PLINKET_CLIPBOARD_STANDARD, {"text/plain"}, i == 2, complete, deny),
              PLINKET_CLIPBOARD_READ_STARTED);
  }
  ASSERT_EQ(board.waiting.size(), 3u);
  EXPECT_TRUE(completed.empty());
  board.waiting[0]({{"text/plain", "from elsewhere"}}, {"text/plain"});
  // This and the next answer are identical: no contents, one offered type. The ordinary read is
  // denied for it, while the listing completes.
  board.waiting[1]({}, {"image/png"});
  board.waiting[2]({}, {"image/png"});
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[0].contents, (std::vector<ClipboardEntry>{{"text/plain", "from elsewhere"}}));
  EXPECT_TRUE(completed[0].available.empty()) << "only a listing carries the offered types";
  EXPECT_EQ(denied, 1) << "a read that found none of its types is refused, once";
  EXPECT_EQ(completed[1].available, std::vector<std::string>{"image/png"});
}

// A confirmation or write with its question, and what came of it, for a
// real terminal in a window.
struct Question {
  // Optional so that close() can destroy the terminal while the rest of the fixture, with its log,
  // lives on.
  std::optional<ViewFixture> terminal{std::in_place};
  // The comma runs enter() before the view is taken. The member above must stay declared first, as
  // this initializer uses it.
  std::shared_ptr<TerminalView> view = (terminal->enter(), terminal->view);
  std::vector<std::pair<std::string, std::string>> asked;
  bool answer = true;
  // Runs inside the approval, in place of whatever happens while a real alert is up.
  std::function<void()> whileAsking;
  // Appended to, never replaced, so a second answer to one request would show, as would the order
  // of several.
  std::string outcome;

  void shutDown() { view->shutdown(); }
  // The window closes with the terminal, which nothing keeps.
  void close() {
    // This pointer goes first; held any longer, it would keep the view alive after its fixture is
    // gone.
    view.reset();
    terminal.reset();
  }
  ClipboardRequests::Approval approval() {
    // The callbacks capture the fixture itself, so it has to stay in place until the queued work
    // has run.
    return [this](const std::string& title, const std::string& detail) {
      asked.emplace_back(title, detail);
      if (whileAsking) whileAsking();
      return answer;
    };
  }
  std::function<void(const ClipboardPayload&)> complete() {
    return [this](const ClipboardPayload& p) { outcome += "complete " + std::to_string(p.contents.size()); };
  }
  std::function<void()> deny() {
    return [this] {
      // The engine takes a refusal only while the surface lives.
      outcome += view && view->surface() == nullptr ? "deny without a surface" : "deny";
    };
  }
  void confirm(std::optional<ClipboardPayload> payload, plinket_clipboard_request_e kind,
               std::optional<uint64_t> askedAt = std::nullopt) {
    ClipboardRequests::confirmRead(*view, std::move(payload), kind, approval(), complete(), deny(), askedAt);
  }
  plinket_clipboard_read_result_e readFrom(ClipboardPasteboard& board) {
    return ClipboardRequests::readFor(*view, board, PLINKET_CLIPBOARD_STANDARD, {"text/plain"}, false, complete(),
                                      deny());
  }
};

TEST(ClipboardBridge, APasteQuestionPreviewsTheTextAndItsAnswerCompletesOrDenies) {
  for (const bool allow : {true, false}) {
    Question q;
    q.answer = allow;
    q.confirm(ClipboardPayload{{{"text/plain", "rm -rf ~\n"}}, {}}, PLINKET_CLIPBOARD_REQUEST_PASTE);
    EXPECT_TRUE(q.asked.empty()) << "asked on a later turn";
    // Runs the queued question, and with it the scripted answer.
    MainLoop::runUntilIdle();
    ASSERT_EQ(q.asked.size(), 1u);
    EXPECT_EQ(q.asked[0].first, "Paste text that may run commands?");
    EXPECT_EQ(q.asked[0].second,
              "The text contains a line break or an end-of-paste sequence, so the shell can run it as soon as it is "
              "pasted:\n\nrm -rf ~\n");
    EXPECT_EQ(q.outcome, allow ? "complete 1" : "deny");
  }
}

TEST(ClipboardBridge, AProgramsReadAsksForAccessAndAnUnreadableRecordIsDeniedAtOnce) {
  Question q;
  // One representation comes with its data and one by name only; the message gives a byte count
  // for the first and just the type name for the second.
  q.confirm(ClipboardPayload{{{"text/plain", "abc"}}, {"image/png"}}, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ);
  MainLoop::runUntilIdle();
  ASSERT_EQ(q.asked.size(), 1u);
  EXPECT_EQ(q.asked[0].first, "Allow clipboard access?");
  EXPECT_EQ(q.asked[0].second,
            "The terminal requested these clipboard representations: text/plain (3 bytes), image/png (type name)");
  Question unreadable;
  unreadable.confirm(std::nullopt, PLINKET_CLIPBOARD_REQUEST_PASTE);
  // Denied inside the call: the main loop has not been run.
  EXPECT_EQ(unreadable.outcome, "deny");
  EXPECT_TRUE(unreadable.asked.empty());
}

// While a program's question is open, its terminal's next read is refused
// at once and its next write dropped, whether queued or shown; a paste
// still asks, and once answered the program may ask again.
TEST(ClipboardBridge, AProgramAskingWhileItsQuestionIsOpenIsRefusedAtOnce) {
  const ClipboardPayload payload{{{"text/plain", "x"}}, {}};
  auto board = std::make_shared<MemoryPasteboard>();
  board->write({{"text/plain", "old"}});
  Question q;
  // Takes the terminal's hold as soon as it is queued, so the read and the write that follow are
  // turned away before any question is on screen.
  q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ);
  q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_KITTY_READ);
  ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_STANDARD, {{"text/plain", "queued"}}, true,
                           q.approval());
  EXPECT_EQ(q.outcome, "deny") << "the second read, before any question shows";
  // The `again` flag limits the nested requests to the first question shown.
  q.whileAsking = [&, again = true]() mutable {
    if (!std::exchange(again, false)) return;
    q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ);
    ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_STANDARD, {{"text/plain", "shown"}}, true,
                             q.approval());
  };
  MainLoop::runUntilIdle();
  EXPECT_EQ(q.asked.size(), 1u);
  // The first "deny" is the read refused while the question was queued, the second the one refused
  // while it was shown; "complete 1" is the original read, approved at last.
  EXPECT_EQ(q.outcome, "denydenycomplete 1");
  // Neither the queued nor the shown write reached the board.
  EXPECT_EQ(board->contents(), (std::vector<ClipboardEntry>{{"text/plain", "old"}}));

  Question other;
  // Runs for both of the questions queued below. On the first, the other terminal's read is queued
  // behind the paste. On the second, that read still holds its terminal's question, so the repeat
  // is refused. The other terminal therefore asks just once.
  q.whileAsking = [&] { other.confirm(payload, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ); };
  q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ);
  q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_PASTE);
  MainLoop::runUntilIdle();
  // One question from the first half, then the read and the paste.
  EXPECT_EQ(q.asked.size(), 3u) << "asked again once answered, and the paste asks too";
  EXPECT_EQ(other.asked.size(), 1u) << "another terminal's question is its own";
  // Cleared so that the write's question does not ask on the other terminal's behalf again.
  q.whileAsking = nullptr;
  ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_STANDARD, {{"text/plain", "new"}}, true, q.approval());
  MainLoop::runUntilIdle();
  EXPECT_EQ(board->contents(), (std::vector<ClipboardEntry>{{"text/plain", "new"}}));
}

// A program's reads asked together reach the question one by one, as the
// desktop hands over the clipboard: one asked before the question was
// answered but read only after is refused like those that came while it was
// open, and a read asked after the answer asks again.
TEST(ClipboardBridge, AReadAskedBeforeTheAnswerButReadAfterItIsRefused) {
  const ClipboardPayload payload{{{"text/plain", "x"}}, {}};
  Question q;
  // The count before any question has ended. All three reads below that carry it pretend to have
  // been asked at this moment.
  const uint64_t asked = q.view->clipboardQuestionsEnded();
  q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ, asked);
  MainLoop::runUntilIdle();
  ASSERT_EQ(q.asked.size(), 1u);
  // No question is open now, so the hold alone would let these through. They are refused because
  // the view's count has moved on from `asked`.
  q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ, asked);
  q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_KITTY_READ, asked);
  MainLoop::runUntilIdle();
  EXPECT_EQ(q.asked.size(), 1u) << "asked again for reads of the first question's time";
  EXPECT_EQ(q.outcome, "complete 1denydeny");
  // Carries the current count, as a read asked after the answer would, and so gets its own
  // question.
  q.confirm(payload, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ, q.view->clipboardQuestionsEnded());
  MainLoop::runUntilIdle();
  EXPECT_EQ(q.asked.size(), 2u);
  EXPECT_EQ(q.outcome, "complete 1denydenycomplete 1");
}

// A terminal that shuts down before its question is answered refuses the
// request once, as it shuts down; a later answer counts for nothing.
TEST(ClipboardBridge, ATerminalShutDownAroundTheQuestionRefusesItOnce) {
  const ClipboardPayload payload{{{"text/plain", "x"}}, {}};
  {
    Question closedBefore;
    closedBefore.confirm(payload, PLINKET_CLIPBOARD_REQUEST_PASTE);
    closedBefore.shutDown();
    // The refusal comes from the shutdown itself, before the loop runs. The queued block then
    // finds its question ended and leaves the log as it is.
    EXPECT_EQ(closedBefore.outcome, "deny");
    MainLoop::runUntilIdle();
    EXPECT_TRUE(closedBefore.asked.empty());
    EXPECT_EQ(closedBefore.outcome, "deny");
  }
  {
    Question gone;
    gone.confirm(payload, PLINKET_CLIPBOARD_REQUEST_PASTE);
    // Destroying the terminal refuses the request too, with no explicit shutdown call.
    gone.close();
    MainLoop::runUntilIdle();
    EXPECT_TRUE(gone.asked.empty()) << "the terminal no longer exists";
    EXPECT_EQ(gone.outcome, "deny");
  }
  for (const bool allow : {true, false}) {
    Question closedDuring;
    closedDuring.answer = allow;
    // Shuts the terminal down while the approval is still running. The hook refuses, and the yes
    // or no returned afterwards is thrown away, so both rounds end the same.
    closedDuring.whileAsking = [&] { closedDuring.shutDown(); };
    closedDuring.confirm(payload, PLINKET_CLIPBOARD_REQUEST_PASTE);
    MainLoop::runUntilIdle();
    EXPECT_EQ(closedDuring.asked.size(), 1u);
    EXPECT_EQ(closedDuring.outcome, "deny") << "answered " << allow;
  }
  {
    Question answered;
    answered.confirm(payload, PLINKET_CLIPBOARD_REQUEST_PASTE);
    MainLoop::runUntilIdle();
    // The answer released the shutdown hook, so nothing is added to the log.
    answered.shutDown();
    EXPECT_EQ(answered.outcome, "complete 1") << "an answered question is not refused again";
  }
  {
    Question noSurface;
    ViewFixture stray;
    // This view was never entered into a window and has no surface. The payload is empty on
    // purpose: with a surface it would be denied, so an empty log shows that the surface is
    // checked first.
    noSurface.view = stray.view;
    noSurface.confirm(std::nullopt, PLINKET_CLIPBOARD_REQUEST_PASTE);
    EXPECT_EQ(noSurface.outcome, "") << "neither completed nor denied";
  }
}

// A read waiting for another program's answer is refused once as its
// terminal shuts down or goes, and the late answer does nothing; an answer
// that came first is not refused again.
TEST(ClipboardBridge, AReadWaitingForAnotherProgramIsRefusedOnceAsItsTerminalShutsDown) {
  // What happens before the pasteboard's answer is delivered: a shutdown, the loss of the whole
  // terminal, or nothing.
  enum class End { shutDownFirst, closedFirst, answeredFirst };
  struct Case {
    End end;
    std::vector<ClipboardEntry> answer;
    std::string outcome;
  };
  const std::vector<ClipboardEntry> text{{"text/plain", "x"}};
  // An answer that comes after the end changes nothing, whether it has text or not. One that comes
  // first decides: text completes the read, and no text denies it.
  for (const Case& c : {Case{End::shutDownFirst, text, "deny"}, Case{End::shutDownFirst, {}, "deny"},
                        Case{End::closedFirst, text, "deny"}, Case{End::answeredFirst, text, "complete 1"},
                        Case{End::answeredFirst, {}, "deny"}}) {
    const std::string name = std::to_string(static_cast<int>(c.end)) + (c.answer.empty() ? ", none" : ", text");
    Question q;
    LaterPasteboard board;
    ASSERT_EQ(q.readFrom(board), PLINKET_CLIPBOARD_READ_STARTED) << name;
    ASSERT_EQ(board.waiting.size(), 1u);
    if (c.end == End::shutDownFirst) q.shutDown();
    if (c.end == End::closedFirst) q.close();
    // When the answer is to come first the log is still empty here; in the other cases the refusal
    // must already be there.
    EXPECT_EQ(q.outcome, c.end == End::answeredFirst ? "" : c.outcome) << name << ": refused as it shut down";
    // Delivered in each case, even after the terminal is gone, since the pasteboard still holds
    // the callback.
    board.waiting[0](c.answer, {"text/plain"});
    // A shutdown after the answer must not add a second refusal.
    if (c.end == End::answeredFirst) q.shutDown();
    EXPECT_EQ(q.outcome, c.outcome) << name;
  }
}

TEST(ClipboardBridge, WritesReplaceThePasteboardAtOnceOrAfterConsent) {
  auto board = std::make_shared<MemoryPasteboard>();
  board->write({{"text/plain", "old"}});
  const std::vector<ClipboardEntry> two = {{"text/plain", "new"}, {"text/html", "<i>new</i>"}};
  Question q;
  // With no confirmation asked for, the write is done before the call returns, without running the
  // loop.
  ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_STANDARD, two, false, q.approval());
  EXPECT_EQ(board->contents(), two) << "one item carrying both";
  EXPECT_TRUE(q.asked.empty());

  // Puts the old text back, so that a declined write can be told from one that went through.
  board->write({{"text/plain", "old"}});
  q.answer = false;
  ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_STANDARD, two, true, q.approval());
  MainLoop::runUntilIdle();
  ASSERT_EQ(q.asked.size(), 1u);
  EXPECT_EQ(q.asked[0].first, "Replace clipboard contents?");
  // The sizes are those of the data: "new" is 3 bytes, and with its tags (3 + 3 + 4) it is 10.
  EXPECT_EQ(q.asked[0].second,
            "A terminal program wants to write these representations: text/plain (3 bytes), text/html (10 bytes)");
  EXPECT_EQ(board->contents(), (std::vector<ClipboardEntry>{{"text/plain", "old"}})) << "declined";
  q.answer = true;
  ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_STANDARD, two, true, q.approval());
  MainLoop::runUntilIdle();
  EXPECT_EQ(board->contents(), two);

  // Counting writes, rather than comparing contents, also catches a write that would leave the
  // same contents behind.
  const int writes = board->writes();
  ClipboardRequests::write(*q.view, board, static_cast<plinket_clipboard_e>(3), two, false, q.approval());
  ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_STANDARD, {}, false, q.approval());
  EXPECT_EQ(board->writes(), writes) << "a clipboard the engine does not name is not served, and nothing is no write";
  ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_SELECTION, two, false, q.approval());
  ClipboardRequests::write(*q.view, board, PLINKET_CLIPBOARD_PRIMARY, two, false, q.approval());
  // Only the last two calls add to the count; the unserved clipboard and the empty list add
  // nothing.
  EXPECT_EQ(board->writes(), writes + 2) << "the selection and the primary write to the pasteboard they are given";
}

}  // namespace
}  // namespace orvane
