/*
 * Draws a ghost drifting over a dotted sky as marked-up text and plays it in the controlling
 * terminal. boo_animation_text computes every frame with frame_line and joins them,
 * boo_split_frames cuts the text into views, and cli_boo hands those views to the frame animation
 * widget and runs it. The views borrow from the text, so the text has to outlive the playing.
 */
#include "engine/cli/cli_boo.h"

#include <array>
#include <cmath>
#include <memory>

#include "engine/cli/cli_args.h"
#include "engine/cli/cli_failure.h"
#include "engine/tui/frame_animation.h"
#include "engine/tui/tty.h"
#include "engine/tui/tui_run.h"

namespace plinket::cli {

namespace {

// The ghost, drawn over a sky of dots; "e" cells are its eyes, highlighted.
constexpr std::array<std::string_view, 11> kGhost = {
    "      @@@@@@@@      ",
    "   @@@@@@@@@@@@@@   ",
    "  @@@@@@@@@@@@@@@@  ",
    " @@@@  ee@@@@  ee@@ ",
    " @@@@  ee@@@@  ee@@ ",
    "@@@@@@@@@@@@@@@@@@@@",
    "@@@@@@@%%%%%%@@@@@@@",
    "@@@@@@@@@@@@@@@@@@@@",
    "@@@@@@@@@@@@@@@@@@@@",
    "@@@@ @@@@  @@@@ @@@@",
    " @@   @@    @@   @@ ",
};
// Every row of the picture must have exactly this many characters, because frame_line indexes the
// rows up to it.
constexpr int kGhostWidth = 20;
constexpr int kGhostHeight = int(kGhost.size());
constexpr std::string_view kMarkOpen = "<span class=\"b\">";
constexpr std::string_view kMarkClose = "</span>";
constexpr std::string_view kDot = "\xC2\xB7";

// Each pass of the loop adds one visible character. The markup and the two-byte dot make the line
// longer in bytes, not in columns.
std::string frame_line(int row, int ghost_col, int ghost_row, unsigned frame) {
  std::string line;
  bool marked = false;
  for (int col = 0; col < tui::kFrameAnimationWidth; ++col) {
    char glyph = ' ';
    const int gx = col - ghost_col;
    const int gy = row - ghost_row;
    // The range tests must come before the lookup, which would otherwise index outside the
    // picture. Spaces in the picture are transparent, so the sky shows through them.
    const bool on_ghost = gx >= 0 && gx < kGhostWidth && gy >= 0 && gy < kGhostHeight && kGhost[size_t(gy)][size_t(gx)] != ' ';
    if (on_ghost) glyph = kGhost[size_t(gy)][size_t(gx)];
    const bool eye = glyph == 'e';
    // Markup is written only where a run starts or ends: "ee" becomes one opening mark, "oo" and
    // one closing mark.
    if (eye != marked) {
      line += eye ? kMarkOpen : kMarkClose;
      marked = eye;
    }
    if (eye) {
      line += 'o';
    } else if (on_ghost) {
      line += glyph;
    } else if ((row * 37 + col * 11 + int(frame / 6)) % 89 == 0) {
      // The pattern changes every six frames. In row 0, column 0 has a dot in frame 0; in frame 6
      // the sum there is 1, and column 8 gets one, as 88 + 1 is 89.
      line += kDot;
    } else if (row == tui::kFrameAnimationHeight - 1) {
      // The waves move left by one column a frame. 24 frames are a multiple of 4, so the last
      // frame leads into the first without a jump.
      line += (col + int(frame)) % 4 == 0 ? '~' : ' ';
    } else {
      line += ' ';
    }
  }
  if (marked) line += kMarkClose;
  line += '\n';
  return line;
}

// The widget's state lives as long as the run; its cells are large.
struct BooRun {
  tui::FrameAnimation animation;
  std::string text;
  std::vector<std::string_view> frames;
};

}  // namespace

std::string boo_animation_text() {
  std::string text;
  constexpr double kTau = 6.283185307179586;
  for (unsigned frame = 0; frame < kBooFrameCount; ++frame) {
    const double phase = kTau * frame / kBooFrameCount;
    // The column swings between 15 and 65 and the row, twice as fast, between 11 and 19, so the
    // ghost stays inside the frame. Frame 3 puts it at column 58, row 19; frame 6 at column 65,
    // row 15.
    const int col = 40 + int(std::lround(25 * std::sin(phase)));
    const int row = 15 + int(std::lround(4 * std::sin(2 * phase)));
    // Written between frames only; one after the last would make the split return an extra, empty
    // frame.
    if (frame > 0) text += '\x01';
    for (int line = 0; line < tui::kFrameAnimationHeight; ++line) text += frame_line(line, col, row, frame);
  }
  return text;
}

std::vector<std::string_view> boo_split_frames(std::string_view text) {
  std::vector<std::string_view> frames;
  frames.reserve(kBooFrameCount);
  while (true) {
    const size_t end = text.find('\x01');
    frames.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  frames.shrink_to_fit();
  return frames;
}

CliResult cli_boo(const CliContext& context) {
  if (auto parsed = cli_args_parse(context.arguments, {}); !parsed) return fail(parsed.error());
  if (context.io == nullptr) return fail(Error::InvalidState);
  auto run = std::unique_ptr<BooRun>(new (std::nothrow) BooRun);
  if (!run) return fail(Error::OutOfMemory);
  run->text = boo_animation_text();
  run->frames = boo_split_frames(run->text);
  run->animation.marked_style = tui::TuiStyle{.fg = tui::tui_color_index(4)};
  std::array<uint8_t, 4096> buffer;
  auto tty = tui::tty_open(*context.io, buffer);
  if (!tty) {
    cli_failure_note(tty.error() == Error::NoDevice
                         ? "+boo plays in the terminal it runs in, and this process has no controlling terminal"
                         : "+boo plays in the terminal it runs in, and /dev/tty cannot be used as one");
    return fail(tty.error());
  }
  // The frames are set apart from the animation object, so they are unset again below, before the
  // text they point into is freed.
  tui::frame_animation_set_frames(run->frames);
  tui::WidgetApp app;
  app.allocator = context.allocator;
  app.tty = *tty;
  app.tui.env = context.environment;
  // The widget runtime takes key releases as well as presses.
  app.tui.kitty_keyboard_flags = 31;
  Result<void> result = tui::tui_run(app, tui::frame_animation_widget(run->animation));
  // Runs whether or not the playing failed; the result is looked at only afterwards.
  tui::tui_deinit(app);
  tui::frame_animation_set_frames({});
  if (!result) return fail(result.error());
  return 0;
}

}  // namespace plinket::cli
