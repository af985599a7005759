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
  EXPECT_FALSE(s.cycleWindowPanes);
  EXPECT_TRUE(s.animates);
  EXPECT_EQ(s.outputRestoration.mode, TerminalOutputKeeping::Mode::ask);
  EXPECT_EQ(s.outputRestoration.lines, 5000);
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

TEST(TerminalSettings, UserSettingsApplyWithTheirFallbacksAndClamps) {
  struct Case {
    const char* key;
    const char* value;
    std::function<bool(const TerminalSettings&)> holds;
  } cases[] = {
      {"links.file-action", "quick-look", [](auto& s) { return s.linkFileAction == TerminalLinkFileAction::quickLook; }},
      {"links.file-action", "preview", [](auto& s) { return s.linkFileAction == TerminalLinkFileAction::open; }},
      {"focus.cycle-window", "true", [](auto& s) { return s.cycleWindowPanes; }},
      {"focus.cycle-window", "True", [](auto& s) { return !s.cycleWindowPanes; }},
      {"focus.cycle-window", "yes", [](auto& s) { return !s.cycleWindowPanes; }},
      {"layout.chrome-opacity", "140", [](auto& s) { return s.chromeOpacity == 100; }},
      {"layout.chrome-tint", "-5", [](auto& s) { return s.chromeTint == 0; }},
      {"layout.chrome-width", "24", [](auto& s) { return s.chromeWidth == 24; }},
      {"layout.chrome-width", "wide", [](auto& s) { return s.chromeWidth == 10; }},
      {"layout.chrome-color", "#102030", [](auto& s) { return s.chromeTintSource == "#102030"; }},
  };
  for (const Case& c : cases) {
    TerminalSettings s("ssh", "", "");
    s.linkFileAction = TerminalLinkFileAction::quickLook;
    s.cycleWindowPanes = true;
    EXPECT_TRUE(s.applySetting(c.key, c.value));
    EXPECT_TRUE(c.holds(s)) << c.key << " = " << c.value;
  }
  TerminalSettings s("ssh", "", "");
  EXPECT_FALSE(s.applySetting("terminal.unknown", "1"));
}

TEST(TerminalSettings, ANewFontForgetsTheMeasuredCells) {
  TerminalSettings s("ssh", "", "");
  s.applyFont(13, "JetBrains Mono", "2");
  s.cellWidths.record({8.0, 4.0}, 2.0);
  s.applyFont(13, "JetBrains Mono", "2");
  EXPECT_TRUE(s.cellWidths.metrics(2.0).has_value()) << "the same font keeps them";
  s.applyFont(16, "JetBrains Mono", "2");
  EXPECT_FALSE(s.cellWidths.metrics(2.0).has_value());
  EXPECT_DOUBLE_EQ(s.previewFontScale, 1.0);
  s.applyFont(0, "JetBrains Mono", "2");
  EXPECT_DOUBLE_EQ(s.previewFontScale, 1.0);
  s.applyFont(32, "JetBrains Mono", "2");
  EXPECT_DOUBLE_EQ(s.previewFontScale, 2.0);
}

}  // namespace
}  // namespace orvane
