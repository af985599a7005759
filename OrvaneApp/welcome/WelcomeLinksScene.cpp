/*
 * Turns the demonstration's time into one frame of the links slide. The time picks a 7-second
 * cycle and the cycle picks a name; hover, pointer and preview are all timed from that cycle's
 * start.
 */
#include "OrvaneApp/welcome/WelcomeLinksScene.h"

#include <algorithm>
#include <cmath>

namespace orvane {

WelcomeLinksScene::Frame WelcomeLinksScene::frame(const WelcomeDemo& demo) {
  using Metrics = WelcomeDemo::Metrics;
  Frame f;
  const double t = demo.time();
  const int cycle = static_cast<int>(std::floor(t / 7));
  // From 21 s on the last name stays current and its start stays 14: at 22 s u is 8, when hover
  // and preview are both over.
  f.index = std::min(cycle, 2);
  const double v = 7.0 * f.index;
  const double u = t - v;
  const bool hovered = u >= 0.7 && u < 2.5;
  const std::string_view name = linkNames[f.index];

  f.prompt = WelcomeDemo::promptText("files", "ls --hyperlink -1F");
  for (size_t i = 0; i < linkNames.size(); ++i) {
    f.names.push_back({std::string(linkNames[i]), hovered && static_cast<int>(i) == f.index});
  }
  if (hovered) f.pathLabel = "~/Projects/files/" + std::string(name);

  const platform::Point at{
      Metrics::area.minX() + Metrics::padding.width + cellWidth * static_cast<double>(name.size()) * 0.6,
      Metrics::area.minY() + Metrics::padding.height + (lineHeight + Metrics::lineSpacing) * (f.index + 1) +
          lineHeight * 0.5};
  f.pointer = WelcomeDemo::pointer(at, 0, true);
  f.pointerOpacity = demo.progress(v + 0.4, v + 0.7) * (1 - demo.progress(v + 2.2, v + 2.5));

  // Begins before the hover ends at 2.5, so the preview is complete just as the path label goes.
  const double appear = demo.progress(v + 2.0, v + 2.5);
  f.previewScale = 0.95 + 0.05 * appear;
  f.previewOpacity = appear * (1 - demo.progress(v + 6.0, v + 6.6));
  std::string_view title = name;
  while (!title.empty() && title.front() == '/') title.remove_prefix(1);
  while (!title.empty() && title.back() == '/') title.remove_suffix(1);
  f.previewTitle = std::string(title);
  f.openLabel = std::string(openLabels[f.index]);
  f.preview = cycle == 0 ? Preview::image : cycle == 1 ? Preview::folder : Preview::text;
  return f;
}

}  // namespace orvane
