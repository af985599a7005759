/*
 * Checks the preview pane's context menu from its contents to the effects of its actions. Each
 * test drives a pane built by the shared fixture, sets the fake web view's state through web, and
 * reads what arrived at the fake host, pasteboard and desktop. Menu layout is compared as a flat
 * list of titles, and actions are triggered by selector through perform(), as a menu would do. The
 * PDF tests follow one save from the page title to the offered file name, or to the alert that
 * explains a failure.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/preview/PreviewView_test.h"

namespace orvane::preview_view_test {
namespace {

// A new fixture, and with it a new pane, is made for each test, so history flags, alerts and
// pasteboard contents do not carry over.
struct PreviewViewMenuTest : PreviewFixture {
  std::shared_ptr<PreviewView> pane = make("https://example.org/a");

  // Writes a separator as "-", so one comparison covers both the order and the grouping.
  static std::vector<std::string> titles(const std::vector<PreviewView::MenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.separator ? "-" : item.title);
    return out;
  }
};

TEST_F(PreviewViewMenuTest, KeepsTheCopyAndInspectItemsThenAddsThePanesOwn) {
  // The page's items are deliberately out of the allowlist's order: the result shows Copy Link
  // before Copy, as given here. The Reload in the expected list belongs to the pane's section, not
  // to this menu.
  const std::vector<platform::WebMenuItem> menu = {
      {"WKMenuItemIdentifierOpenLink", "Open Link"},
      {"WKMenuItemIdentifierCopyLink", "Copy Link"},
      {"", "Untitled"},
      {"WKMenuItemIdentifierReload", "Reload"},
      {"WKMenuItemIdentifierCopy", "Copy"},
      {"WKMenuItemIdentifierInspectElement", "Inspect Element"},
  };
  EXPECT_EQ(
      titles(pane->trim(menu)),
      (std::vector<std::string>{"Copy Link", "Copy", "Inspect Element", "-", "Back", "Forward", "-", "Reload",
                                "Copy URL", "Open in Browser", "-", "Set Alias\u2026", "Copy Preview ID", "-",
                                "Close Preview", "-", "Print\u2026", "Save as PDF\u2026"}));
  // Nothing is kept from this menu, so the first entry must be Back and not a separator.
  const auto bare = pane->trim({{"WKMenuItemIdentifierReload", "Reload"}});
  EXPECT_EQ(bare.front().title, "Back");
  EXPECT_EQ(bare.front().action, "goBack:");
}

TEST_F(PreviewViewMenuTest, HistoryItemsFollowThePagesHistory) {
  EXPECT_FALSE(pane->validateMenuItem("goBack:"));
  EXPECT_FALSE(pane->perform("goBack:"));
  web->back = true;
  EXPECT_TRUE(pane->validateMenuItem("goBack:"));
  EXPECT_FALSE(pane->validateMenuItem("goForward:"));
  EXPECT_TRUE(pane->validateMenuItem("copyURL:"));
  // An empty selector, as separators and kept page items have, counts as valid.
  EXPECT_TRUE(pane->validateMenuItem(""));
}

TEST_F(PreviewViewMenuTest, ActionsReachThePasteboardAndTheHost) {
  pane->perform("copyURL:");
  EXPECT_EQ(pasteboard->contents(),
            (std::vector<ClipboardEntry>{{"text/plain;charset=utf-8", "https://example.org/a"}}));
  pane->perform("copyPreviewID:");
  // The second copy replaces the first, and its type has no charset, unlike that of the copied
  // URL.
  EXPECT_EQ(pasteboard->contents(),
            (std::vector<ClipboardEntry>{{"text/plain", "0123456789abcdeffedcba9876543210"}}))
      << "the identifier alone, as plain text";
  pane->perform("openInBrowser:");
  pane->perform("closeFromMenu:");
  EXPECT_EQ(host->opened, std::vector<std::string>{"https://example.org/a"});
  EXPECT_EQ(host->closes, 1);
  EXPECT_TRUE(pane->perform("promptForAliasFromMenu:"));
  EXPECT_EQ(aliasPrompts, 1);
  EXPECT_FALSE(pane->perform("noSuchAction:"));
  // Printing needs a window.
  pane->perform("printPage:");
  EXPECT_EQ(web->prints, 0);
  // A reload must start a new generation, since webViewDidFinish() uses that number to discard
  // title answers from an earlier load.
  const int64_t generation = pane->generation();
  pane->perform("reloadPage:");
  EXPECT_EQ(pane->generation(), generation + 1);
}

TEST_F(PreviewViewMenuTest, APDFIsOfferedUnderTheTitle) {
  struct Case {
    std::string title;
    std::string name;
  } cases[] = {
      {"a/b: c", "a b  c"},
      {"/::/", "Page"},
      {std::string(200, 'q'), std::string(80, 'q')},
      {" \ttabs\\and lines ", "tabs and lines"},
  };
  for (const auto& c : cases) {
    web->titleText = c.title;
    EXPECT_EQ(pane->fileName(), c.name) << c.title;
  }
  web->titleText = "Report";
  pane->savePDF();
  EXPECT_EQ(host->saved, (std::vector<std::pair<std::string, std::string>>{{"%PDF", "Report.pdf"}}));
}

// Covers three sources of failure in turn: a failed load, an error from the web view, and a closed
// pane. The messages arrive as desktop alerts, the route taken when no sheet can be shown.
TEST_F(PreviewViewMenuTest, APDFOfAPageThatCannotBeReadReportsWhy) {
  pane->finish(PreviewView::LoadState::failed("No route."));
  pane->savePDF();
  web->pdfResult = std::unexpected(platform::WebError{"", 1, "Printing failed.", {}, {}});
  // The load has to count as finished again, or the web view would not be asked for a PDF and its
  // error would never appear.
  pane->finish(PreviewView::LoadState::loaded());
  pane->savePDF();
  pane->close();
  pane->savePDF();
  EXPECT_EQ(desktop->alerts, (std::vector<std::string>{
                                 "Save as PDF|The page failed to load: No route.",
                                 "Save as PDF|Printing failed.",
                                 "Save as PDF|The preview was closed.",
                             }));
  EXPECT_TRUE(host->saved.empty());
}

}  // namespace
}  // namespace orvane::preview_view_test
