/*
 * Turns a captured selection and the export options into a bitmap of a card. Control starts in
 * render, which has preparedText restyle and redact the text, splits the result with lineRanges,
 * lays out one line at a time, and sizes the card before any drawing starts. Text positions are
 * UTF-16 offsets in the styled text but byte offsets in plain strings, so code that moves between
 * the two has to convert. Size limits are checked as early as their inputs are known, and a
 * failure returns a message instead of a partial image.
 */
#include "OrvaneApp/output/TerminalImageRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/ui/TerminalTextLayout.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

namespace {

constexpr std::string_view kRedacted = "[REDACTED]";
constexpr TerminalImageColor kSystemRed{1.0, 0.231, 0.188, 1};
// Besides the middle window button, this colour tints highlighted lines.
constexpr TerminalImageColor kSystemYellow{1.0, 0.8, 0.0, 1};
constexpr TerminalImageColor kSystemGreen{0.157, 0.804, 0.255, 1};

// Byte offsets of every literal occurrence, searching on after each.
std::vector<size_t> occurrences(std::string_view text, std::string_view phrase) {
  // The phrase must not be empty: an empty one matches without moving the search on, so the loop
  // would never end. Both callers test for that first.
  std::vector<size_t> found;
  for (size_t at = text.find(phrase); at != std::string_view::npos;
       at = text.find(phrase, at + phrase.size())) {
    found.push_back(at);
  }
  return found;
}

std::string replaceAll(std::string text, std::string_view phrase) {
  auto found = occurrences(text, phrase);
  // Replacing from the last match to the first keeps the remaining offsets valid, because the
  // replacement usually differs in length from the phrase.
  for (auto it = found.rbegin(); it != found.rend(); ++it) text.replace(*it, phrase.size(), kRedacted);
  return text;
}

// Only adds the shape to the current path; the caller then fills, strokes or clips it. A zero
// radius or side falls back to a plain rectangle.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  if (std::min({r, w / 2, h / 2}) <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  platform::GraphicsContext::addRoundedRect(cr, platform::Rect{{x, y}, {w, h}}, r);
}

// A soft shadow: the card's shape spread over the blur radius in layers.
void drawShadow(cairo_t* cr, double x, double y, double w, double h, double r) {
  constexpr int kSteps = 8;
  constexpr double kBlur = 16;
  for (int i = kSteps; i >= 1; --i) {
    // The spread runs from 8 points down to 1, so the layers overlap most under the card and thin
    // out towards the edge. Eight layers of alpha 0.05 build up to about 0.34 where all overlap.
    // With the 4 point drop the shadow reaches 12 points below the card, within the 28 point
    // margin render leaves.
    double spread = kBlur * i / kSteps / 2;
    roundedRect(cr, x - spread, y + 4 - spread, w + 2 * spread, h + 2 * spread, r + spread);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4 / kSteps);
    cairo_fill(cr);
  }
}

double luminanceOf(TerminalImageColor c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; }

}  // namespace

std::vector<TerminalLineRange> TerminalImageRenderer::lineRanges(std::string_view text) {
  std::vector<TerminalLineRange> ranges;
  size_t start = 0, at = 0;
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length. A byte that can't lead a sequence counts as one, so
    // the loop keeps advancing.
    size_t n = lead < 0x80 ? 1 : (lead >> 5 == 6 ? 2 : (lead >> 4 == 14 ? 3 : (lead >> 3 == 30 ? 4 : 1)));
    if (text[i] == '\n') {
      ranges.push_back({start, at});
      start = at + 1;
    }
    // Four-byte sequences lie outside the basic plane and take a surrogate pair, hence two units;
    // shorter ones take one.
    at += n == 4 ? 2 : 1;
    i += n;
  }
  ranges.push_back({start, at});
  return ranges;
}

