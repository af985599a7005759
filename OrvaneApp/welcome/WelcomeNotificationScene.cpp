/*
 * Computes the notifications slide from the demonstration's time alone. One whole percentage feeds
 * the terminal line, the activity row and its bar, so they agree; one flag, set from 6 s, turns
 * text and colours from working to blocked. The pointer, list and banner follow their own time
 * spans.
 */
#include "OrvaneApp/welcome/WelcomeNotificationScene.h"

#include <cmath>

namespace orvane {

using Frame = WelcomeNotificationScene::Frame;
using Palette = WelcomeDemo::Palette;

namespace {

// Waiting wins over the ring's colour; a ring that is neither waiting nor green leaves the text
// colour.
WelcomeDemo::Color stateColor(bool waiting, WelcomeDemo::Color ring) {
  if (waiting) return Palette::orange;
  return ring == Palette::green ? Palette::green : Palette::text;
}

}  // namespace

Frame WelcomeNotificationScene::frame(const WelcomeDemo& demo) {
  Frame f;
  const double t = demo.time();
  f.attention = t >= 6;
  // The ring and the bar show what the job reports, in whole percent: a
  // tick that leaves the number as it was draws nothing.
  f.percentage = static_cast<int>(std::trunc((0.15 + 0.65 * demo.progress(0.8, 5.5)) * 100));
  // Taken from the truncated number, not the raw progress: 0.437 becomes 43 % and 0.43.
  f.amount = f.percentage / 100.0;

  f.terminalLines = {WelcomeDemo::promptText("analytics", "python import.py"),
                     "Processing records\u2026 " + std::to_string(f.percentage) + "%"};
  if (f.attention) f.terminalLines.push_back("Approve the next batch? [y/N] ");
  f.questionCursor = f.attention;
  if (f.attention) f.railAccent = Palette::orange;

  f.listAppearance = demo.progress(1.1, 1.5);
  f.listScale = 0.97 + 0.03 * f.listAppearance;

  ActivityRow top;
  top.program = "python";
  top.symbol = "terminal.fill";
  top.color = WelcomeDemo::hex(0x5AA6E0);
  top.title = "python import.py";
  top.state = f.attention ? "Blocked" : "Working";
  top.age = "Now";
  top.ringColor = f.attention ? Palette::orange : Palette::text;
  // A blocked job fills the ring completely, while its bar below keeps the amount reached.
  top.fill = f.attention ? 1 : f.amount;
  top.waiting = f.attention;
  top.detail = f.attention ? "Permission needed \u00B7 Approve the next batch"
                           : "Processing records \u00B7 " + std::to_string(f.percentage) + "%";
  top.place = "Workspace 1 \u203A ~/Projects/analytics";
  top.progress = f.amount;
  top.progressColor = f.attention ? Palette::orange : Palette::text;

  ActivityRow bottom;
  bottom.program = "swift";
  bottom.symbol = "swift";
  bottom.color = WelcomeDemo::hex(0xF05138);
  bottom.title = "swift build";
  bottom.state = "Done";
  bottom.age = "12s";
  bottom.ringColor = Palette::green;
  bottom.fill = 1;
  bottom.detail = "Exit 0 \u00B7 1.4s \u00B7 Build complete";
  bottom.place = "Workspace 1 \u203A ~/Projects/orvane";
  bottom.progressColor = {0, 0, 0, 0};

  // Needs each row's waiting and ringColor set, and must come before the rows are copied into the
  // frame.
  for (ActivityRow* row : {&top, &bottom}) {
    row->stateColor = stateColor(row->waiting, row->ringColor);
    row->ringOpacity = demo.statusRingOpacity(row->waiting);
  }
  f.rows = {top, bottom};

  const double travel = demo.progress(0, 0.8);
  // Travels from (300, 300) to (21, 515) by 0.8 s, just ahead of the press at 0.85 and the list at
  // 1.1.
  f.pointer = WelcomeDemo::pointer({300 - 279 * travel, 300 + (515 - 300) * travel}, demo.press(0.85), false);
  f.pointerOpacity = 1 - demo.progress(1.4, 1.8);

  const double banner = demo.progress(6, 6.6);
  // Slides in from 40 points to the right of its resting place as it fades in.
  f.bannerOrigin = {WelcomeDemo::stage.width - 372 + 40 * (1 - banner), 14};
  f.bannerOpacity = banner;
  return f;
}

}  // namespace orvane
