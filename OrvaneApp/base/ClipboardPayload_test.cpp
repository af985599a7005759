#include "OrvaneApp/base/ClipboardPayload.h"

#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/base/Utf8.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;

TEST(ClipboardPayload, CopiesTheEnginesArraysAndRefusesUnreadableOnes) {
  const plinket_clipboard_content_s contents[] = {{"text/plain", "hi", 2}, {"image/png", nullptr, 0}};
  auto copied = ClipboardPayload::copy(contents, 2);
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, (std::vector<ClipboardEntry>{{"text/plain", "hi"}, {"image/png", ""}}));
  EXPECT_TRUE(ClipboardPayload::copy(nullptr, 0).has_value()) << "no entries, whatever the address";
  EXPECT_FALSE(ClipboardPayload::copy(nullptr, 1).has_value());

  const char* const names[] = {"text/plain", "text/html"};
  plinket_clipboard_confirm_s confirm{contents, 1, names, 2, nullptr, false};
  auto payload = ClipboardPayload::fromConfirm(confirm);
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->available, (std::vector<std::string>{"text/plain", "text/html"}));
  confirm.mime_types = nullptr;
  EXPECT_FALSE(ClipboardPayload::fromConfirm(confirm).has_value());
  confirm.mime_types_len = 0;
  EXPECT_TRUE(ClipboardPayload::fromConfirm(confirm).has_value());
  confirm.contents = nullptr;
  EXPECT_FALSE(ClipboardPayload::fromConfirm(confirm).has_value());
}

TEST(ClipboardPayload, TheCompletionRecordOwnsCopiesAndGivesEmptyDataAValidByte) {
  ClipboardPayload payload{{{"text/plain", ""}, {"text/html", "<b>"}}, {"image/png"}};
  bool called = false;
  payload.withCResult(true, [&](const plinket_clipboard_complete_s& r) {
    called = true;
    ASSERT_EQ(r.contents_len, 2u);
    EXPECT_STREQ(r.contents[0].mime, "text/plain");
    EXPECT_NE(r.contents[0].data, nullptr);
    EXPECT_EQ(r.contents[0].len, 0u);
    EXPECT_EQ(std::string(r.contents[1].data, r.contents[1].len), "<b>");
    EXPECT_NE(r.contents[1].mime, payload.contents[1].mime.c_str()) << "a copy, not the value's own buffer";
    ASSERT_EQ(r.mime_types_len, 1u);
    EXPECT_STREQ(r.mime_types[0], "image/png");
    EXPECT_TRUE(r.confirmed);
    EXPECT_FALSE(r.remember);
  });
  EXPECT_TRUE(called);
}

TEST(ClipboardText, PreviewShowsControlsAndCutsAtTheLimit) {
  const std::vector<ClipboardEntry> text = {{"image/png", "x"}, {"text/plain", "ls\n\x1b[201~"}};
  EXPECT_EQ(clipboard_text::pastePreview(text), "ls\u240a\u241b[201~");
  const std::vector<ClipboardEntry> longText = {{"text/plain", std::string(700, 'a')}};
  EXPECT_EQ(clipboard_text::pastePreview(longText), std::string(600, 'a') + "\u2026");
  const std::vector<ClipboardEntry> exact = {{"text/plain", std::string(600, 'a')}};
  EXPECT_EQ(clipboard_text::pastePreview(exact), std::string(600, 'a'));
  const std::vector<ClipboardEntry> multibyte = {{"text/plain", "\u00e9\u00e9\u00e9"}};
  EXPECT_EQ(clipboard_text::pastePreview(multibyte, 2), "\u00e9\u00e9\u2026") << "characters, not bytes";
}

TEST(ClipboardText, PreviewIsWellFormedWhateverTheClipboardHeld) {
  struct Case {
    std::string_view data;
    std::string_view preview;
  } cases[] = {
      {"a\xed\xa0\x80z", "a\ufffd\ufffd\ufffdz"},            // a surrogate
      {"a\xf4\x90\x80\x80z", "a\ufffd\ufffd\ufffd\ufffdz"},  // past U+10FFFF
      {"a\xc0\xafz", "a\ufffd\ufffdz"},                      // an overlong "/"
      {"a\xe2\x82", "a\ufffd"},                              // cut short
  };
  for (const Case& c : cases) {
    const std::string preview = clipboard_text::pastePreview({{"text/plain", std::string(c.data)}});
    EXPECT_EQ(preview, c.preview) << c.data;
    EXPECT_TRUE(Utf8::isValid(preview)) << c.data;
  }
}

TEST(ClipboardText, SummaryListsSizesThenAvailableTypesWithoutControls) {
  EXPECT_EQ(clipboard_text::summary({{"text/plain", "hello"}, {"image/png", std::string(3, '\0')}}, {"text/html"}),
            "text/plain (5 bytes), image/png (3 bytes), text/html (type name)");
  EXPECT_EQ(clipboard_text::summary({{"text/\nplain\x1b", ""}}, {}), "text/plain (0 bytes)");
  const std::string summary = clipboard_text::summary({{std::string(2000, 'm'), ""}}, {});
  EXPECT_EQ(summary, std::string(1000, 'm') + "\u2026");
}

