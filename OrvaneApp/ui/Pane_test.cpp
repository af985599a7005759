/*
 * Checks that copying a pane's identifier replaces the clipboard with its plain text form, using a
 * minimal pane.
 */
#include "OrvaneApp/ui/Pane.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/ClipboardPayload.h"

namespace orvane::pane_test {
namespace {

struct TestPane : Pane {
  Uuid paneID() const override {
    Uuid id;
    // Multiples of 17 give the bytes 00, 11, 22 up to ff, so a misplaced byte shows in the
    // expected text.
    for (uint8_t i = 0; i < 16; ++i) id.bytes[i] = static_cast<uint8_t>(i * 17);
    return id;
  }
  std::string paneKind() const override { return "preview"; }
  std::string paneTitle() const override { return "Docs"; }
  std::optional<std::string> alias() const override { return std::nullopt; }
};

TEST(PaneTest, CopiesTheIdentifierAsPlainText) {
  TestPane pane;
  MemoryPasteboard board;
  // Earlier HTML content proves that the copy replaces, not adds.
  board.write({{"text/html", "<b>x</b>"}});
  pane.copyPaneID(board);
  EXPECT_EQ(board.contents(),
            (std::vector<ClipboardEntry>{{"text/plain", "00112233445566778899aabbccddeeff"}}));
}

}  // namespace
}  // namespace orvane::pane_test
