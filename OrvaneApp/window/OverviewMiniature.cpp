/*
 * Draws one tile of the overview: a dark ground, a pane's picture, and a decoration of border,
 * badge and status dot. Until the first picture arrives the tile paints the decoration itself;
 * showFrame then adds a mirror view for the picture and a second view above it that takes the
 * decoration over. Setters store a value and redraw just the view that uses it. layout fits the
 * mirror to the tile from the size of the frame its layer holds.
 */
#include "OrvaneApp/window/OverviewMiniature.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "OrvaneApp/ui/PaneIconDrawing.h"
#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

namespace orvane {

namespace {

constexpr double kFrameRadius = 6;

// A view that draws what its owner says, above the owner's subviews.
class Painted final : public platform::View {
 public:
  // The callback must not be empty, as draw calls it untested.
  explicit Painted(std::function<void()> paint) : paint_(std::move(paint)) {}
  bool isFlipped() const override { return true; }
  void draw(const platform::Rect&) override { paint_(); }

 private:
  std::function<void()> paint_;
};

}  // namespace

// A pure function of the tile size. A 200 x 100 tile gives an icon of 28, an inset of 10 and a
// badge of 48 at (76, 26).
OverviewMiniature::BadgeLayout OverviewMiniature::badgeLayout(platform::Size tile) {
  BadgeLayout layout;
  const double smaller = std::min(tile.width, tile.height);
  const double m = (smaller - 24) * 0.5;
  // std::round rounds halves away from zero, as the badge wants.
  layout.icon = m >= 28 ? 28 : std::max(12.0, std::round(m));
  layout.inset = std::round(layout.icon * 0.35);
  layout.badge = layout.icon + 2 * layout.inset;
  layout.cornerRadius = layout.badge * 0.28;
  layout.origin = {std::round((tile.width - layout.badge) * 0.5), std::round((tile.height - layout.badge) * 0.5)};
  // The dot is drawn 8 points across, so this corner leaves 4 points to the badge's top and right
  // edges.
  layout.dot = {layout.badge - 12, 4};
  return layout;
}

void OverviewMiniature::show(const std::optional<OverviewPicture>& picture) {
  const uint64_t seed = picture ? picture->seed : 0;
  // The seed tells apart two states of one object: the same object with a new seed is shown again,
  // with the same seed it is ignored.
  if (picture && picture->object == shown_ && seed == shownSeed_) return;
  // Clearing a tile that shows nothing stops here, before showFrame would create the subviews.
  if (!picture && !shown_ && shownSeed_ == 0) return;
  // The same object with a new seed counts as two changes, a clear and a set.
  if (picture && picture->object == shown_) {
    contents_.reset();
    ++contentsChanges_;
  }
  contents_ = picture ? picture->object : nullptr;
  ++contentsChanges_;
  showFrame(picture ? picture->frame : nullptr);
  shown_ = contents_;
  shownSeed_ = seed;
}

void OverviewMiniature::setHighlighted(bool on) {
  // std::exchange stores the new value and returns the old one, so an unchanged value causes no
  // redraw.
  if (std::exchange(highlighted_, on) != on) redrawDecoration();
}

void OverviewMiniature::setLifted(bool on) {
  if (std::exchange(lifted_, on) != on) redrawDecoration();
}

void OverviewMiniature::setAlpha(double alpha) {
  // This alpha affects the ground, which the tile paints itself, so the decoration view need not
  // be redrawn.
  if (std::exchange(alpha_, alpha) != alpha) setNeedsDisplay();
}

void OverviewMiniature::setDecorationAlpha(double alpha) {
  if (std::exchange(decorationAlpha_, alpha) != alpha) redrawDecoration();
}

// The decoration is a view of its own above the picture once the tile
// shows one, and drawn with the tile before that.
void OverviewMiniature::redrawDecoration() {
  if (decoration_) {
    decoration_->setNeedsDisplay();
  } else {
    setNeedsDisplay();
  }
}

void OverviewMiniature::configure(const std::string& title, const std::string& workspaceTitle, bool isPreview,
                                  const WorkspaceSidebarStatus& status, const PaneIcon& icon) {
  aspectFill_ = isPreview;
  icon_ = icon;
  switch (status.urgency()) {
    case StatusUrgency::needsYou: dot_ = DotColor::orange; break;
    case StatusUrgency::failed: dot_ = DotColor::red; break;
    case StatusUrgency::done: dot_ = DotColor::green; break;
    // Clears a dot left by an earlier status when the tile is configured again.
    default: dot_.reset(); break;
  }
  label_ = title + ", " + workspaceTitle;
  if (const std::string text = status.text(); !text.empty()) label_ += ", " + text;
  setNeedsLayout();
}

void OverviewMiniature::showFrame(iosurface::Frame* frame) {
  // Created once, at the first call, even when the frame is null. The mirror is added first so
  // that the decoration lies above it.
  if (!mirror_) {
    mirror_ = std::make_shared<platform::View>();
    mirror_->setLayer(std::make_shared<platform::Layer>());
    addSubview(mirror_);
    decoration_ = std::make_shared<Painted>([this] { drawDecoration(); });
    addSubview(decoration_);
  }
  mirror_->layer()->setContents(frame);
  // The new frame may have another size, and the mirror's rectangle depends on it.
  setNeedsLayout();
}

// The frame keeps its aspect inside the tile, as the canvas drew it.
void OverviewMiniature::layout() {
  ++layouts_;
  const platform::Rect b = bounds();
  if (decoration_) decoration_->setFrame(b);
  iosurface::Frame* frame = mirror_ ? mirror_->layer()->contents() : nullptr;
  if (frame == nullptr) {
    // Without a frame the mirror shrinks to nothing, but the decoration view has already been
    // given the tile's bounds.
    if (mirror_) mirror_->setFrame({});
    return;
  }
  const double width = iosurface::frame_width(frame);
  const double height = iosurface::frame_height(frame);
  if (width <= 0 || height <= 0) return;
  // Previews cover the tile and may overhang it; other panes fit inside. An 800 x 400 frame in a
  // 200 x 200 tile is drawn 400 x 200 from x = -100 when filling, and 200 x 100 from y = 50 when
  // fitting.
  const double scale = aspectFill_ ? std::max(b.size.width / width, b.size.height / height)
                                   : std::min(b.size.width / width, b.size.height / height);
  const platform::Size size{width * scale, height * scale};
  mirror_->setFrame(
      {{b.minX() + (b.size.width - size.width) / 2, b.minY() + (b.size.height - size.height) / 2}, size});
  // The layer's frame is in the mirror's own coordinates, so its origin is zero.
  mirror_->layer()->frame = {{}, size};
}

void OverviewMiniature::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  sidebarFillRoundedRect(cr, bounds(), kFrameRadius, SidebarColor::rgba(0, 0, 0, 0.6 * alpha_),
                         sidebarDrawsDark(*this));
  // Once the decoration has its own view, painting it here too would double its translucent parts.
  if (!decoration_) drawDecoration();
}

