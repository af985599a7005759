/*
 * Lays out and paints the alias pill: configure sets the text, layout gives the label the pill's
 * full width, and draw fills the capsule behind it. showsWholeAlias reads the label's frame, so
 * its answer is that of the last layout.
 */
#include "OrvaneApp/ui/SidebarAliasPill.h"

#include <cairo.h>

#include <cmath>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {

SidebarAliasPill::SidebarAliasPill(platform::Rect frame)
    : View(frame), label_(std::make_shared<SidebarLabel>()) {
  label_->font = SidebarFont::system(10, SidebarFont::Weight::medium);
  label_->lineBreak = SidebarLabel::LineBreak::truncateMiddle;
  label_->alignment = SidebarLabel::Alignment::center;
  addSubview(label_);
}

void SidebarAliasPill::configure(const std::string& alias) {
  label_->textColor = SidebarColor::controlAccent();
  label_->setText("@" + alias);
  setNeedsDisplay();
  setNeedsLayout();
}

// An alias 40.3 wide asks for 41 + 6 + 12 = 59.
double SidebarAliasPill::idealWidth() const { return std::ceil(label_->attributedWidth()) + 6 + 12; }

double SidebarAliasPill::fittingWidth(const SidebarLabel& field) {
  return std::ceil(field.attributedWidth()) + 6;
}

void SidebarAliasPill::layout() {
  const platform::Size size = bounds().size;
  const double height = std::ceil(label_->lineHeight());
  // The label draws its text from the top of its frame, so the frame does the centring: a 13-point
  // line in a pill 18 high sits at 2.5.
  label_->setFrame({{0, (size.height - height) / 2}, {size.width, height}});
}

void SidebarAliasPill::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  const platform::Rect b = bounds();
  if (cr == nullptr || b.isEmpty()) return;
  sidebarFillRoundedRect(cr, b, cornerRadius, background(), sidebarDrawsDark(*this));
}

}  // namespace orvane
