/*
 * Copies a slide's text and replaces each selector in braces with what the caller's function
 * returns for it.
 */
#include "OrvaneApp/welcome/WelcomeSlide.h"

namespace orvane::welcome {

std::string detailText(WelcomeSlide slide, const ChordText& chord) {
  const std::string_view detail = info(slide).detail;
  std::string out;
  size_t at = 0;
  while (at < detail.size()) {
    const size_t open = detail.find('{', at);
    const size_t close = open == std::string_view::npos ? open : detail.find('}', open);
    // Also covers a brace that is never closed: the rest, brace included, is then copied unchanged
    // below.
    if (close == std::string_view::npos) break;
    out.append(detail, at, open - at);
    out += chord(detail.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  out.append(detail.substr(std::min(at, detail.size())));
  return out;
}

}  // namespace orvane::welcome
