// One frame of the welcome demonstration as every value its drawing reads:
// the shown slide's layers and, for each scene it shows, that scene's
// values at the moment. The drawing paints a frame from these alone, so two
// moments whose frames compare equal paint the same pixels, and a tick that
// brings an equal frame can draw nothing.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "OrvaneApp/welcome/WelcomeCanvasScene.h"
#include "OrvaneApp/welcome/WelcomeDemo.h"
#include "OrvaneApp/welcome/WelcomeHelpScene.h"
#include "OrvaneApp/welcome/WelcomeLinksScene.h"
#include "OrvaneApp/welcome/WelcomeNotificationScene.h"
#include "OrvaneApp/welcome/WelcomeOverviewScene.h"
#include "OrvaneApp/welcome/WelcomeSettingsScene.h"
#include "OrvaneApp/welcome/WelcomeSshScene.h"
#include "OrvaneApp/welcome/WelcomeTerminalsScene.h"

namespace orvane {

struct WelcomeDemoFrame {
  // The title bar's navigator and the workspace rail's carets.
  struct Chrome {
    WelcomeCanvasScene::Navigator navigator;
    std::vector<WelcomeCanvasScene::Caret> carets;
    friend bool operator==(const Chrome&, const Chrome&) = default;
  };
  struct Column {
    WelcomeCanvasScene::Column column;
    double opacity = 1;
    WelcomeCanvasScene::ColumnContent content;
    std::vector<WelcomeTerminalsScene::Line> lines;  // an agent's or a build's
    double borderOpacity = 0;                        // the build's, while the agent reads it
    friend bool operator==(const Column&, const Column&) = default;
  };
  // The overview's zoomed-out grid and its pointer, in place of the columns.
  struct Overview {
    WelcomeOverviewScene::Motion motion;
    WelcomeOverviewScene::Cursor cursor;
    friend bool operator==(const Overview&, const Overview&) = default;
  };
  struct TerminalWindow {
    Chrome chrome;
    std::vector<Column> columns;
    double pan = 0;
    std::optional<Overview> overview;
    friend bool operator==(const TerminalWindow&, const TerminalWindow&) = default;
  };
  struct Notifications {
    Chrome chrome;
    WelcomeNotificationScene::Frame scene;
    friend bool operator==(const Notifications&, const Notifications&) = default;
  };
  struct Help {
    WelcomeHelpScene::Frame scene;
    std::array<double, WelcomeHelpScene::topics.size()> topicOpacity{};
    std::array<double, WelcomeHelpScene::remoteTopics.size()> remoteTopicOpacity{};
    friend bool operator==(const Help&, const Help&) = default;
  };

  std::vector<WelcomeDemo::Layer> layers;
  bool darkBackground = true;
  std::optional<TerminalWindow> window;  // also under the help slide's windows
  std::optional<WelcomeOverviewScene::Keycap> keycap;
  std::optional<WelcomeLinksScene::Frame> links;
  std::optional<WelcomeSshScene::Frame> ssh;
  std::optional<Notifications> notifications;
  std::optional<WelcomeSettingsScene::Frame> settings;
  std::optional<Help> help;

  // `cellWidth` is one cell of the monospaced font the drawing uses.
  static WelcomeDemoFrame of(const WelcomeDemo& demo, double cellWidth);
  friend bool operator==(const WelcomeDemoFrame&, const WelcomeDemoFrame&) = default;
};

}  // namespace orvane