void OverviewMiniature::drawDecoration() {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const bool dark = sidebarDrawsDark(*this);
  const platform::Rect b = bounds();
  if (const double border = borderWidth(); border > 0) {
    const SidebarColor color =
        highlighted_ ? SidebarColor::controlAccent() : SidebarColor::labelColor().withAlphaComponent(0.15);
    sidebarStrokeRoundedRect(cr, b, kFrameRadius, border, color, dark);
  }
  if (lifted_) {
    const double dash[] = {5, 3};
    cairo_set_dash(cr, dash, 2, 0);
    sidebarStrokeRoundedRect(cr, b, kFrameRadius, 2, SidebarColor::controlAccent(), dark);
    // Turns dashing off again, since the dash pattern is state of the shared context and would
    // affect later strokes.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  const BadgeLayout badge = badgeLayout(b.size);
  const platform::Rect square{{b.minX() + badge.origin.x, b.minY() + badge.origin.y},
                              {badge.badge, badge.badge}};
  sidebarFillRoundedRect(cr, square, badge.cornerRadius, SidebarColor::rgba(0, 0, 0, 0.6 * decorationAlpha_),
                         dark);
  // The icon's dark image, a tinted symbol in its brand colour or in white.
  if (const PaneIcon::Image& image = icon_.image(true)) {
    const PaneIcon::Colour white{1, 1, 1};
    const auto tint = PaneIcon::tint(icon_, true, white, std::nullopt);
    // A white symbol is softened to 0.85; other tints and untinted images keep the full decoration
    // alpha.
    const double alpha = decorationAlpha_ * (tint == white ? 0.85 : 1);
    PaneIconDrawing::draw(cr, *image,
                          {{square.minX() + badge.inset, square.minY() + badge.inset}, {badge.icon, badge.icon}},
                          tint, alpha);
  }
  if (dot_) {
    const SidebarColor color = *dot_ == DotColor::orange ? SidebarColor::systemOrange()
                               : *dot_ == DotColor::red  ? SidebarColor::systemRed()
                                                         : SidebarColor::systemGreen();
    // Adding the radius of 4 turns the dot's corner into the centre that cairo_arc expects.
    cairo_arc(cr, square.minX() + badge.dot.x + 4, square.minY() + badge.dot.y + 4, 4, 0, 2 * M_PI);
    sidebarSetColor(cr, color, true);
    cairo_fill(cr);
  }
}

}  // namespace orvane
