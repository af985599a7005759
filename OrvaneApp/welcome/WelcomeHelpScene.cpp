/*
 * Works out the help scene from the demo's time alone, with no state kept between calls, so
 * moments can be asked for in any order.
 */
#include "OrvaneApp/welcome/WelcomeHelpScene.h"

#include <cmath>

namespace orvane {

WelcomeHelpScene::Frame WelcomeHelpScene::frame(const WelcomeDemo& demo) {
  const double t = demo.time();
  Frame f;
  f.menuOpacity = 1 - demo.progress(2.0, 2.3);
  f.menuBarOpacity = 1 - demo.progress(2.4, 2.9);
  f.helpItemHighlighted = t >= 1.0 && t < 2.0;
  // The fade in times the fade out: w is 1 from 2.6 to 14.2.
  const double w = demo.progress(2.1, 2.6) * (1 - demo.progress(14.2, 14.8));
  f.windowOpacity = w;
  f.windowScale = 0.97 + 0.03 * w;
  f.showResults = t >= 7.6;
  f.resultCount = static_cast<size_t>(std::floor(3 * demo.progress(9.0, 9.6) + 0.5));
  f.firstResultHighlighted = t >= 11.0;
  // Rounded down, so a letter appears only once fully reached.
  const auto typed = static_cast<size_t>(std::floor(5 * demo.progress(7.8, 8.8)));
  f.query = std::string_view("agent").substr(0, typed);
  f.focusRing = f.showResults ? 0.9 : 0;
  return f;
}

// Each card starts 0.2 after the one before: remote card 2 fades in from 4.0 to 4.4.
double WelcomeHelpScene::cardOpacity(const WelcomeDemo& demo, bool remote, size_t i) {
  const double s = remote ? 3.6 : 2.6;
  const double offset = 0.2 * static_cast<double>(i);
  return demo.progress(s + offset, s + 0.4 + offset);
}

double WelcomeHelpScene::menuX(const std::array<double, 7>& titleWidths) {
  double x = 54;
  for (double width : titleWidths) x += width + 20;
  return x - 4;
}

}  // namespace orvane
