/*
 * Checks the starting values, the transfer counter, and how a font change reaches the preview
 * scale and the measured cells.
 */
#include "OrvaneApp/terminal/TerminalSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

TEST(TerminalSettings, ANewObjectHoldsTheDefaults) {
  TerminalSettings s("/usr/bin/ssh", "/downloads", "/kept");
  EXPECT_EQ(s.fontSize, 13.0);
  EXPECT_EQ(s.previewFontScale, 1.0);
  EXPECT_EQ(s.chromeWidth, 10);
  EXPECT_EQ(s.chromeOpacity, 100);
  EXPECT_EQ(s.chromeTint, 20);
  EXPECT_EQ(s.chromeTintSource, "theme");
  EXPECT_EQ(s.progressLifetime, 15.0);
  EXPECT_EQ(s.linkFileAction, TerminalLinkFileAction::open);
  EXPECT_TRUE(s.animates);
  EXPECT_EQ(s.sshPath(), "/usr/bin/ssh");
  EXPECT_EQ(s.scrollback(), "/kept");
  EXPECT_FALSE(s.querySocket.has_value());
}

TEST(TerminalSettings, TransferRevisionsCountFromOne) {
  TerminalSettings s("ssh", "", "");
  EXPECT_EQ(s.nextTransferRevision(), 1u);
  EXPECT_EQ(s.nextTransferRevision(), 2u);
  EXPECT_EQ(s.nextTransferRevision(), 3u);
}

TEST(TerminalSettings, ANewFontForgetsTheMeasuredCells) {
  TerminalSettings s("ssh", "", "");
  s.applyFont(13, "JetBrains Mono 13");
  s.cellWidths.record({8.0, 4.0}, 2.0);
  // The key is unchanged, so the measurement recorded above must survive.
  s.applyFont(13, "JetBrains Mono 13");
  EXPECT_TRUE(s.cellWidths.cell(2.0).has_value()) << "the same font keeps them";
  // The new key drops the measurement. Size 16 corresponds to a preview scale of 1.0.
  s.applyFont(16, "JetBrains Mono 16");
  EXPECT_FALSE(s.cellWidths.cell(2.0).has_value());
  EXPECT_DOUBLE_EQ(s.previewFontScale, 1.0);
  // A size of 0 must not shrink previews to nothing; the scale is 1.0 here too.
  s.applyFont(0, "JetBrains Mono 0");
  EXPECT_DOUBLE_EQ(s.previewFontScale, 1.0);
  // Twice the size of 16 gives twice the scale.
  s.applyFont(32, "JetBrains Mono 32");
  EXPECT_DOUBLE_EQ(s.previewFontScale, 2.0);
}

}  // namespace
}  // namespace orvane
