/*
 * Fills, measures and lays out the card in one pass, then paints the parts that are not subviews.
 * set() builds the model, turns it into text lines, fills the labels, picks a width from their
 * measured sizes and stacks everything downwards from the top. On the way it records the
 * rectangles of the dots, separator and progress bar, and draw() only paints those records. Row
 * labels are kept between calls and matched to the number of lines.
 */
#include "OrvaneApp/activity/RailPaneCard.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/sidebar/TerminalCellView.h"
#include "OrvaneApp/sidebar/TerminalSidebarView.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

using platform::Rect;
using Weight = SidebarFont::Weight;

// AppKit's tertiary label and separator colours, as the label colour faded.
constexpr SidebarColor kTertiary = SidebarColor::labelColor().withAlphaComponent(0.26);
constexpr SidebarColor kSeparator = SidebarColor::labelColor().withAlphaComponent(0.1);

std::shared_ptr<SidebarLabel> label(SidebarFont font, SidebarColor color, SidebarLabel::LineBreak lineBreak) {
  auto made = std::make_shared<SidebarLabel>();
  made->font = font;
  made->textColor = color;
  made->lineBreak = lineBreak;
  return made;
}

// A label's width as the card counts it: nothing when hidden.
double measure(const SidebarLabel& label) {
  // Rounding up and adding 4 leaves the label some room: a width of 50.2 counts as 55. The zero
  // for a hidden label lets layoutRows() give its space to the text.
  return label.isHidden() ? 0 : std::ceil(label.attributedWidth()) + 4;
}

// The fallback stands in when the label reports no height, so the line still takes up room.
double heightOf(const SidebarLabel& label, double fallback) {
  const double h = label.fittingSize().height;
  return std::ceil(h > 0 ? h : fallback);
}

// Hiding an empty label also takes it out of the layout, as measure() and the stacking in set()
// both go by the hidden flag.
void setShown(SidebarLabel& label, const std::string& text) {
  label.setText(text);
  label.setHidden(text.empty());
}

}  // namespace

RailPaneCard::RailPaneCard(platform::Rect frame)
    : View(frame),
      icon_(std::make_shared<SidebarImageView>()),
      title_(label(SidebarFont::system(13, Weight::semibold), SidebarColor::labelColor(),
                   SidebarLabel::LineBreak::truncateTail)),
      location_(label(SidebarFont::system(11), TerminalSidebarView::secondaryColor(false),
                      SidebarLabel::LineBreak::truncateMiddle)),
      detail_(label(SidebarFont::system(11), TerminalSidebarView::secondaryColor(false),
                    SidebarLabel::LineBreak::truncateTail)),
      more_(label(SidebarFont::system(11), kTertiary, SidebarLabel::LineBreak::truncateTail)),
      hint_(label(SidebarFont::system(10), kTertiary, SidebarLabel::LineBreak::truncateTail)) {
  hint_->setText(std::string(hintText));
  for (const std::shared_ptr<platform::View>& view : std::initializer_list<std::shared_ptr<platform::View>>{
           icon_, title_, location_, detail_, more_, hint_}) {
    addSubview(view);
  }
}

// Running is handled first so that it gets the accent colour; an urgency without a status colour
// of its own falls back to the secondary one.
SidebarColor RailPaneCard::color(ActivityUrgency tone, bool dark) {
  if (tone == ActivityUrgency::running) return SidebarColor::controlAccent();
  if (auto status = activityUrgencyColor(tone)) return sidebarColor(*status);
  return TerminalSidebarView::secondaryColor(dark);
}

// Reads the model without a check, so set() must have filled it first. The progress line has to
// stay last, because set() takes the bar's colour from the last line.
std::vector<RailPaneCard::Line> RailPaneCard::lines(bool dark) const {
  std::vector<Line> result;
  for (const auto& item : model->items) result.push_back({item.text, item.trailing, color(item.tone, dark)});
  if (const auto& progress = model->progress) {
    using State = TerminalSessionMetadata::Progress::State;
    SidebarColor tone = progress->state == State::error    ? SidebarColor::systemRed()
                        : progress->state == State::paused ? SidebarColor::systemOrange()
                                                           : SidebarColor::controlAccent();
    result.push_back({TerminalSidebarContent::label(progress->state),
                      progress->percent ? std::to_string(*progress->percent) + "%" : "", tone});
  }
  return result;
}

