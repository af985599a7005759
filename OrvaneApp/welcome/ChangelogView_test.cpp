/*
 * Checks the changelog view at three levels: the row data made from blocks, the labels and buttons
 * really present in the view tree, and the actions behind links and buttons. The helper shown()
 * flattens the tree into strings, so that order and roles can be compared in one go. Handlers are
 * lambdas that record their calls in locals, which are declared before the views that use them.
 */
#include "OrvaneApp/welcome/ChangelogView.h"

#include <gtest/gtest.h>

#include "platform/appkit/Button.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

// The labels and buttons under a view, depth first, as "label TEXT" or
// "button TITLE"; a heading's label as "heading TEXT", a glyph screen
// readers skip as "hidden TEXT".
void shown(const platform::View& view, std::vector<std::string>& into) {
  for (const auto& child : view.subviews()) {
    if (const auto* label = dynamic_cast<const platform::Label*>(child.get())) {
      // Hidden is tested before heading, so a label that is both would be listed as hidden.
      into.push_back(std::string(label->isAccessibilityHidden() ? "hidden " : label->isHeading() ? "heading " : "label ") +
                     label->text());
    } else if (const auto* button = dynamic_cast<const platform::Button*>(child.get())) {
      into.push_back("button " + button->title());
    }
    // Descends into every child, whether or not it was listed, so stacks and scroll views add no
    // entry but their contents do.
    shown(*child, into);
  }
}
std::vector<std::string> shown(const platform::View& view) {
  std::vector<std::string> out;
  shown(view, out);
  return out;
}

TEST(ChangelogViewTest, RowsByKind) {
  ChangelogContent content("## 2.0\n### Added\nSome words.\n- one\n- **two**");
  ChangelogView view(content, {});
  const auto& rows = view.rows();
  // Stops the test here on a wrong count, since the lines below index up to rows[4].
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].isHeading);
  EXPECT_EQ(rows[0].font, ChangelogView::Font::title3Bold);
  EXPECT_EQ(rows[0].topPadding, 14);
  EXPECT_TRUE(rows[1].isHeading);
  EXPECT_EQ(rows[1].font, ChangelogView::Font::headline);
  EXPECT_FALSE(rows[2].isHeading);
  EXPECT_TRUE(rows[2].secondary);
  EXPECT_TRUE(rows[3].bullet);
  EXPECT_TRUE(rows[4].bullet);
  // The whole bullet is strong, so its first run is already bold.
  EXPECT_TRUE(rows[4].text[0].bold);
  EXPECT_FALSE(view.isUnavailable());

  // Empty notes count as available: there are no rows, but no error either. Only nullopt makes the
  // view unavailable.
  ChangelogView empty(ChangelogContent(""), {});
  EXPECT_TRUE(empty.rows().empty());
  EXPECT_FALSE(empty.isUnavailable());
  EXPECT_TRUE(ChangelogView(std::nullopt, {}).isUnavailable());
}

TEST(ChangelogViewTest, ThePageShowsTheTitleTheRowsAndTheBar) {
  // Held by shared pointer because the window takes it as its content view further down. The line
  // "more" continues the bullet, so both lines appear in one label.
  auto page = std::make_shared<ChangelogView>(ChangelogContent("## 2.0\n- one **two**\nmore"), ChangelogView::Actions{});
  const ChangelogView& view = *page;
  EXPECT_EQ(shown(view), (std::vector<std::string>{"label Changelog", "heading 2.0", "hidden \u2022",
                                                   "label one two more", "label Something missing or broken?",
                                                   "button Send Feedback\u2026", "button Done"}));
  std::vector<std::string> unavailable = shown(ChangelogView(std::nullopt, {}));
  // Index 0 is the title, which is shown in this state too.
  EXPECT_EQ(unavailable[1], "label The changelog could not be loaded.");
  // The rows fill the scrolled width, less the inset at their right.
  platform::Window window(platform::Rect{{0, 0}, ChangelogView::size});
  window.setContentView(page);
  // Forces the layout pass, so the frames below are final.
  window.displayIfNeeded();
  // 580 less a padding of 24 on both sides leaves 532.
  EXPECT_EQ(view.list().frame().size.width, ChangelogView::size.width - 2 * ChangelogView::padding);
  const platform::View& row = *view.list().arrangedSubviews().at(0);
  // 532 less the list's inset of 12 leaves 520.
  EXPECT_EQ(row.frame().size.width, view.list().frame().size.width - 12);
}

TEST(ChangelogViewTest, LinkPolicy) {
  // The three that open cover the plain form, an upper-case scheme and user information before the
  // host. The others fail on the scheme, the missing "//", an empty host or the lack of a colon.
  struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://orvane.dev/releases", true},
      {"HTTPS://orvane.dev", true},
      {"https://user@orvane.dev", true},
      {"http://orvane.dev", false},
      {"mailto:a@orvane.dev", false},
      {"file:///etc/passwd", false},
      {"orvane://open", false},
      {"https:///nohost", false},
      {"https:nohost", false},
      {"relative/path", false},
      {"", false},
  };
  std::vector<std::string> opened;
  ChangelogView::Actions actions;
  actions.openDefault = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  // Links are judged without looking at the content, so none is needed.
  ChangelogView view(std::nullopt, actions);
  for (const auto& c : cases) {
    EXPECT_EQ(ChangelogView::linkOpens(c.url), c.opens) << c.url;
    // The handler returns true, so the result equals the policy's verdict.
    EXPECT_EQ(view.activateLink(c.url), c.opens) << c.url;
  }
  // Three calls for three permitted links: the refused ones never reached the handler.
  EXPECT_EQ(opened.size(), 3u);
}

TEST(ChangelogViewTest, DoneAndFeedback) {
  int done = 0, dismissed = 0;
  std::vector<std::string> mailed;
  ChangelogView::Actions actions;
  actions.dismiss = [&] { ++dismissed; };
  actions.openURL = [&](const std::string& url) {
    mailed.push_back(url);
    return false;  // no mail application: nothing is said
  };
  actions.feedbackURL = "mailto:feedback@orvane.dev?subject=x";
  ChangelogView sheet(std::nullopt, actions);
  sheet.done();
  EXPECT_EQ(dismissed, 1) << "without onDone, Done dismisses";
  sheet.sendFeedback();
  EXPECT_EQ(mailed, std::vector<std::string>{"mailto:feedback@orvane.dev?subject=x"});
  // The sheet above keeps its own copy of the actions, so this affects only the view created next.
  actions.onDone = [&] { ++done; };
  ChangelogView window(std::nullopt, actions);
  window.done();
  EXPECT_EQ(done, 1);
  // Still 1 from the sheet: with onDone set, dismiss is not called.
  EXPECT_EQ(dismissed, 1);
}

}  // namespace
}  // namespace orvane
