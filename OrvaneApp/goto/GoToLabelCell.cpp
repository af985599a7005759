/*
 * Composes the styled text of section headers and notes, and draws whichever one `label` holds.
 * The text sits at the bottom of the cell, so a taller cell gains its space above the text.
 */
#include "OrvaneApp/goto/GoToLabelCell.h"

#include <algorithm>
#include <cctype>

#include "OrvaneApp/ui/GoToTextDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

GoToText GoToLabelCell::headerText(const std::string& title, const std::string& detail) {
  // `toupper` works byte by byte and needs a non-negative value, hence the `unsigned char`
  // parameter.
  std::string upper = title;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  GoToText text;
  text.append(std::move(upper), {GoToText::Face::system, 10, GoToText::Weight::semibold},
              GoToText::Colour::tertiary, 0.6);
  if (!detail.empty()) {
    text.append("  " + detail, {GoToText::Face::monospacedDigits, 10.5, GoToText::Weight::regular},
                GoToText::Colour::tertiary);
  }
  return text;
}

GoToText GoToLabelCell::noteText(const std::string& note) {
  GoToText text;
  text.append(note, {GoToText::Face::system, 11, GoToText::Weight::regular}, GoToText::Colour::tertiary);
  return text;
}

void GoToLabelCell::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const platform::Rect b = bounds();
  // The y position follows from the measured height: text 12 points high in a 24-point cell starts
  // at 24 - 3 - 12 = 9.
  const double height = goToMeasure(label).height;
  goToDrawText(cr, label,
               {{kLeading, b.size.height - kBottom - height}, {b.size.width - kLeading - kTrailing, height}},
               goToIsDark(*this));
}
}  // namespace orvane