// Applies the options in a fixed order: size and colours, language, line redactions, phrase
// redactions, then highlighting. Line numbers refer to the selection as captured, and the
// highlighter sees only text that is already redacted.
std::expected<TerminalStyledText, TerminalImageFailure> TerminalImageRenderer::preparedText(
    const TerminalImageSnapshot& snapshot, const TerminalImageOptions& options) {
  if (options.redactedText.find_first_of("\n\r") != std::string::npos) {
    return std::unexpected(TerminalImageFailure{
        "Use Redact lines to hide multiple lines; Redact text accepts a single-line phrase."});
  }
  TerminalStyledText text = snapshot.text;
  double size = options.fontSize.value_or(snapshot.font.size);
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(size >= 6 && size <= 72)) {
    return std::unexpected(TerminalImageFailure{"Choose a font size between 6 and 72 points."});
  }
  for (auto& run : text.runs) {
    run.font.size = size;
    // A run on the default background loses it so the card shows through, which lets
    // options.background recolour it. Likewise only text in the default foreground takes the
    // chosen one; colours the terminal program set itself stay.
    if (run.background == snapshot.background) run.background.reset();
    if (run.foreground == snapshot.foreground && options.foreground) run.foreground = *options.foreground;
  }
  // For a language other than terminal, the text collapses into one unstyled run, so terminal
  // colours and attributes can't mix with the code colouring.
  if (options.language != TerminalImageOptions::Language::terminal) {
    TerminalStyledRun plain;
    plain.text = text.plain();
    plain.font = snapshot.font;
    plain.font.size = size;
    plain.foreground = options.foreground.value_or(snapshot.foreground);
    text.runs.clear();
    text.append(std::move(plain));
  }
  auto ranges = lineRanges(text.plain());
  auto redacted = TerminalImageOptions::lines(options.redactedLines, static_cast<int64_t>(ranges.size()));
  if (!redacted) return std::unexpected(redacted.error());
  // Working from the last line upwards keeps the ranges computed above valid. A range leaves out
  // its line feed, so the line count stays the same.
  for (auto it = redacted->rbegin(); it != redacted->rend(); ++it) {
    const auto& range = ranges[static_cast<size_t>(*it - 1)];
    text.replace(range.start, range.end, kRedacted);
  }
  if (!options.redactedText.empty()) {
    std::string plain = text.plain();
    auto found = occurrences(plain, options.redactedText);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      // Matches are byte offsets, while replace takes UTF-16 ones. With "é" before the phrase,
      // byte 2 becomes unit 1.
      size_t start = terminalUtf16Length(std::string_view(plain).substr(0, *it));
      size_t length = terminalUtf16Length(options.redactedText);
      text.replace(start, start + length, kRedacted);
    }
  }
  TerminalImageColor card = options.background.value_or(snapshot.background);
  // The luminance cutoff tells the highlighter whether the card is light: white gives 1, black 0.
  TerminalImageHighlighter::apply(text, options.language, luminanceOf(card) > 0.55);
  return text;
}

