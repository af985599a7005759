// The window chrome behind a canvas's columns in a translucent window:
// material pieces everywhere except in the panes' rectangles (the holes),
// or only the bands above and below the terminal area while the chrome
// itself is translucent, with corner pieces that round every hole. It
// rebuilds only when one of its inputs changed and never takes the
// pointer.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/canvas/NavigationMaterialView.h"
#include "platform/appkit/View.h"

namespace orvane {

// The rectangles that cover `rect` minus the holes, without overlapping:
// horizontal bands cut at the holes' top and bottom edges, each split into
// the spans no hole covers, a span that goes on unchanged from the band
// above growing that band's rectangle. In the order the rectangles open:
// by their first band (smaller y first), then by x. Holes may overlap and
// reach outside `rect`. Pure: any thread may call it.
std::vector<platform::Rect> canvasRectComplement(platform::Rect rect,
                                                 const std::vector<platform::Rect>& holes);

class ChromeFilletView : public platform::View {
 public:
  enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
  static constexpr std::array<Corner, 4> kCorners{Corner::topLeft, Corner::topRight, Corner::bottomLeft,
                                                  Corner::bottomRight};

  // The r by r square at that corner of a rectangle in flipped
  // coordinates.
  static platform::Rect cornerFrame(Corner corner, platform::Rect in, double radius);
  // The centre of the quarter circle in the fillet's own square, y upward.
  static platform::Point arcCenter(Corner corner, double radius);
  // The corner shape: two edges from P1 through the named corner P2 to
  // P3, then the quarter arc back to P1 (angles in degrees).
  struct Shape {
    platform::Point p1, p2, p3, centre;
    double startAngle, endAngle;
    bool clockwise;
  };
  static Shape shape(Corner corner, double radius);

  using platform::View::View;
  platform::View* hitTest(platform::Point) override { return nullptr; }
  bool mouseDownCanMoveWindow() const { return false; }
  void set(Corner corner, double radius, const CanvasChrome& chrome);
  // Paints the chrome in the corner shape, as the pieces paint it.
  void draw(const platform::Rect& dirtyRect) override;

  Corner corner() const { return corner_; }
  bool materialHidden() const { return materialHidden_; }
  bool blendsBehindWindow() const { return behindWindow_; }
  // The chrome colour at the chrome's opacity; none hides the fill.
  const std::optional<CanvasColor>& fillColor() const { return fillColor_; }

 private:
  Corner corner_ = Corner::topLeft;
  double radius_ = 0;
  bool materialHidden_ = false;
  bool behindWindow_ = false;
  std::optional<CanvasColor> fillColor_;
  CanvasChrome chrome_;
};

class CanvasChromeBackdrop : public platform::View {
 public:
  struct OuterBands {
    double top;
    double bottom;
    friend bool operator==(const OuterBands&, const OuterBands&) = default;
  };

  using platform::View::View;
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }
  bool mouseDownCanMoveWindow() const { return false; }

  void update(std::vector<platform::Rect> holes, double radius, std::optional<OuterBands> outerOnly,
              const CanvasChrome& chrome);

  const std::vector<platform::Rect>& holes() const { return holes_; }
  const std::vector<std::shared_ptr<NavigationMaterialView>>& pieces() const { return pieces_; }
  const std::vector<std::shared_ptr<ChromeFilletView>>& fillets() const { return fillets_; }
  int rebuilds() const { return rebuilds_; }

 private:
  struct Layout {
    std::vector<platform::Rect> holes;
    double radius;
    std::optional<OuterBands> bands;
    platform::Rect bounds;
    CanvasChrome chrome;
    friend bool operator==(const Layout&, const Layout&) = default;
  };

  std::vector<std::shared_ptr<NavigationMaterialView>> pieces_;
  std::vector<std::shared_ptr<ChromeFilletView>> fillets_;
  std::vector<platform::Rect> holes_;
  std::optional<Layout> laidOut_;
  int rebuilds_ = 0;
};

}  // namespace orvane
