// Where a status line's parts go, the dash before a sub-task, and the
// static measuring with which owners size rows before any view exists.
// Heights of wrapped status texts are cached per text and width, up to
// 512 entries, then the cache starts again, as it does for a new text
// measure.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "OrvaneApp/jobs/ProgramStatus.h"
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "OrvaneApp/sidebar/StatusLineView.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

// Short name for the width of the mark column at the right edge.
constexpr double G = StatusLineView::glyphWidth;
// What the mark column, the age and the gaps take from a line's width.
constexpr double textReduction = StatusLineView::indent + G + 16 + 6;

// The width is the one left for the text after all deductions, so lines of different outer widths
// can share an entry.
struct MeasureKey {
  std::string text;
  double width = 0;
  friend bool operator==(const MeasureKey&, const MeasureKey&) = default;
};

struct MeasureKeyHash {
  size_t operator()(const MeasureKey& key) const {
    // Keys compare widths as doubles, where -0 equals 0, and equal keys must have equal hashes.
    const double width = key.width == 0 ? 0.0 : key.width;  // -0 hashes as 0
    return std::hash<std::string>()(key.text) ^ (std::hash<double>()(width) * 31);
  }
};

// Of the text measure's current generation only.
std::unordered_map<MeasureKey, double, MeasureKeyHash>& measured() {
  // One cache for all lines. The generation is checked on every call, so go through this function
  // instead of keeping the reference across a change of text measure.
  static std::unordered_map<MeasureKey, double, MeasureKeyHash> cache;
  static uint64_t generation = SidebarTextMeasure::generation();
  if (generation != SidebarTextMeasure::generation()) {
    cache.clear();
    generation = SidebarTextMeasure::generation();
  }
  return cache;
}

// Made on first use and then shared; each measurement overwrites its text, so nothing may rely on
// what it holds.
SidebarLabel& measuringLabel() {
  static const std::shared_ptr<SidebarLabel> label = [] {
    auto made = std::make_shared<SidebarLabel>();
    made->font = StatusLineView::statusFont;
    made->maximumLines = 2;
    made->lineBreak = SidebarLabel::LineBreak::wordWrap;
    return made;
  }();
  return *label;
}

// Height of the wrapped status text, 0 for none. The caller takes off the leading inset, task
// inset and icon; this takes off the rest. A width of 300 leaves 300 - 34 - 16 - 6 - G = 244 - G
// for the text, clamped at 0.
double statusHeight(const std::string& text, double width) {
  if (text.empty()) return 0;
  const double w = std::max(0.0, width - textReduction);
  MeasureKey key{text, w};
  if (auto it = measured().find(key); it != measured().end()) return it->second;
  SidebarLabel& label = measuringLabel();
  label.setText(text);
  const double height = std::ceil(label.cellHeight(w));
  if (measured().size() > 511) measured().clear();
  measured().emplace(std::move(key), height);
  return height;
}

// Not clamped here; taskInset() limits the depth to 0 through 4. Lines that are no record count as
// depth 0.
int depthOf(const StatusLine& line) {
  const StatusLine::Record* record = line.asRecord();
  return record == nullptr ? 0 : record->record.taskDepth;
}

bool hasStatusProgram(const StatusLine& line) {
  return line.statusProgram([](std::string_view name) { return TerminalProcessIdentity::isRecognized(name); })
      .has_value();
}

// Rounds each part up by itself, so that a sum of parts does not fall short of the text.
double measure(const std::string& text, const SidebarFont& font) {
  return text.empty() ? 0 : std::ceil(SidebarTextMeasure::widthOf(text, font));
}

}  // namespace

// Goes through measured(), so after a change of text measure it counts from 0 again.
size_t StatusLineView::measurementCount() { return measured().size(); }

