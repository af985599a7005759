// The demonstration's terminal window as the values of one frame: which
// columns the canvas holds on each slide, how far it is panned, how new
// columns fade in, the navigator's viewport and labels, the rail's carets,
// and what each column shows. Lengths are stage points.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

struct WelcomeCanvasScene {
  struct Column {
    std::string title;
    double width = 0;
    friend bool operator==(const Column&, const Column&) = default;
  };

  // `cellWidth` is the width of one terminal cell (the fitted SQL column).
  static std::vector<Column> columns(const WelcomeDemo& demo, double cellWidth);
  static double pan(const WelcomeDemo& demo, double cellWidth);
  static double columnOpacity(const WelcomeDemo& demo, size_t index);
  static size_t activeColumn(const WelcomeDemo& demo, size_t count);

  // The track ends a gap short of the close button.
  static constexpr double trackWidth = WelcomeDemo::stage.width - WelcomeDemo::Metrics::trackX -
                                       2 * WelcomeDemo::Metrics::gap - WelcomeDemo::Metrics::closeSize;  // 809
  struct Label {
    double left = 0, right = 0;  // in the track
    std::string title;
    bool active = false;
    bool dot = false;
    bool divider = false;
    double opacity = 1;
    friend bool operator==(const Label&, const Label&) = default;
  };
  struct Navigator {
    double scale = 1;
    double viewportX = 0, viewportWidth = 0;
    std::vector<Label> labels;
    friend bool operator==(const Navigator&, const Navigator&) = default;
  };
  static Navigator navigator(const WelcomeDemo& demo, const std::vector<Column>& columns, double pan);

  struct Caret {
    bool active = false;
    friend bool operator==(const Caret&, const Caret&) = default;
  };
  // The workspace carets of the rail: a second one only on the overview slide.
  static std::vector<Caret> carets(const WelcomeDemo& demo);

  enum class Content { sample, sql, linked, agent, build, ssh };
  struct ColumnContent {
    Content kind = Content::sample;
    size_t sample = 0;  // the sample terminal's index
    bool building = false;
    friend bool operator==(const ColumnContent&, const ColumnContent&) = default;
  };
  static ColumnContent columnContent(const WelcomeDemo& demo, size_t index);
};

}  // namespace orvane
