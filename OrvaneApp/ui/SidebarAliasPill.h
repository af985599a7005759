// The pill that shows a terminal's alias after an "@" beside its detail
// text: the alias in the accent colour on a faint accent capsule,
// truncated in the middle when the row is narrow.
#pragma once

#include <memory>
#include <string>

#include "OrvaneApp/ui/SidebarLabel.h"
#include "platform/appkit/View.h"

namespace orvane {

class SidebarAliasPill : public platform::View {
 public:
  static constexpr double cornerRadius = 7;

  explicit SidebarAliasPill(platform::Rect frame = {});
  bool isFlipped() const override { return true; }

  void configure(const std::string& alias);
  const std::shared_ptr<SidebarLabel>& label() const { return label_; }
  SidebarColor background() const { return SidebarColor::controlAccent().withAlphaComponent(0.16); }

  double idealWidth() const;
  static double fittingWidth(const SidebarLabel& field);
  bool showsWholeAlias() const { return label_->frame().size.width >= idealWidth() - 0.5; }

  void layout() override;
  void draw(const platform::Rect& dirtyRect) override;

 private:
  std::shared_ptr<SidebarLabel> label_;
};

}  // namespace orvane
