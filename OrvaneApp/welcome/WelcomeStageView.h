// The welcome window's stage: one frame of the demonstration scaled into a
// rounded rectangle on the window's background, with a faint outline. A
// view of its own, so that a tick of the demonstration redraws the stage
// alone while the rest of the window keeps what it drew.
#pragma once

#include <vector>

#include "OrvaneApp/welcome/WelcomeDemoFrame.h"
#include "platform/appkit/View.h"

typedef struct _cairo cairo_t;

namespace orvane {

class WelcomeStageView final : public platform::View {
 public:
  static constexpr double cornerRadius = 10;

  struct Content {
    WelcomeDemoFrame frame;
    WelcomeDemo::Color background;  // the window's, under the frame
    WelcomeDemo::Color outline;
    friend bool operator==(const Content&, const Content&) = default;
  };

  // A tick of the demonstration changes a picture, which a screen reader
  // does not read.
  explicit WelcomeStageView(platform::Rect frame) : View(frame) {
    setDrawsOverItsImage(true);
    setRedrawsOnlyPixels(true);
  }
  bool isFlipped() const override { return true; }

  const Content& content() const { return content_; }
  // What the next drawing shows. A frame that differs from the one shown
  // marks for drawing the part of the stage where it can paint otherwise.
  void show(Content content);

  // Of the part show() marked, only the pieces that changed; the stage
  // paints every pixel it draws itself.
  void draw(const platform::Rect& dirty) override;

 private:
  void drawPart(cairo_t* cr);

  Content content_;
  // What show() marked since the last drawing, on whole points, sharing no
  // pixel: a job's line at the top and its row at the bottom, not the
  // stage between them.
  std::vector<platform::Rect> parts_;
};

}  // namespace orvane
