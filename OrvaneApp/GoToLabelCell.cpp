/*
 * Builds the styled text for section headers, in capitals with an optional detail, and for notes.
 */
#include "OrvaneApp/GoToLabelCell.h"

#include <algorithm>
#include <cctype>

namespace orvane {

GoToText GoToLabelCell::headerText(const std::string& title, const std::string& detail) {
  std::string upper = title;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  GoToText text;
  text.append(std::move(upper), {GoToText::Face::system, 10, GoToText::Weight::semibold},
              GoToText::Colour::tertiary, 0.6);
  if (!detail.empty()) {
    // The two blanks belong to the detail, so a header without one has no trailing space.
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

}  // namespace orvane