// Afterwards there is exactly one row per line. Surplus labels must also leave the superview,
// which would otherwise go on showing them after rows_ drops its pointers.
void RailPaneCard::fillRows(const std::vector<Line>& lines) {
  while (rows_.size() > lines.size()) {
    rows_.back().text->removeFromSuperview();
    rows_.back().trailing->removeFromSuperview();
    rows_.pop_back();
  }
  while (rows_.size() < lines.size()) {
    Row row{label(SidebarFont::system(11), SidebarColor::labelColor(), SidebarLabel::LineBreak::wordWrap),
            label(SidebarFont::monospacedDigit(10), kTertiary, SidebarLabel::LineBreak::truncateTail)};
    row.text->maximumLines = 2;
    row.trailing->alignment = SidebarLabel::Alignment::right;
    addSubview(row.text);
    addSubview(row.trailing);
    rows_.push_back(std::move(row));
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    rows_[i].text->setText(lines[i].text);
    setShown(*rows_[i].trailing, lines[i].trailing);
  }
}

// Places the rows from y down and returns where the next thing goes, 3 below the last row, or y
// itself without rows. At width 220 a lone text gets 220 - 24 - 10 = 186; a note of 30 leaves it
// 148 and ends 10 short of the right edge. Dots are appended, so the caller clears dots_
// beforehand.
double RailPaneCard::layoutRows(const std::vector<Line>& lines, double width, double y) {
  const size_t count = std::min(rows_.size(), lines.size());
  for (size_t i = 0; i < count; ++i) {
    const Row& row = rows_[i];
    const double t = measure(*row.trailing);
    const double textWidth = width - 24 - 10 - (t > 0 ? t + 8 : 0);
    const double textHeight = std::ceil(row.text->cellHeight(textWidth));
    row.text->setFrame({{24, y}, {textWidth, textHeight}});
    row.trailing->setFrame({{width - 10 - t, y + 1}, {t, heightOf(*row.trailing, 13)}});
    // The dot stays on the first line of a wrapped row.
    const double lineHeight = std::ceil(row.text->lineHeight());
    // With a line height of 14 the 7 point dot starts (14 - 7) / 2 = 3.5 below the row's top.
    dots_.push_back({Rect{{11, y + (std::min(lineHeight, textHeight) - 7) * 0.5}, {7, 7}}, lines[i].color});
    y = row.text->frame().maxY() + 3;
  }
  return y;
}

