#include "OrvaneApp/welcome/WelcomeCanvasScene.h"

#include <algorithm>

#include "OrvaneApp/welcome/WelcomeDemoSamples.h"
#include "OrvaneApp/welcome/WelcomeOverviewScene.h"
#include "OrvaneApp/welcome/WelcomeSshScene.h"
#include "OrvaneApp/welcome/WelcomeTerminalsScene.h"

namespace orvane {

namespace {

using Metrics = WelcomeDemo::Metrics;
constexpr double W = Metrics::area.size.width;
constexpr double kExtendWidth = 440;
constexpr double kExtendAdded[] = {1.2, 4.3, 7.4};

}  // namespace

std::vector<WelcomeCanvasScene::Column> WelcomeCanvasScene::columns(const WelcomeDemo& demo, double cellWidth) {
  const double t = demo.time();
  std::vector<Column> out;
  switch (demo.slide) {
    case WelcomeSlide::extend: {
      const auto added = std::count_if(std::begin(kExtendAdded), std::end(kExtendAdded), [t](double at) { return t >= at; });
      for (size_t i = 0; i <= static_cast<size_t>(added); ++i)
        out.push_back({std::string(WelcomeDemoSamples::projectTitles[i]), kExtendWidth});
      break;
    }
    case WelcomeSlide::overview:
      if (WelcomeOverviewScene::inResearch(demo)) {
        for (auto title : WelcomeDemoSamples::researchTitles) out.push_back({std::string(title), W});
      } else {
        for (auto title : WelcomeDemoSamples::projectTitles) out.push_back({std::string(title), W});
      }
      break;
    case WelcomeSlide::fitText: {
      const double fitted = WelcomeTerminalsScene::sqlFittedWidth(cellWidth);
      out.push_back({"psql analytics", W + (fitted - W) * demo.progress(3.2, 4.5) * (1 - demo.progress(14, 15.5))});
      break;
    }
    case WelcomeSlide::links:
      out.push_back({"~/Projects/files", W});
      break;
    case WelcomeSlide::agents: {
      const double half = (W - Metrics::gap) / 2;
      out.push_back({"claude", half});
      out.push_back({t >= 1 && t < 11 ? "cargo build" : "~/Projects/demo", half});
      break;
    }
    case WelcomeSlide::ssh:
      out.push_back({WelcomeSshScene::frame(demo).columnTitle, W});
      break;
    default:
      out.push_back({"~/Projects/orvane", W});
      break;
  }
  return out;
}

double WelcomeCanvasScene::pan(const WelcomeDemo& demo, double cellWidth) {
  switch (demo.slide) {
    case WelcomeSlide::extend:
      return ((2 * Metrics::gap + 3 * kExtendWidth - W) * demo.progress(5.1, 6.5) +
              (Metrics::gap + kExtendWidth) * demo.progress(8.2, 9.6)) *
             (1 - demo.progress(12.5, 14.5));
    case WelcomeSlide::overview:
      return WelcomeOverviewScene::inResearch(demo) ? W + Metrics::gap : 0;
    case WelcomeSlide::fitText:
      return (columns(demo, cellWidth).front().width - W) * (demo.progress(6, 8.2) - demo.progress(10.2, 12.4));
    default:
      return 0;
  }
}

double WelcomeCanvasScene::columnOpacity(const WelcomeDemo& demo, size_t index) {
  if (demo.slide != WelcomeSlide::extend || index == 0 || index > std::size(kExtendAdded)) return 1;
  const double at = kExtendAdded[index - 1];
  return demo.progress(at, at + 0.4);
}

size_t WelcomeCanvasScene::activeColumn(const WelcomeDemo& demo, size_t count) {
  if (demo.slide == WelcomeSlide::extend) return count == 0 ? 0 : count - 1;
  if (demo.slide == WelcomeSlide::overview && WelcomeOverviewScene::inResearch(demo)) return 1;
  return 0;
}

WelcomeCanvasScene::Navigator WelcomeCanvasScene::navigator(const WelcomeDemo& demo, const std::vector<Column>& columns,
                                                            double pan) {
  Navigator nav;
  const double T = trackWidth;
  double length = 0;
  for (const Column& c : columns) length += c.width;
  if (!columns.empty()) length += Metrics::gap * static_cast<double>(columns.size() - 1);
  nav.scale = T / std::max(length, 1.0);
  nav.viewportWidth = std::min(nav.scale * W, T);
  nav.viewportX = nav.scale * pan;
  const size_t active = activeColumn(demo, columns.size());
  double start = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    Label label;
    label.left = i == 0 ? 0 : nav.scale * (start - Metrics::gap / 2);
    label.right = i + 1 == columns.size() ? T : nav.scale * (start + columns[i].width + Metrics::gap / 2);
    label.title = columns[i].title;
    label.active = i == active;
    label.dot = label.active && columns.size() >= 2;
    label.divider = i > 0;
    label.opacity = columnOpacity(demo, i);
    nav.labels.push_back(std::move(label));
    start += columns[i].width + Metrics::gap;
  }
  return nav;
}

std::vector<WelcomeCanvasScene::Caret> WelcomeCanvasScene::carets(const WelcomeDemo& demo) {
  const bool research = WelcomeOverviewScene::inResearch(demo);
  std::vector<Caret> out{{!research}};
  if (demo.slide == WelcomeSlide::overview) out.push_back({research});
  return out;
}

WelcomeCanvasScene::ColumnContent WelcomeCanvasScene::columnContent(const WelcomeDemo& demo, size_t index) {
  switch (demo.slide) {
    case WelcomeSlide::fitText:
      return {Content::sql};
    case WelcomeSlide::links:
      return {Content::linked};
    case WelcomeSlide::agents:
      return {index == 0 ? Content::agent : Content::build};
    case WelcomeSlide::ssh:
      return {Content::ssh};
    case WelcomeSlide::help:
      return {Content::sample, 0, true};
    default: {
      const size_t k = WelcomeOverviewScene::inResearch(demo) ? 4 : 0;
      return {Content::sample, std::min<size_t>(index + k, 6), demo.slide == WelcomeSlide::extend && index == 0};
    }
  }
}

}  // namespace orvane
