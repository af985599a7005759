/*
 * Draws the search text, or the placeholder in a fainter colour while the text is empty.
 */
#include "OrvaneApp/GoToPanel.h"

#include "OrvaneApp/GoToTextDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

void GoToSearchField::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  GoToText shown;
  // Both cases share this font, so the size does not change with the first character typed.
  const GoToText::Font font{GoToText::Face::system, 20, GoToText::Weight::regular};
  if (text.empty()) {
    shown.append(placeholder, font, GoToText::Colour::tertiary);
  } else {
    shown.append(text, font, GoToText::Colour::label);
  }
  goToDrawText(cr, shown, bounds(), goToIsDark(*this));
}

}  // namespace orvane