TEST(ClipboardBridge, ReadsAnswerFromThePasteboardForTheStandardAndSelectionClipboards) {
  MemoryPasteboard board;
  board.write({{"image/png", "png"}});
  std::vector<ClipboardPayload> completed;
  auto complete = [&](const ClipboardPayload& p) { completed.push_back(p); };
  auto deny = [] { ADD_FAILURE() << "an answer at hand is never a refusal"; };
  EXPECT_EQ(AppDelegate::readClipboard(board, PLINKET_CLIPBOARD_STANDARD, {"text/plain"}, false, complete, deny),
            PLINKET_CLIPBOARD_READ_NO_TYPE);
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(AppDelegate::readClipboard(board, PLINKET_CLIPBOARD_STANDARD, {"text/plain"}, true, complete, deny),
            PLINKET_CLIPBOARD_READ_STARTED);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_TRUE(completed[0].contents.empty());
  EXPECT_EQ(completed[0].available, std::vector<std::string>{"image/png"});
  // A clipboard the engine does not name.
  EXPECT_EQ(AppDelegate::readClipboard(board, static_cast<plinket_clipboard_e>(3), {"image/png"}, true, complete,
                                       deny),
            PLINKET_CLIPBOARD_READ_NOT_SERVED);
  EXPECT_EQ(completed.size(), 1u);
  EXPECT_EQ(AppDelegate::readClipboard(board, PLINKET_CLIPBOARD_STANDARD, {"image/png", "image/png"}, false,
                                       complete, deny),
            PLINKET_CLIPBOARD_READ_STARTED);
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[1].contents, (std::vector<ClipboardEntry>{{"image/png", "png"}}));
  EXPECT_TRUE(completed[1].available.empty());
  EXPECT_EQ(AppDelegate::readClipboard(board, PLINKET_CLIPBOARD_SELECTION, {"image/png"}, false, complete, deny),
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
  void readAsync(const std::vector<std::string>&, ReadCompletion done) const override { waiting.push_back(done); }
  mutable std::vector<ReadCompletion> waiting;
};

TEST(ClipboardBridge, ALaterAnswerCompletesWithContentsOrRefusesWhenTheTypesAreMissing) {
  LaterPasteboard board;
  std::vector<ClipboardPayload> completed;
  int denied = 0;
  auto complete = [&](const ClipboardPayload& p) { completed.push_back(p); };
  auto deny = [&] { ++denied; };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(AppDelegate::readClipboard(board, PLINKET_CLIPBOARD_STANDARD, {"text/plain"}, i == 2, complete, deny),
              PLINKET_CLIPBOARD_READ_STARTED);
  }
  ASSERT_EQ(board.waiting.size(), 3u);
  EXPECT_TRUE(completed.empty());
  board.waiting[0]({{"text/plain", "from elsewhere"}}, {"text/plain"});
  board.waiting[1]({}, {"image/png"});
  board.waiting[2]({}, {"image/png"});
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[0].contents, (std::vector<ClipboardEntry>{{"text/plain", "from elsewhere"}}));
  EXPECT_TRUE(completed[0].available.empty()) << "only a listing carries the offered types";
  EXPECT_EQ(denied, 1) << "a read that found none of its types is refused, once";
  EXPECT_EQ(completed[1].available, std::vector<std::string>{"image/png"});
}

// A confirmation or write with its question, and what came of it, for a
// real terminal of the delegate's.
struct Question {
  RealDesk desk;
  std::shared_ptr<TerminalView> view = desk.window()->terminalViews().at(0);
  std::vector<std::pair<std::string, std::string>> asked;
  bool answer = true;
  std::function<void()> whileAsking;
  std::string outcome;

  void shutDown() { desk.commands->shutdownTerminals({view}); }
  AppDelegate::CloseConfirmation approval() {
    return [this](const std::string& title, const std::string& detail) {
      asked.emplace_back(title, detail);
      if (whileAsking) whileAsking();
      return answer;
    };
  }
  void confirm(std::optional<ClipboardPayload> payload, plinket_clipboard_request_e kind) {
    AppDelegate::confirmClipboardRead(
        *view, std::move(payload), kind, approval(),
        [this](const ClipboardPayload& p) { outcome = "complete " + std::to_string(p.contents.size()); },
        [this] { outcome = "deny"; });
  }
};

TEST(ClipboardBridge, APasteQuestionPreviewsTheTextAndItsAnswerCompletesOrDenies) {
  for (const bool allow : {true, false}) {
    Question q;
    q.answer = allow;
    q.confirm(ClipboardPayload{{{"text/plain", "rm -rf ~\n"}}, {}}, PLINKET_CLIPBOARD_REQUEST_PASTE);
    EXPECT_TRUE(q.asked.empty()) << "asked on a later turn";
    MainLoop::runUntilIdle();
    ASSERT_EQ(q.asked.size(), 1u);
    EXPECT_EQ(q.asked[0].first, "Paste text that may run commands?");
    EXPECT_EQ(q.asked[0].second,
              "The text contains a line break or an end-of-paste sequence, so the shell can run it as soon as it is "
              "pasted:\n\nrm -rf ~\u240a");
    EXPECT_EQ(q.outcome, allow ? "complete 1" : "deny");
  }
}

