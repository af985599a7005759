// Where a terminal row's parts go, plain or inside a workspace card, and
// the row heights that the list asks for before any cell exists. Both
// follow one vertical rhythm, so a laid-out row fills the promised height.
#include <cmath>

#include "OrvaneApp/sidebar/TerminalCellView.h"
#include "OrvaneApp/ui/StatusRingView.h"

namespace orvane {

namespace Metrics = SidebarLayoutMetrics;

// The closing 8 points are the space below the last line, so an empty list adds nothing at all.
// Two 23-point lines give 23 + 23 + 8 = 54.
double TerminalCellView::linesHeight(const std::vector<StatusLine>& lines, double width, bool card,
                                     double cardEdge) {
  if (lines.empty()) return 0;
  const double w = card ? cardLineWidth(width, cardEdge) : lineWidth(width);
  const double inset = card ? cardTextX(cardEdge) : lineX;
  double total = 0;
  for (const StatusLine& line : lines) total += StatusLineView::height(line, w, std::nullopt, false, inset);
  return total + 8;
}

// A card row with a detail line, a progress bar and two 23-point lines needs 62 + 54 = 116. The
// header part must equal the y at which layout() starts the lines, or the last line would miss the
// row's bottom edge.
double TerminalCellView::height(bool progress, const std::vector<StatusLine>& lines, double width,
                                bool detail, bool card, double cardEdge) {
  return headerHeight(progress, detail, card) + linesHeight(lines, width, card, cardEdge);
}

std::pair<platform::Rect, std::optional<platform::Rect>> TerminalCellView::aliasLayout() const {
  if (aliasPill_->isHidden()) return {subtitle_->frame(), std::nullopt};
  return {subtitle_->frame(), aliasPill_->frame()};
}

// The title line is filled from the right: badge, then summary, then the fold button, and the
// title takes what remains. Each step narrows R or T for the next, so their order matters.
void TerminalCellView::layout() {
  const double W = bounds().size.width;
  const double x = sidebarCard ? cardTextX(cardEdge) : textX + leadingInset;
  const double top = sidebarCard ? 2 : 0;
  const double iconY = top + (hasDetailLine ? 23 : 16);
  const double S = Metrics::terminalRowIconSize;
  const double trailingExtra = sidebarCard ? cardTrailingExtra(cardEdge) : 0;

  if (sidebarCard) {
    icon_->setFrame({{cardIconCenter(cardEdge) - S / 2, iconY - S / 2}, {S, S}});
    // Set in both branches, because a cell can leave card style without being configured again.
    icon_->setAlphaValue(quietIcon_ ? 0.6 : 1);
  } else {
    icon_->setFrame({{contentInset + leadingInset, iconY - S / 2}, {S, S}});
    icon_->setAlphaValue(1);
  }

  const double A = std::max(W - x - (contentInset + trailingExtra), 0.0);
  activityButton_->setFrame({{x, top + 6}, {18, 20}});
  const double foldMidY = activityButton_->frame().minY() + 10;
  // R is the right edge still free in the title line and T the width left for the title. A visible
  // badge or summary shrinks them below.
  double R = W - Metrics::trailingStatusInset + StatusRingView::side / 2 - trailingExtra;
  double T = std::max(R - x, 0.0);

  if (!errorBadge_->isHidden()) {
    const platform::Size ideal = errorBadge_->idealSize();
    errorBadge_->setFrame({{R - ideal.width, foldMidY - ideal.height / 2}, ideal});
    R = errorBadge_->frame().minX() - 4;
    T = std::max(R - x - 2, 0.0);
  }
  if (!summary_->isHidden()) {
    const platform::Size fit = summary_->fittingSize();
    summary_->setFrame({{R - fit.width, foldMidY - fit.height / 2}, fit});
    summary_->layout();
    T = std::max(R - x - fit.width - 6, 0.0);
  }
  if (!activityButton_->isHidden()) {
    // The button follows the title's text directly, so 18 points are held back for it before the
    // title gets its share.
    T = std::min(std::ceil(title_->attributedWidth()) + 6, std::max(T - 18, 0.0));
    activityButton_->setFrameOrigin({x + T, top + 6});
  }
  title_->setFrame({{x, top + 7}, {T, 18}});

  if (aliasPill_->isHidden()) {
    subtitle_->setFrame({{x, top + 24}, {A, 16}});
  } else {
    // Beside a text the pill leaves 46 points: 40 for the text and 6 for the gap. With A = 120 a
    // long alias gets 74 and the text 40; with no text the pill may take all 120.
    const double reserve = subtitle_->text().empty() ? 0 : 46;
    const double P = std::min(std::max(A - reserve, 0.0), aliasPill_->idealWidth());
    const double sub = std::min(std::max(A - P - 6, 0.0), SidebarAliasPill::fittingWidth(*subtitle_));
    subtitle_->setFrame({{x, top + 24}, {sub, 16}});
    aliasPill_->setFrame({{sub == 0 ? x : x + sub + 6, top + 25}, {P, 14}});
    aliasPill_->layout();
  }

  double y = (hasDetailLine ? 42 : 28) + (sidebarCard ? 4 : 0);
  if (!progressBar_->isHidden()) {
    progressBar_->setFrame({{x, y + 3}, {std::max(A - 38, 0.0), 4}});
    percent_->setFrame({{x + std::max(A - 34, 0.0), y - 2}, {34, 13}});
    y += 12;
  }
  // The extra 4 brings the first line exactly to the header height, such as 42 + 4 + 4 = 50 for a
  // card with a detail line.
  layoutLines(y + (lineViews_.empty() ? 0 : 4));
}

void TerminalCellView::layoutLines(double startY) {
  const double W = bounds().size.width;
  const double width = sidebarCard ? cardLineWidth(W, cardEdge) : lineWidth(W);
  const double inset = sidebarCard ? cardTextX(cardEdge) : lineX + leadingInset;
  double y = startY;
  for (const std::shared_ptr<StatusLineView>& view : lineViews_) {
    // The frame starts at x = 0, so the indent reaches the view only through this inset. The
    // height is measured with the same value.
    view->leadingContentInset = inset;
    view->setAgeOnRight(sidebarCard);
    const double h = StatusLineView::height(view->line(), width, std::nullopt, false, inset);
    view->setFrame({{0, y}, {width, h}});
    y += h;
  }
}

}  // namespace orvane