// Places the parts from top to bottom by their hidden flags, with the steps that height() adds up.
// A status text 28 high spans 21 to 49, the bar 55 to 58 and the source 64 to 79; height() gives
// 82 for that line. The age must be placed before the dismiss button and the headline, which both
// read its frame.
void StatusLineView::layout() {
  const double W = bounds().size.width;
  const double H = bounds().size.height;
  const double L = leadingContentInset;
  const double T = taskInset(depthOf(line_));
  const double X = L + (ageOnRight_ ? 0 : indent) + T;

  childAttention_->setFrame({{X - 3, H - 20}, {std::max(0.0, W - X - 20), 18}});
  const double a = std::max(0.0, W - L);
  // indent comes off whichever side the age is on: at the left it is the age's column, at the
  // right it makes room for the age there.
  const double b = std::max(0.0, a - indent - G - 16 - 6);
  const double textWidth = std::max(0.0, b - T);
  // Shown again on each pass, because layoutHeadline() may have hidden it at a narrower width.
  age_->setHidden(false);

  if (!iconCenterX_) {
    appIcon_->setFrame({{L, 20}, {26, 26}});
  } else {
    const double S = SidebarLayoutMetrics::terminalRowIconSize;
    // 9.5 is the middle of the headline, which starts at 1 and is 17 high.
    const double centre = status_->text().empty() ? 9.5 : 19;
    appIcon_->setFrame({{*iconCenterX_ - S / 2, centre - S / 2}, {S, S}});
  }

  const platform::Size fit = indicators_->fittingSize();
  // With stack and ring equally wide, the ring's centre falls at W - G / 2, the middle of the mark
  // column; its vertical centre is 10.
  indicators_->setFrame(
      {{std::max(0.0, W - G / 2 + StatusRingView::side / 2 - fit.width), 10 - fit.height / 2}, fit});

  const double R = std::max(0.0, W - G + 1);
  if (ageOnRight_) {
    age_->alignment = SidebarLabel::Alignment::right;
    age_->setFrame({{R - indent + 4, 2}, {28, 16}});
  } else {
    age_->alignment = SidebarLabel::Alignment::center;
    age_->setFrame({{L, 2}, {ageWidth, 16}});
  }
  // Ends 2 points before the age when that is at the right, otherwise 2 points before R.
  dismissButton_->setFrame({{(ageOnRight_ ? age_->frame().minX() : R) - 16, 2.5}, {14, 14}});
  dismissButton_->refreshHover();

  layoutHeadline(X, textWidth);

  double y = 21;
  if (!status_->isHidden()) {
    const double iconOff = statusIcon_->isHidden() ? 0 : statusIconInset;
    // statusHeight() takes off indent, G and the gaps itself, so the width passed here still
    // includes them; the result is the textWidth - iconOff used for the frame.
    const double h = statusHeight(line_.status(), std::max(0.0, W - L - T - iconOff));
    status_->setFrame({{X + iconOff, 21}, {std::max(0.0, textWidth - iconOff), h}});
    statusIcon_->setFrame({{X, 5}, {26, 26}});
    y = h + 3 + 21;
  }
  if (!progress_->isHidden()) {
    progress_->setFrame({{X, y + 3}, {textWidth, 3}});
    y += 12;
  }
  if (!source_->isHidden()) source_->setFrame({{X, y}, {textWidth, 15}});
}

// Shares one line between headline, state and disclosure. The state keeps its full width first and
// the headline gets the room left; if that is less than one letter and an ellipsis, the headline
// is hidden and the state stands alone without its separator.
void StatusLineView::layoutHeadline(double X, double textWidth) {
  const StatusLine::Record* record = line_.asRecord();
  if (record == nullptr) {
    headline_->setHidden(false);
    if (!statusIcon_->isHidden()) {
      headline_->setFrame({{X + statusIconInset, 1}, {std::max(0.0, textWidth - statusIconInset), 17}});
    } else {
      headline_->setFrame({{X, 1}, {textWidth, 17}});
    }
    return;
  }
  const std::string stateText = ProgramStatus::displayText(record->record.stateLabel());
  // Set without the separator before measuring, since the pass before may have put one in front
  // and it would be counted twice.
  state_->setText(stateText);
  const SidebarFont font = state_->font;
  const double stateW = std::ceil(state_->attributedWidth());
  const double sepW = std::ceil(SidebarTextMeasure::widthOf(kPartSeparator, font));
  const double ellW = std::ceil(SidebarTextMeasure::widthOf("M\u2026", font));
  const double discW = taskDisclosure_->isHidden() ? 0 : 16;
  const double room = textWidth - stateW - sepW - discW;

  const bool headlineShown = !(room < ellW || headline_->text().empty());
  headline_->setHidden(!headlineShown);
  const double headlineW = headlineShown ? std::min(std::ceil(headline_->attributedWidth()) + 6, room) : 0;
  headline_->setFrame({{X, 1}, {headlineW, 17}});
  if (headlineShown) state_->setText(std::string(kPartSeparator) + stateText);

  // Alone, a state wider than the text area moves left: at X 58 with 40 of width, a state of 60
  // starts at 38.
  const double stateX = headlineShown ? X + headlineW : std::min(X, std::max(0.0, X + textWidth - stateW));
  const double maxW = std::max(0.0, X + textWidth - discW - stateX);
  double width;
  if (headlineShown) {
    width = stateW + sepW < maxW ? stateW + sepW : maxW;
  } else {
    width = stateW < maxW ? stateW + ellW : maxW;
  }
  state_->setFrame({{stateX, 1}, {width, 17}});
  taskDisclosure_->setFrame({{state_->frame().maxX(), 0}, {18, 18}});
  // A state moved left can run into the age, which then gives way; this needs both frames set.
  if (!ageOnRight_ && state_->frame().minX() < age_->frame().maxX() + 2) age_->setHidden(true);
}

