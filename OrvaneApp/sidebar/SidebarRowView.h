// The row backgrounds of the sidebar's two tables. In the terminal list
// every workspace reads as one rounded card: its header row draws the
// card's first segment, each terminal row the next, with divider lines
// between. Job rows are plain, with a rounded selection that leaves their
// heading strip free. Rows also show hover, the open context menu's
// target, and a brief flash when a job is activated.
#pragma once

#include <memory>
#include <optional>

#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/View.h"

namespace orvane {

class SidebarRowView : public platform::View {
 public:
  static constexpr double cardInset = SidebarCardMetrics::cardInset;
  static constexpr double flashSeconds = 0.15;

  using View::View;
  bool isFlipped() const override { return true; }

  // Present: the row draws its own rounded selection with this inset.
  std::optional<double> selectionInset;
  double headingHeight() const { return headingHeight_; }
  void setHeadingHeight(double height);
  bool isContextMenuTarget() const { return contextMenuTarget_; }
  void setContextMenuTarget(bool target);
  std::optional<CardSegment> cardSegment() const { return cardSegment_; }
  void setCardSegment(std::optional<CardSegment> segment);
  bool isHovered() const { return hovered_; }
  void setHovered(bool hovered);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isPreviousRowSelected() const { return previousSelected_; }
  void setPreviousRowSelected(bool selected);
  bool isFlashing() const { return flashing_; }
  void flash();

  platform::Rect selectionRect() const;
  std::optional<platform::Rect> cardFrame() const;
  // The divider at the top of a card segment shows unless a selection
  // touches it.
  bool drawsDivider() const { return !selected_ && !previousSelected_; }
  bool showsHover() const { return cardSegment_ && hovered_ && !selected_; }
  // The rounded selection and context-menu mark: the selection rectangle
  // inset by 0.75 with its corner radius; none for the platform's own.
  std::optional<std::pair<platform::Rect, double>> selectionShape() const;

  // Background (flash, card segment, hover), the selection while
  // selected, then the context menu's mark.
  void draw(const platform::Rect& dirtyRect) override;

 private:
  void drawBackground(cairo_t* cr, bool dark) const;
  void drawSelection(cairo_t* cr, bool dark) const;

  double headingHeight_ = 0;
  bool contextMenuTarget_ = false;
  std::optional<CardSegment> cardSegment_;
  bool hovered_ = false;
  bool selected_ = false;
  bool previousSelected_ = false;
  bool flashing_ = false;
};

// The accent selection around the header of the selected workspace while
// it is collapsed. Transparent to the mouse.
class WorkspaceSelectionBackground : public platform::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }
  void draw(const platform::Rect& dirtyRect) override;
};

// A header row's segment of its workspace card. Transparent to the mouse.
class WorkspaceCardView : public platform::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }

  CardSegment segment = CardSegment::whole;
  bool selected = false;
  bool hovered = false;
  // A header with terminal rows below it shows no hover tint.
  bool drawsHover() const { return hovered && segment == CardSegment::whole && !selected; }
  void draw(const platform::Rect& dirtyRect) override;
};

// The header row of a workspace: its card's first segment, and the accent
// selection around it while the workspace is selected and collapsed.
class SidebarHeaderRowView : public platform::View {
 public:
  static constexpr double selectionHeight = SidebarCardMetrics::selectionHeight;
  static constexpr double headerCenterY = SidebarCardMetrics::headerCenterY;

  SidebarHeaderRowView();
  bool isFlipped() const override { return true; }

  void configure(bool activeCollapsed);
  CardSegment cardSegment() const { return segment_; }
  void setCardSegment(CardSegment segment);
  platform::Rect cardFrame() const { return card_->frame(); }
  platform::Rect selectionFrame() const { return selection_->frame(); }
  bool showsSelection() const { return !selection_->isHidden(); }
  bool isHovered() const { return hovered_; }
  void setHovered(bool hovered);
  bool isCardSelected() const { return card_->selected; }
  void setCardSelected(bool selected);
  const WorkspaceCardView& card() const { return *card_; }
  // The header's cell view, whose top the card follows.
  std::weak_ptr<platform::View> cell;

  void layout() override;

 private:
  std::shared_ptr<WorkspaceSelectionBackground> selection_;
  std::shared_ptr<WorkspaceCardView> card_;
  CardSegment segment_ = CardSegment::whole;
  bool hovered_ = false;
};

}  // namespace orvane
