// The notifications slide's scene as the values of one frame: a long job
// climbs, the pointer opens the activity list from the rail, the job
// blocks on a question at 6 s and a banner slides in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/welcome/WelcomeDemo.h"

namespace orvane {

struct WelcomeNotificationScene {
  struct ActivityRow {
    std::string program;
    std::string symbol;
    WelcomeDemo::Color color;
    std::string title;
    std::string state;
    WelcomeDemo::Color stateColor;
    std::string age;
    WelcomeDemo::Color ringColor;
    double fill = 0;
    bool waiting = false;
    double ringOpacity = 1;
    std::string detail;
    std::string place;
    std::optional<double> progress;  // none: no progress bar
    WelcomeDemo::Color progressColor;
    friend bool operator==(const ActivityRow&, const ActivityRow&) = default;
  };

  struct Frame {
    bool attention = false;
    double amount = 0;  // the job's, as its percentage says
    int percentage = 0;
    std::vector<std::string> terminalLines;  // the prompt line first
    bool questionCursor = false;
    std::optional<WelcomeDemo::Color> railAccent;  // caret and count colour
    double listAppearance = 0;                     // the list's opacity
    double listScale = 0.97;                       // about its bottom-leading corner
    std::vector<ActivityRow> rows;
    WelcomeDemo::PointerPlacement pointer;
    double pointerOpacity = 1;
    platform::Point bannerOrigin;
    double bannerOpacity = 0;
    friend bool operator==(const Frame&, const Frame&) = default;
  };

  static Frame frame(const WelcomeDemo& demo);
};

}  // namespace orvane
