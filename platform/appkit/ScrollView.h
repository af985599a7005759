// A vertical scroll view: one document view as wide as the scroll view
// and as tall as it asks to be, scrolled by the wheel (a line is 40
// points, precise deltas are points) and by the program, with a thin
// indicator while the document is taller than the view. Hosted widgets
// inside move with the document at the next display pass.
#pragma once

#include <memory>

#include "platform/appkit/View.h"

namespace orvane::platform {

class ScrollView final : public View {
 public:
  static constexpr double kLineScroll = 40;

  explicit ScrollView(Rect frame = {});

  View* documentView() const { return document_.get(); }
  void setDocumentView(std::shared_ptr<View> document);

  // The top of the visible part, in the document's coordinates.
  double offset() const { return offset_; }
  void scrollTo(double offset);
  double maxOffset() const;
  // Scrolls `view` (inside the document) just into sight, or to the
  // middle of the view when `centred`.
  void scrollToView(const View& view, bool centred);
  // Scrolls the least that brings a rectangle of the document into sight.
  void scrollRectToVisible(Rect rect);

  bool isFlipped() const override { return true; }
  void layout() override;
  void scrollWheel(const ScrollEvent& event) override;

 private:
  void placeIndicator();

  std::shared_ptr<View> document_;
  std::shared_ptr<View> indicator_;
  double offset_ = 0;
};

}  // namespace orvane::platform
