// The card shown beside a hovered pane button of the rail: the pane's icon,
// its name with program and @alias, its location and detail, its status
// rows with coloured dots and notes, a count of rows left out, a progress
// bar and a hint. Filling it returns the size it needs; it never takes the
// mouse.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "OrvaneApp/activity/RailPaneCardModel.h"
#include "OrvaneApp/ui/PaneIcon.h"
#include "OrvaneApp/ui/SidebarButton.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/View.h"

namespace orvane {

class RailPaneCard : public platform::View {
 public:
  static constexpr double minWidth = 220;
  static constexpr double maxWidth = 320;
  static constexpr double iconCenter = 21;  // from the top to the icon's centre
  static constexpr std::string_view hintText = "Click to go · Drag to paste ID";

  explicit RailPaneCard(platform::Rect frame = {});
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }

  // The colour of a row's dot.
  static SidebarColor color(ActivityUrgency tone, bool dark);

  std::optional<RailPaneCardModel> model;
  platform::Size set(const SidebarRailView::Pane& pane, bool dark);

  struct Row {
    std::shared_ptr<SidebarLabel> text;
    std::shared_ptr<SidebarLabel> trailing;
  };
  const std::vector<Row>& rows() const { return rows_; }
  const std::shared_ptr<SidebarImageView>& icon() const { return icon_; }
  const std::shared_ptr<SidebarLabel>& title() const { return title_; }
  const std::shared_ptr<SidebarLabel>& location() const { return location_; }
  const std::shared_ptr<SidebarLabel>& detail() const { return detail_; }
  const std::shared_ptr<SidebarLabel>& more() const { return more_; }
  const std::shared_ptr<SidebarLabel>& hint() const { return hint_; }

  const std::vector<std::pair<platform::Rect, SidebarColor>>& dots() const { return dots_; }
  std::optional<double> separator() const { return separator_; }
  std::optional<platform::Rect> bar() const { return bar_; }
  std::optional<platform::Rect> barTrack() const { return barTrack_; }
  SidebarColor barColor() const { return barColor_; }

  void draw(const platform::Rect& dirtyRect) override;

 private:
  struct Line {
    std::string text;
    std::string trailing;
    SidebarColor color;
  };
  std::vector<Line> lines(bool dark) const;
  void fillRows(const std::vector<Line>& lines);
  double layoutRows(const std::vector<Line>& lines, double width, double y);

  std::shared_ptr<SidebarImageView> icon_;
  std::shared_ptr<SidebarLabel> title_;
  std::shared_ptr<SidebarLabel> location_;
  std::shared_ptr<SidebarLabel> detail_;
  std::shared_ptr<SidebarLabel> more_;
  std::shared_ptr<SidebarLabel> hint_;
  std::vector<Row> rows_;
  bool dark_ = false;
  std::vector<std::pair<platform::Rect, SidebarColor>> dots_;
  std::optional<double> separator_;
  std::optional<platform::Rect> bar_;
  std::optional<platform::Rect> barTrack_;
  SidebarColor barColor_ = SidebarColor::controlAccent();
};

}  // namespace orvane
