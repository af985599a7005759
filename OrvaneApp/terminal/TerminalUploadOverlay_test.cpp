// The upload overlay alone, and over a terminal that it keeps keys,
// pastes and drops from.
#include "OrvaneApp/terminal/TerminalUploadOverlay.h"

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/ui/SidebarProgressBar.h"
#include "platform/appkit/Button.h"
#include "platform/appkit/Label.h"

namespace orvane {
namespace {

using testing::key;

// Exercises the upload overlay through its public calls and events, reading back its texts,
// widgets and geometry, and then sets it beside a real terminal view in one container. The first
// tests need no window: they feed the overlay progress, failures and keys directly, and call
// layout() themselves before they read frames. In the last test the terminal finds the overlay
// through its parent panel, and a call recorder shows what still gets through to the engine.
constexpr uint16_t kKeyC = 54;

TEST(TerminalUploadOverlay, KeysChooseTheActionByState) {
  struct Case {
    const char* name;
    platform::KeyEvent event;
    // Whether the key is expected to run the action, first while files are being sent and then
    // after a failure.
    bool uploading;
    bool failed;
  } cases[] = {
      {"escape", key(kKeyEscape, "\x1b", "\x1b"), true, true},
      {"control-c", key(kKeyC, "\x03", "c", platform::kModifierControl), true, true},
      {"return", key(kKeyReturn, "\r", "\r"), false, true},
      {"keypad enter", key(104, "\r", "\r"), false, true},
      {"shift-escape", key(kKeyEscape, "\x1b", "\x1b", platform::kModifierShift), false, false},
      {"control-shift-c", key(kKeyC, "\x03", "C", platform::kModifierControl | platform::kModifierShift), false,
       false},
      {"a letter", key(26, "e", "e"), false, false},
  };
  for (const Case& c : cases) {
    for (bool failed : {false, true}) {
      // A fresh overlay for each state, because showFailure sets a flag that no call clears again.
      TerminalUploadOverlay overlay;
      int chosen = 0;
      overlay.onAction = [&] { ++chosen; };
      if (failed) overlay.showFailure("No route to host");
      overlay.handleKey(c.event);
      // The count is compared, not just tested for non-zero, so a key that ran the action twice
      // would fail too.
      EXPECT_EQ(chosen, (failed ? c.failed : c.uploading) ? 1 : 0) << c.name << (failed ? " failed" : "");
    }
  }
}

TEST(TerminalUploadOverlay, ProgressShowsCountsUntilAFailure) {
  TerminalUploadOverlay overlay;
  overlay.setTitle("Uploading notes.txt to build-host");
  EXPECT_EQ(overlay.detailText(), "Preparing\xe2\x80\xa6");
  EXPECT_EQ(overlay.progress(), std::nullopt);
  // A total below 1 means the size is not known yet: the text stays and the bar's value is left
  // unset, which also avoids a division by zero.
  overlay.update(0, 0);
  EXPECT_EQ(overlay.detailText(), "Preparing\xe2\x80\xa6");
  // 512 / 1024 is exactly 0.5 in binary, so plain equality holds. 1024 bytes are 1.024 in units of
  // 1000, shown without decimals as 1 KB.
  overlay.update(512, 1024);
  EXPECT_EQ(overlay.progress(), 0.5);
  EXPECT_EQ(overlay.detailText(), "512 bytes of 1 KB (50%)");
  // 1.2 / 3.4 is about 0.353, and the percentage is cut to a whole number: 35.
  overlay.update(1'200'000, 3'400'000);
  EXPECT_EQ(overlay.detailText(), "1.2 MB of 3.4 MB (35%)");
  overlay.showFailure("Permission denied");
  overlay.update(3'400'000, 3'400'000);
  EXPECT_EQ(overlay.detailText(), "Permission denied") << "a late update changes nothing";
  EXPECT_EQ(overlay.titleText(), "Upload failed");
  // The failure's heading only stands in for the title; the text given to setTitle is kept.
  EXPECT_EQ(overlay.title(), "Uploading notes.txt to build-host");
  EXPECT_EQ(overlay.buttonTitle(), "Dismiss");
  EXPECT_EQ(overlay.buttonTooltip(), "Dismiss (Escape)");
  EXPECT_EQ(overlay.accessibilityLabel(), "Upload failed: Permission denied");
  EXPECT_TRUE(overlay.barHidden());
}

// The card shows its state in its parts: the title, a bar that fills with
// the bytes sent, the detail under it and the button at its foot; after a
// failure the bar goes and the button dismisses.
TEST(TerminalUploadOverlay, TheCardsPartsShowItsState) {
  TerminalUploadOverlay overlay;
  int chosen = 0;
  overlay.onAction = [&] { ++chosen; };
  // A pane 600 wide leaves room for the full card of 420, so its left edge is at (600 - 420) / 2 =
  // 90.
  overlay.setFrame(platform::makeRect(0, 0, 600, 400));
  overlay.setTitle("Uploading notes.txt to build-host");
  overlay.update(512, 1024);
  // card() and the frames of the parts hold the result of the last layout, so they are read only
  // after this call.
  overlay.layout();
  EXPECT_EQ(overlay.titleLabel().text(), "Uploading notes.txt to build-host");
  EXPECT_EQ(overlay.detailLabel().text(), "512 bytes of 1 KB (50%)");
  EXPECT_EQ(overlay.bar().progress(), (SidebarProgressBar::Progress{SidebarProgressBar::Progress::State::normal, 50}));
  EXPECT_EQ(overlay.actionButton().title(), "Cancel");
  EXPECT_EQ(overlay.actionButton().toolTip(), "Cancel the upload (Escape)");
  const platform::Rect card = overlay.card();
  EXPECT_EQ(card.size.width, 420);
  EXPECT_EQ(card.origin.x, 90) << "centred";
  // A part must have height and keep the 16 point inset at both sides; vertically it only has to
  // stay within the card.
  const auto inside = [&](const platform::View& part) {
    const platform::Rect f = part.frame();
    return f.size.height > 0 && f.origin.x >= card.origin.x + 16 && f.maxX() <= card.maxX() - 16 &&
           f.origin.y >= card.origin.y && f.maxY() <= card.maxY();
  };
  EXPECT_TRUE(inside(overlay.titleLabel()) && inside(overlay.bar()) && inside(overlay.detailLabel()) &&
              inside(overlay.actionButton()));
  // The overlay is flipped, so y grows downwards and a smaller maxY means higher on the card.
  EXPECT_LT(overlay.titleLabel().frame().maxY(), overlay.bar().frame().origin.y);
  EXPECT_LT(overlay.detailLabel().frame().maxY(), overlay.actionButton().frame().origin.y);
  // The click goes through the button's own handler to the overlay's action, the same path as the
  // keys.
  overlay.actionButton().performClick();
  EXPECT_EQ(chosen, 1) << "the button cancels";

  overlay.showFailure("Permission denied");
  // A failure takes the bar's row out of the card, so the remaining parts have to be placed again.
  overlay.layout();
  EXPECT_EQ(overlay.titleLabel().text(), "Upload failed");
  EXPECT_EQ(overlay.detailLabel().text(), "Permission denied");
  EXPECT_TRUE(overlay.bar().isHidden());
  EXPECT_EQ(overlay.actionButton().title(), "Dismiss");
  EXPECT_EQ(overlay.actionButton().toolTip(), "Dismiss (Escape)");
  overlay.actionButton().performClick();
  EXPECT_EQ(chosen, 2);
}

TEST(TerminalUploadOverlay, TheCardFitsNarrowPanes) {
  struct Case {
    double width;
    double card;
    double wrap;
  } cases[] = {{300, 268, 236}, {600, 420, 388}, {452, 420, 388}, {40, 8, 0}};
  // The card leaves 32 in all beside it and the text 32 more within: 300 gives 268 and 236. 452 is
  // the narrowest pane with the full 420, and at 40 the wrap width would be -24 and is held at 0.
  for (const Case& c : cases) {
    TerminalUploadOverlay overlay;
    overlay.setFrame(platform::makeRect(0, 0, c.width, 200));
    EXPECT_EQ(overlay.cardFrame(120).size.width, c.card) << c.width;
    EXPECT_EQ(overlay.detailWrapWidth(), c.wrap) << c.width;
  }
  TerminalUploadOverlay overlay;
  overlay.setFrame(platform::makeRect(0, 0, 600, 100));
  EXPECT_EQ(overlay.cardFrame(500).size.height, 84) << "never taller than the pane less 16";
}

// A pane container holding a terminal and, while an upload runs, the overlay.
struct Panel : testing::PlainPanel {
  // Null until the test starts its upload.
  std::shared_ptr<TerminalUploadOverlay> overlay;
  // The terminal asks its parent for this before it takes input, so the overlay must be set here
  // as well as added as a subview.
  TerminalUploadOverlay* uploadOverlay() const override { return overlay.get(); }
};

TEST(TerminalViewUpload, WhileShownNothingReachesTheTerminal) {
  testing::ViewFixture f;
  auto panel = std::make_shared<Panel>();
  f.window->contentView()->addSubview(panel);
  panel->addSubview(f.view);
  panel->overlay = std::make_shared<TerminalUploadOverlay>();
  panel->addSubview(panel->overlay);
  int cancelled = 0;
  panel->overlay->onAction = [&] { ++cancelled; };
  testing::CallRecorder r;
  // The letter is swallowed and only Escape runs the action, which is why the count below is 1.
  f.view->keyDown(key(26, "e", "e"));
  f.view->keyDown(key(kKeyEscape, "\x1b", "\x1b"));
  f.view->insertText("dictated");
  EXPECT_FALSE(f.view->binding("paste_from_clipboard"));
  EXPECT_FALSE(f.view->binding("write_scrollback_file:paste"));
  EXPECT_FALSE(f.view->pasteDropped("text"));
  platform::Pasteboard files;
  platform::PasteboardItem item;
  // A file URL is what a dropped file carries, so the refusal comes from the overlay and not from
  // an unsupported type.
  item.setData(platform::kPasteboardTypeFileURL, "file:///tmp/a");
  std::vector<platform::PasteboardItem> items;
  items.push_back(std::move(item));
  files.writeObjects(std::move(items));
  EXPECT_FALSE(f.view->acceptsDrop(files, true));
  EXPECT_EQ(cancelled, 1) << "Escape cancelled the upload";
  EXPECT_TRUE(r.named("key").empty());
  EXPECT_TRUE(r.named("text").empty());
  EXPECT_TRUE(r.named("paste").empty());
  // None of the refused actions got as far as the engine, so the one binding recorded next is
  // select_all's.
  EXPECT_EQ(r.named("binding").size(), 0u);
  f.view->binding("select_all");
  EXPECT_EQ(r.named("binding").size(), 1u) << "other actions still run";

  // A click on the overlay gives the terminal the keys; only a failure's
  // click chooses the action.
  f.window->makeFirstResponder(nullptr);
  // The overlay looks among its siblings for the terminal and makes it first responder; focus was
  // cleared before, so the click must have set it.
  panel->overlay->mouseDown({});
  EXPECT_EQ(f.window->firstResponder(), f.view.get());
  EXPECT_EQ(cancelled, 1);
  panel->overlay->showFailure("lost");
  panel->overlay->mouseDown({});
  EXPECT_EQ(cancelled, 2);
}

}  // namespace
}  // namespace orvane