// Sits in the last indent step before the text. At depth 1 with inset 24 and the age at the left,
// x is 24 + 34 + 12 - 12 + 2 = 60, and the text starts at 70.
std::optional<platform::Rect> StatusLineView::taskMarker() const {
  const int depth = depthOf(line_);
  if (line_.asRecord() == nullptr || depth < 1) return std::nullopt;
  const double x = leadingContentInset + (ageOnRight_ ? 0 : indent) + taskInset(depth) - taskIndent + 2;
  return platform::Rect{{x, 9}, {5, 1.5}};
}

void StatusLineView::draw(const platform::Rect&) {
  const auto marker = taskMarker();
  cairo_t* cr = platform::GraphicsContext::current();
  if (!marker || cr == nullptr) return;
  sidebarFillRoundedRect(cr, *marker, 0.75, markerColor_, drawsDark());
}

// Must agree with layout(). Without status, bar or source a line is 23 high; an icon raises that
// to 48, as it spans 20 to 46 with 2 below. The 20 for the children's button comes after that
// minimum, so it adds to it: 68.
double StatusLineView::height(const StatusLine& line, double width, const std::optional<std::string>& source,
                              bool icon, double leadingInset) {
  double w = width - leadingInset - taskInset(depthOf(line));
  if (hasStatusProgram(line)) w -= statusIconInset;
  const double h = statusHeight(line.status(), std::max(0.0, w));
  double total = (h > 0 ? h + 3 + 21 : 21) + (line.progress() ? 12 : 0) + (source ? 16 : 0) + 2;
  if (icon && total <= 48) total = 48;
  if (const StatusLine::Record* record = line.asRecord()) {
    const StatusRecord& r = record->record;
    if (r.tasksCollapsed && (r.descendantNeedsInput || r.descendantWorking)) total += 20;
  }
  return total;
}

// The width at which headline, status and source fit on one line each, found by adding back what
// layout() takes off. A headline of 100 and a state with separator of 50 make 156, a status of 200
// makes 206; the larger one counts, so at depth 0 with inset 24 and no program the result is 206 +
// 24 + 56 + G, rounded up.
double StatusLineView::naturalWidth(const StatusLine& line, const std::optional<std::string>& source,
                                    double leadingInset) {
  const bool program = hasStatusProgram(line);
  double c = 0;
  int d = 0;
  if (const StatusLine::Record* record = line.asRecord()) {
    d = record->record.taskDepth;
    const SidebarFont font = d >= 1 ? taskFont : headlineFont;
    const std::string stateText = ProgramStatus::displayText(record->record.stateLabel());
    const std::string headline = line.headline();
    // The 6 matches the slack layoutHeadline() gives the headline; an empty headline takes neither
    // slack nor separator.
    c = headline.empty()
            ? measure(stateText, font)
            : measure(headline, font) + 6 + measure(std::string(kPartSeparator) + stateText, font);
    if (record->record.tasksFoldable) c += 16;
  } else {
    c = measure(line.headline(), headlineFont) + 6 + (program ? statusIconInset : 0);
  }
  const std::string status = line.status();
  const double e = status.empty() ? 0 : measure(status, statusFont) + 6 + (program ? statusIconInset : 0);
  double g = std::max({c, e, 0.0});
  if (source) g = std::max(g, measure(*source, sourceFont) + 6);
  return std::ceil(taskInset(d) + leadingInset + g + indent + G + 16 + 6);
}

}  // namespace orvane
