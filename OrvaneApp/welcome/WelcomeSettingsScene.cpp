/*
 * Works out the settings slide's whole frame from the demo's time alone, so any moment can be
 * drawn without the ones before it.
 */
#include "OrvaneApp/welcome/WelcomeSettingsScene.h"

#include <cmath>

namespace orvane {

WelcomeSettingsScene::Frame WelcomeSettingsScene::frame(const WelcomeDemo& demo) {
  const double t = demo.time();
  Frame f;
  f.searching = t >= 8.3 && t < 15.4;
  f.selectedPage = t >= 4.3 ? 1 : 0;
  f.page = f.searching ? Page::search : t < 4.3 ? Page::themes : Page::textAndCursor;
  if (f.searching) {
    // Rounds down, so a letter shows only once complete: halfway, at 9.1, 2.5 letters give "no".
    const auto typed = static_cast<size_t>(std::floor(demo.progress(8.6, 9.6) * 5));
    f.searchText = std::string_view("notif").substr(0, typed);
    f.shownResults = std::min<size_t>(static_cast<size_t>(std::floor(demo.progress(9.2, 9.8) * 7 + 0.5)), 7);
  }
  f.selectedTheme = t >= 1.7 ? 1 : 0;
  f.cursorStyle = t >= 6.5 ? 1 : 0;

  const double p0 = demo.progress(0.4, 1.3), p1 = demo.progress(3.2, 4.1), p2 = demo.progress(5.4, 6.3),
               p3 = demo.progress(7.4, 8.3);
  // Each leg blends from where the last one ended. A leg at 0 changes nothing and at 1 lands on
  // its target, so the legs must stay in time order.
  double x = 820 + p0 * (371 - 820), y = 480 + p0 * (356 - 480);
  x += p1 * (90 - x);
  y += p1 * (171.5 - y);
  x += p2 * (293 - x);
  y += p2 * (343 - y);
  x += p3 * (100 - x);
  y += p3 * (95 - y);
  // The first three presses start 0.1 seconds before the change they cause, such as 1.6 for the
  // theme at 1.7.
  const double press = demo.press(1.6) + demo.press(4.2) + demo.press(6.4) + demo.press(8.3);
  f.pointer = WelcomeDemo::pointer({x, y}, press, false);
  f.pointerOpacity = demo.progress(0.1, 0.4) * (1 - demo.progress(9, 9.4));
  return f;
}

}  // namespace orvane
