// The thin bar of a terminal's reported progress in a sidebar row: a
// capsule track with a filled capsule bar, and for progress without an end
// a sweeping middle third. The sweep follows the animation policy: it runs
// only while motion is allowed and the window can be seen, fades instead
// under reduced motion, and stands still while the machine saves power.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "OrvaneApp/jobs/TerminalSessionMetadata.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "platform/appkit/View.h"
#include "platform/corevideo/AnimationFrames.h"

namespace orvane {

class SidebarProgressBar : public platform::View {
 public:
  using Progress = TerminalSessionMetadata::Progress;
  // sRGB components and alpha, 0 to 1.
  struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;
    friend bool operator==(const Color&, const Color&) = default;
  };
  static constexpr Color accentColor{0.0, 0.48, 1.0, 1};
  static constexpr Color quaternaryLabelColor{0, 0, 0, 0.1};

  // What the layers show after an update.
  struct Layers {
    std::optional<Color> trackColor;  // none: clear
    Color barColor;
    bool barHidden = true;
    platform::Rect barFrame;
    double cornerRadius = 0;
    std::map<std::string, AmbientMotion::Animation> barAnimations;  // by key: "sweep", "fade"
  };

  explicit SidebarProgressBar(platform::Rect frame = {});
  ~SidebarProgressBar() override;
  bool isFlipped() const override { return true; }

  const std::optional<Progress>& progress() const { return progress_; }
  void setProgress(std::optional<Progress> progress);
  void setFill(Color fill);
  void setTrack(Color track);
  // Called on every change of the animation policy or occlusion.
  void motionMayHaveChanged() { setNeedsDisplay(); }

  void layout() override { setNeedsDisplay(); }
  void viewDidMoveToWindow() override { setNeedsDisplay(); }
  // Paints the track and the bar as the layers show them now, the sweep
  // and the fade at their present point.
  void draw(const platform::Rect&) override;
  void updateLayer();
  const Layers& layers() const { return layers_; }
  double sweepWidth() const { return sweepWidth_; }
  // How often a sweep was made; an unchanged width never remakes it.
  int sweepsMade() const { return sweepsMade_; }

 private:
  void stopSweep();
  // Whether the window is on screen at all; none without a window.
  std::optional<bool> windowVisible() const;

  std::optional<Progress> progress_;
  Color fill_ = accentColor;
  Color track_ = quaternaryLabelColor;
  Layers layers_;
  double sweepWidth_ = 0;
  int sweepsMade_ = 0;
  // Media times the running sweep and fade began at.
  double sweepStart_ = 0;
  double fadeStart_ = 0;
  platform::AnimationFrames frames_{*this, [this] { return !layers_.barAnimations.empty(); },
                                    1.0 / AmbientMotion::frameRate.preferred};
};

}  // namespace orvane
