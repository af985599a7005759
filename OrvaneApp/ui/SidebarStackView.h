// A horizontal row of views at their own sizes, as the cells' mark rows
// use it: arranged views left to right with a fixed spacing, centred
// vertically. Hidden views give up their place unless told otherwise.
#pragma once

#include <memory>
#include <vector>

#include "platform/appkit/View.h"

namespace orvane {

class SidebarStackView : public platform::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }

  double spacing = 0;
  bool detachesHiddenViews = true;

  const std::vector<std::shared_ptr<platform::View>>& arrangedSubviews() const { return arranged_; }
  void addArrangedSubview(std::shared_ptr<platform::View> view);
  // Removes the view from the arrangement and from this view.
  void removeArrangedSubview(const platform::View& view);
  platform::Size fittingSize() const;
  void layout() override;

 private:
  bool takesPlace(const platform::View& view) const { return !detachesHiddenViews || !view.isHidden(); }

  std::vector<std::shared_ptr<platform::View>> arranged_;
};

}  // namespace orvane