platform::Size RailPaneCard::set(const SidebarRailView::Pane& pane, bool dark) {
  model = RailPaneCardModel(pane);
  dark_ = dark;
  const SidebarColor secondary = TerminalSidebarView::secondaryColor(dark);
  icon_->image = pane.icon.icon.image(dark);
  const auto s = secondary.resolved(dark);
  const auto tint = PaneIcon::tint(pane.icon.icon, dark, {s[0], s[1], s[2]}, std::nullopt);
  icon_->contentTint = tint ? std::optional(SidebarColor::rgba((*tint)[0], (*tint)[1], (*tint)[2])) : std::nullopt;
  icon_->setAlphaValue(pane.icon.icon.tinted ? 0.8 : 1.0);
  icon_->setNeedsDisplay();

  std::vector<SidebarTextRun> title{
      {model->name, SidebarFont::system(13, Weight::semibold), SidebarColor::labelColor()}};
  if (!model->program.empty()) title.push_back({" · " + model->program, SidebarFont::system(13), secondary});
  if (model->alias)
    title.push_back(
        {"  @" + *model->alias, SidebarFont::system(11, Weight::medium), SidebarColor::controlAccent()});
  title_->setRuns(std::move(title));
  location_->textColor = secondary;
  detail_->textColor = secondary;
  setShown(*location_, model->location);
  setShown(*detail_, model->detail);

  const std::vector<Line> shown = lines(dark);
  // The rows must hold their new texts before the width is worked out, since their labels are
  // measured below.
  fillRows(shown);
  setShown(*more_, model->hiddenItems >= 1 ? "+" + std::to_string(model->hiddenItems) + " more" : "");

  // Text starts at 40, right of the icon, and keeps 10 free on the right; the title's frame of w -
  // 50 uses the same margins.
  const double textWidth = std::max({measure(*title_), measure(*location_), measure(*detail_)}) + 40 + 10;
  double rowsWidth = 0;
  for (size_t i = 0; i < std::min(rows_.size(), shown.size()); ++i) {
    rowsWidth = std::max(rowsWidth, 24 + measure(*rows_[i].text) + 8 + measure(*rows_[i].trailing) + 10);
  }
  const double hintWidth = measure(*hint_) + 20;
  // The widest part decides, within 220 to 320. Past the upper limit row texts wrap to at most two
  // lines and the other labels are cut by their line break mode.
  const double w = std::min(std::max({minWidth, textWidth, rowsWidth, hintWidth}), maxWidth);

  icon_->setFrame({{10, 10}, {22, 22}});
  title_->setFrame({{40, 10}, {w - 50, heightOf(*title_, 17)}});
  double y = title_->frame().maxY();
  for (const auto& line : {location_, detail_}) {
    if (line->isHidden()) continue;
    line->setFrame({{40, y}, {w - 50, heightOf(*line, 14)}});
    y = line->frame().maxY();
  }

  // The previous pane's shapes go first; a leftover separator or bar would still be painted by
  // draw() when the new pane has none.
  dots_.clear();
  bar_.reset();
  separator_.reset();
  // A short heading must not pull the rows up beside the icon, whose bottom is at 32. From there
  // the separator lands at 38 and the first row at 45.
  y = std::max(y, icon_->frame().maxY());
  if (!shown.empty()) {
    separator_ = y + 6;
    y += 6 + 7;
  }
  y = layoutRows(shown, w, y);

  barTrack_.reset();
  if (const auto& progress = model->progress) {
    // Without a percentage the bar is filled to a fixed 35 percent. At width 220 the track is 186
    // long, so 40 percent fills 74.4.
    const double fraction = progress->percent ? std::clamp(*progress->percent, 0, 100) / 100.0 : 0.35;
    bar_ = Rect{{24, y}, {(w - 24 - 10) * fraction, 3}};
    barTrack_ = Rect{{24, y}, {w - 34, 3}};
    // Safe to read: whenever there is progress, lines() has added a line for it, so the list is
    // not empty and its last line is the progress one.
    barColor_ = shown.back().color;
    y += 8;
  }
  if (!more_->isHidden()) {
    more_->sizeToFit();
    more_->setFrameOrigin({24, y});
    y = more_->frame().maxY() + 3;
  }
  hint_->sizeToFit();
  hint_->setFrameOrigin({10, y + 4});
  const platform::Size size{w, hint_->frame().maxY() + 10};
  // The card takes on the size it returns, so its frame and the caller's value agree.
  setFrameSize(size);
  setNeedsDisplay();
  return size;
}

void RailPaneCard::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  auto fill = [&](const SidebarColor& color) {
    const auto c = color.resolved(dark_);
    cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
    cairo_fill(cr);
  };
  if (separator_) {
    cairo_rectangle(cr, 0, *separator_, bounds().size.width, 1);
    fill(kSeparator);
  }
  for (const auto& [rect, color] : dots_) {
    // Starts a fresh path so that the arc isn't joined to an earlier point.
    cairo_new_path(cr);
    cairo_arc(cr, rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2,
              rect.size.width / 2, 0, 2 * M_PI);
    fill(color);
  }
  if (barTrack_) {
    sidebarFillRoundedRect(cr, *barTrack_, 1.5,
                           TerminalSidebarView::secondaryColor(dark_).withAlphaComponent(0.25), dark_);
  }
  if (bar_ && bar_->size.width > 0) {
    // Rounded ends of radius 1.5 need a width of 3, so 1 percent, 1.86 at width 220, is drawn 3
    // wide. At 0 percent only the track shows.
    sidebarFillRoundedRect(cr, {bar_->origin, {std::max(bar_->size.width, 3.0), bar_->size.height}}, 1.5,
                           barColor_, dark_);
  }
}

}  // namespace orvane
