/*
 * Tests the reply text through textReply() on its own, and the refusals through perform() on a
 * desk with real windows and panes. The refusal cases compare both code and message, since a query
 * can fail at several stages and only the message tells which one. The last checks cover queries
 * that perform() must leave to another handler.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/automation/AutomationDesk_test_util.h"
#include "OrvaneApp/base/TerminalID.h"

namespace orvane {
namespace {

using automation_test::WindowsDesk;
using Verb = TerminalQuery::Verb;

TEST(PreviewAnswers, TextRepliesEndInOneLineFeedAndTailSkipsTrailingBlankLines) {
  struct Case {
    std::string_view text;
    bool tail;
    int64_t lines;
    std::string_view reply;
  };
  // In the first case the pieces are a, b, c, d and three blank ones; the blanks go first, then
  // the last 3 of the 4 are kept. A text of blank lines alone leaves just the closing line feed.
  // The final case shows that without tail the trailing blank lines stay.
  const Case cases[] = {
      {"a\nb\nc\nd\n\n  \n", true, 3, "b\nc\nd\n"},
      {"a\nb", true, 10, "a\nb\n"},
      {"\n \n", true, 3, "\n"},
      {"", false, 10, "\n"},
      {"page", false, 10, "page\n"},
      {"page\n\n", false, 10, "page\n\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewAnswers::textReply(std::string(c.text), c.tail, c.lines), c.reply) << c.text;
  // At most 4 MiB of the page's text, then the line feed.
  EXPECT_EQ(PreviewAnswers::textReply(std::string(4194305, 'x'), false, 10).size(), 4194305u);
}

// A window whose workspace holds a terminal (alias "dev"), a preview
// (alias "docs") and a preview without an alias.
struct Desk : WindowsDesk {
  // Members are initialised in the order they are declared, and the three panes are taken from
  // this window, so it has to come first.
  std::shared_ptr<TerminalWindow> main = window();
  std::shared_ptr<TerminalView> t1 = main->terminalViews().at(0);
  std::shared_ptr<DelegatePane> p2 = preview(*main->activeCanvasView());
  std::shared_ptr<DelegatePane> p3 = preview(*main->activeCanvasView());
  Desk() {
    EXPECT_TRUE(aliases->set("dev", *t1));
    EXPECT_TRUE(aliases->set("docs", *p2));
  }

  // The refusal the query gets; none when it was not refused or not
  // handled here.
  std::optional<QueryFailure> refusal(const TerminalQuery& q) {
    std::optional<QueryResult> result;
    const bool handled =
        answers->previewAnswers().perform(q, std::nullopt, [&](QueryResult r) { result = std::move(r); });
    // `*result` is true when the query succeeded. The result is read as soon as perform() returns,
    // so this helper suits only refusals given at once.
    if (!handled || !result || *result) return std::nullopt;
    return result->error();
  }
};

TerminalQuery previewQuery(Verb verb, std::optional<std::string> id,
                           std::optional<std::string> url = std::nullopt,
                           std::optional<std::string> alias = std::nullopt) {
  TerminalQuery q;
  q.verb = verb;
  q.id = std::move(id);
  q.url = std::move(url);
  q.alias = std::move(alias);
  return q;
}

TEST(PreviewAnswers, VerbsAimedAtTheWrongKindOfPaneOrAddressAreRefusedWithTheirReason) {
  Desk d;
  const std::string unnamed = TerminalAnswers::displayPrefix(d.p3->paneID());
  // Code -1700 goes with malformed queries and -1708 with those that cannot be served.
  const struct {
    TerminalQuery query;
    int64_t code;
    std::string message;
  } cases[] = {
      {previewQuery(Verb::webOpen, std::nullopt, "ftp://example.com/"), -1700,
       "Open needs an http, https or file URL."},
      {previewQuery(Verb::webOpen, std::nullopt, "https://example.com/", "dev"), -1708,
       "@dev is a terminal. Aliases are unique."},
      {previewQuery(Verb::webEval, "@dev"), -1708, "@dev is a terminal; this command needs a preview."},
      {previewQuery(Verb::webReload, TerminalID::string(d.t1->paneID())), -1708,
       "@dev is a terminal; this command needs a preview."},
      {previewQuery(Verb::insert, "@docs"), -1708, "@docs is a preview; this command needs a terminal."},
      {previewQuery(Verb::insert, TerminalID::string(d.p3->paneID())), -1708,
       unnamed + " is a preview; this command needs a terminal."},
  };
  for (const auto& c : cases) {
    TerminalQuery q = c.query;
    // perform() validates before it looks at the pane, so these verbs get a text that lets them
    // reach the check on the kind of pane.
    if (q.verb == Verb::insert) q.text = "ls";
    if (q.verb == Verb::webEval) q.text = "1";
    const auto refused = d.refusal(q);
    ASSERT_TRUE(refused.has_value()) << c.message;
    EXPECT_EQ(refused->code, c.code) << c.message;
    EXPECT_EQ(refused->message, c.message);
  }
  // Without a window there is nowhere to put a preview.
  WindowsDesk empty;
  std::optional<QueryResult> result;
  // With no source and no window there is neither a caller nor an active window to fall back on,
  // so open() fails before it makes a pane.
  empty.answers->previewAnswers().perform(previewQuery(Verb::webOpen, std::nullopt, "https://example.com/"),
                                          std::nullopt, [&](QueryResult r) { result = std::move(r); });
  ASSERT_TRUE(result.has_value() && !*result);
  EXPECT_EQ(result->error().code, -1708);
  EXPECT_EQ(result->error().message, "Open a terminal window first: a preview goes beside terminals.");
  // Other verbs aimed at a terminal are the terminal handler's.
  EXPECT_FALSE(
      d.answers->previewAnswers().perform(previewQuery(Verb::cat, "@dev"), std::nullopt, [](QueryResult) {}));
  // The cat above is turned down only after its alias resolves to a terminal; list is turned down
  // at once by its verb.
  EXPECT_FALSE(d.answers->previewAnswers().perform(previewQuery(Verb::list, std::nullopt), std::nullopt,
                                                   [](QueryResult) {}));
}

}  // namespace
}  // namespace orvane