std::expected<TerminalBitmap, TerminalImageFailure> TerminalImageRenderer::render(
    const TerminalImageSnapshot& snapshot, const TerminalImageOptions& options) {
  auto tooLarge = [] { return std::unexpected(TerminalImageSnapshot::tooLarge()); };
  if (snapshot.text.utf16Length() > kTextLimit) return tooLarge();
  auto prepared = preparedText(snapshot, options);
  if (!prepared) return std::unexpected(prepared.error());
  auto ranges = lineRanges(prepared->plain());
  size_t n = ranges.size();
  // Checked before the highlighted lines are parsed and before any layout is built.
  if (n > kLineLimit) return tooLarge();
  auto highlighted = TerminalImageOptions::lines(options.highlightedLines, static_cast<int64_t>(n));
  if (!highlighted) return std::unexpected(highlighted.error());

  TerminalImageFont font = snapshot.font;
  font.size = options.fontSize.value_or(snapshot.font.size);
  std::vector<TerminalTextLayout> lines;
  double tallest = 0, widest = 0;
  for (const auto& range : ranges) {
    TerminalStyledText line = prepared->slice(range.start, range.end);
    // An empty line has no runs, so it gets an empty one that carries the font for its layout.
    if (line.runs.empty()) line.runs.push_back(TerminalStyledRun{.font = font});
    lines.emplace_back(line, true);
    tallest = std::max(tallest, lines.back().height());
    widest = std::max(widest, lines.back().width());
  }
  // One height serves all lines, so the tallest line sets the pitch and rows stay evenly spaced.
  double lh = std::ceil(std::max(TerminalTextLayout::lineHeight(font), tallest));
  double cw = std::ceil(std::max(widest, 1.0));

  // The phrase is hidden in the title too, and the length check below applies to the title after
  // replacement.
  std::string title =
      options.redactedText.empty() ? options.title : replaceAll(options.title, options.redactedText);
  if (title.size() > 1024 || title.find('\n') != std::string::npos) {
    return std::unexpected(TerminalImageFailure{"Use a single-line title of at most 1,024 bytes."});
  }
  TerminalImageColor foreground = options.foreground.value_or(snapshot.foreground);
  TerminalStyledText titleText;
  titleText.append({.text = title, .font = {"sans-serif", 13, false, false}, .foreground = foreground});
  if (titleText.runs.empty())
    titleText.runs.push_back(TerminalStyledRun{.font = {"sans-serif", 13, false, false}});
  TerminalTextLayout titleLayout(titleText, false);
  double tw = title.empty() ? 0 : titleLayout.width();

  double p = options.padding;
  bool macOS = options.border == TerminalImageOptions::Border::macOS;
  double bar = macOS || !title.empty() ? 38 : 0;
  // The title is centred, so 160 leaves 80 points on each side, clear of the buttons, which end 68
  // points in. Without buttons 24 on each side is enough.
  double W = macOS ? std::ceil(std::max(cw + 2 * p, tw + 160))
                   : (!title.empty() ? std::ceil(std::max(cw + 2 * p, tw + 48))
                                     : std::ceil(std::max(cw + 2 * p, 0.0)));
  // One 16 point line with padding 16 gives 48 points, or 86 with the 38 point bar.
  double H = bar + double(n) * lh + 2 * p;
  double m = options.shadow ? 28 : 0;
  double w = 2 * m + W, h = 2 * m + H;
  // Sides are measured in points, the area in pixels: at scale 2 a square point covers four
  // pixels, so 2000 by 2000 points is exactly at the limit.
  if (w > kSideLimit || h > kSideLimit || w * h * 4 > kAreaLimit) return tooLarge();

  TerminalImageColor card = options.background.value_or(snapshot.background);
  // The card is painted opaque even if the chosen background has an alpha.
  card.alpha = 1;
  auto bitmap = TerminalBitmap::render({w, h}, 2, [&](cairo_t* cr, TerminalImageSize) {
    // Top-left coordinates: the card's top edge is at m.
    if (options.shadow) drawShadow(cr, m, m, W, H, options.radius);
    roundedRect(cr, m, m, W, H, options.radius);
    terminalSetColor(cr, card);
    cairo_fill(cr);
    cairo_save(cr);
    // The fill consumed the path, so it is built again for the clip, which keeps the bar,
    // highlights and text inside the rounded corners.
    roundedRect(cr, m, m, W, H, options.radius);
    cairo_clip(cr);
    if (bar > 0) {
      cairo_rectangle(cr, m, m, W, bar);
      terminalSetColor(cr, foreground, 0.06);
      cairo_fill(cr);
      if (macOS) {
        const TerminalImageColor buttons[] = {kSystemRed, kSystemYellow, kSystemGreen};
        for (int i = 0; i < 3; ++i) {
          // Centres fall 22, 42 and 62 points from the card's left edge, and 19 down, the middle
          // of the bar.
          cairo_arc(cr, m + 16 + 20 * i + 6, m + 13 + 6, 6, 0, 2 * M_PI);
          terminalSetColor(cr, buttons[i]);
          cairo_fill(cr);
        }
      }
      if (!title.empty()) titleLayout.draw(cr, m + (W - tw) / 2, m + 26 - titleLayout.height());
    }
    for (size_t i = 1; i <= n; ++i) {
      double y = m + bar + p + lh * double(i - 1);
      if (highlighted->contains(static_cast<int64_t>(i))) {
        // The band spans the full card width, padding included, and is painted before the line so
        // the text stays on top.
        cairo_rectangle(cr, m, y, W, lh);
        terminalSetColor(cr, kSystemYellow, 0.18);
        cairo_fill(cr);
      }
      lines[i - 1].draw(cr, m + p, y);
    }
    cairo_restore(cr);
    if (options.border != TerminalImageOptions::Border::none) {
      // Drawn after the clip is lifted. The half point inset puts the whole one point stroke
      // inside the card's edge, and the radius shrinks by the same amount to stay concentric.
      roundedRect(cr, m + 0.5, m + 0.5, W - 1, H - 1, std::max(options.radius - 0.5, 0.0));
      cairo_set_line_width(cr, 1);
      terminalSetColor(cr, foreground, 0.3);
      cairo_stroke(cr);
    }
  });
  if (!bitmap) return std::unexpected(TerminalImageFailure{"Could not create the image."});
  return std::move(*bitmap);
}

std::expected<TerminalBitmap, TerminalImageFailure> TerminalImageRenderer::render(
    const TerminalImageSnapshot& snapshot, double padding) {
  TerminalImageOptions options;
  options.padding = padding;
  return render(snapshot, options);
}

}  // namespace orvane