TEST(ClipboardBridge, AProgramsReadAsksForAccessAndAnUnreadableRecordIsDeniedAtOnce) {
  Question q;
  q.confirm(ClipboardPayload{{{"text/plain", "abc"}}, {"image/png"}}, PLINKET_CLIPBOARD_REQUEST_OSC_52_READ);
  MainLoop::runUntilIdle();
  ASSERT_EQ(q.asked.size(), 1u);
  EXPECT_EQ(q.asked[0].first, "Allow clipboard access?");
  EXPECT_EQ(q.asked[0].second,
            "The terminal requested these clipboard representations: text/plain (3 bytes), image/png (type name)");
  Question unreadable;
  unreadable.confirm(std::nullopt, PLINKET_CLIPBOARD_REQUEST_PASTE);
  EXPECT_EQ(unreadable.outcome, "deny");
  EXPECT_TRUE(unreadable.asked.empty());
}

TEST(ClipboardBridge, ATerminalClosedAroundTheQuestionGetsNothing) {
  const ClipboardPayload payload{{{"text/plain", "x"}}, {}};
  {
    Question closedBefore;
    closedBefore.confirm(payload, PLINKET_CLIPBOARD_REQUEST_PASTE);
    closedBefore.shutDown();
    MainLoop::runUntilIdle();
    EXPECT_TRUE(closedBefore.asked.empty());
    EXPECT_EQ(closedBefore.outcome, "");
  }
  {
    Question gone;
    gone.confirm(payload, PLINKET_CLIPBOARD_REQUEST_PASTE);
    gone.desk.delegate->windowWillClose(*gone.desk.delegate->terminalWindows().at(0));
    gone.view.reset();
    MainLoop::runUntilIdle();
    EXPECT_TRUE(gone.asked.empty()) << "the terminal no longer exists";
    EXPECT_EQ(gone.outcome, "");
  }
  {
    Question closedDuring;
    closedDuring.whileAsking = [&] { closedDuring.shutDown(); };
    closedDuring.confirm(payload, PLINKET_CLIPBOARD_REQUEST_PASTE);
    MainLoop::runUntilIdle();
    EXPECT_EQ(closedDuring.asked.size(), 1u);
    EXPECT_EQ(closedDuring.outcome, "");
  }
  {
    Question noSurface;
    noSurface.view = noSurface.desk.stray();
    noSurface.confirm(std::nullopt, PLINKET_CLIPBOARD_REQUEST_PASTE);
    EXPECT_EQ(noSurface.outcome, "") << "neither completed nor denied";
  }
}

TEST(ClipboardBridge, WritesReplaceThePasteboardAtOnceOrAfterConsent) {
  auto board = std::make_shared<MemoryPasteboard>();
  board->write({{"text/plain", "old"}});
  const std::vector<ClipboardEntry> two = {{"text/plain", "new"}, {"text/html", "<i>new</i>"}};
  Question q;
  AppDelegate::writeClipboard(*q.view, board, PLINKET_CLIPBOARD_STANDARD, two, false, q.approval());
  EXPECT_EQ(board->contents(), two) << "one item carrying both";
  EXPECT_TRUE(q.asked.empty());

  board->write({{"text/plain", "old"}});
  q.answer = false;
  AppDelegate::writeClipboard(*q.view, board, PLINKET_CLIPBOARD_STANDARD, two, true, q.approval());
  MainLoop::runUntilIdle();
  ASSERT_EQ(q.asked.size(), 1u);
  EXPECT_EQ(q.asked[0].first, "Replace clipboard contents?");
  EXPECT_EQ(q.asked[0].second,
            "A terminal program wants to write these representations: text/plain (3 bytes), text/html (10 bytes)");
  EXPECT_EQ(board->contents(), (std::vector<ClipboardEntry>{{"text/plain", "old"}})) << "declined";
  q.answer = true;
  AppDelegate::writeClipboard(*q.view, board, PLINKET_CLIPBOARD_STANDARD, two, true, q.approval());
  MainLoop::runUntilIdle();
  EXPECT_EQ(board->contents(), two);

  const int writes = board->writes();
  AppDelegate::writeClipboard(*q.view, board, static_cast<plinket_clipboard_e>(3), two, false, q.approval());
  AppDelegate::writeClipboard(*q.view, board, PLINKET_CLIPBOARD_STANDARD, {}, false, q.approval());
  EXPECT_EQ(board->writes(), writes) << "a clipboard the engine does not name is not served, and nothing is no write";
  AppDelegate::writeClipboard(*q.view, board, PLINKET_CLIPBOARD_SELECTION, two, false, q.approval());
  AppDelegate::writeClipboard(*q.view, board, PLINKET_CLIPBOARD_PRIMARY, two, false, q.approval());
  EXPECT_EQ(board->writes(), writes + 2) << "the selection and the primary write to the pasteboard they are given";
}

}  // namespace
}  // namespace orvane
