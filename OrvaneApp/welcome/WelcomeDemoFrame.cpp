/*
 * Gathers the state of a demonstration at one moment into a frame by asking the scene classes for
 * their values, keeping nothing between calls. The terminal window is built apart from the slide's
 * own part, since several slides can show it. The slide then picks which optional part to fill,
 * and the others stay empty.
 */
#include "OrvaneApp/welcome/WelcomeDemoFrame.h"

#include <algorithm>

namespace orvane {

namespace {

using Scene = WelcomeCanvasScene;

WelcomeDemoFrame::Chrome chrome(const WelcomeDemo& demo, const std::vector<Scene::Column>& columns, double pan) {
  return {Scene::navigator(demo, columns, pan), Scene::carets(demo)};
}

WelcomeDemoFrame::TerminalWindow terminalWindow(const WelcomeDemo& demo, double cellWidth) {
  const std::vector<Scene::Column> columns = Scene::columns(demo, cellWidth);
  WelcomeDemoFrame::TerminalWindow window;
  // The pan is set before the chrome, whose navigator is given the same value.
  window.pan = Scene::pan(demo, cellWidth);
  window.chrome = chrome(demo, columns, window.pan);
  // A motion stands in for the columns: this returns with `columns` empty, though the chrome was
  // still made from them.
  if (const auto motion = WelcomeOverviewScene::motion(demo)) {
    window.overview = WelcomeDemoFrame::Overview{*motion, WelcomeOverviewScene::cursor(demo)};
    return window;
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    WelcomeDemoFrame::Column column{columns[i], Scene::columnOpacity(demo, i), Scene::columnContent(demo, i)};
    // Other kinds of content keep no lines and a border opacity of 0.
    if (column.content.kind == Scene::Content::agent) column.lines = WelcomeTerminalsScene::agentTerminal(demo);
    if (column.content.kind == Scene::Content::build) {
      column.lines = WelcomeTerminalsScene::buildTerminal(demo);
      column.borderOpacity = WelcomeTerminalsScene::buildBorderOpacity(demo);
    }
    window.columns.push_back(std::move(column));
  }
  return window;
}

WelcomeDemoFrame::Help helpFrame(const WelcomeDemo& demo) {
  WelcomeDemoFrame::Help help{WelcomeHelpScene::frame(demo)};
  // The flag says which list `i` counts in: false for the topics, true for the remote ones.
  for (size_t i = 0; i < help.topicOpacity.size(); ++i) help.topicOpacity[i] = WelcomeHelpScene::cardOpacity(demo, false, i);
  for (size_t i = 0; i < help.remoteTopicOpacity.size(); ++i)
    help.remoteTopicOpacity[i] = WelcomeHelpScene::cardOpacity(demo, true, i);
  return help;
}

}  // namespace

WelcomeDemoFrame WelcomeDemoFrame::of(const WelcomeDemo& demo, double cellWidth) {
  WelcomeDemoFrame frame;
  frame.layers = demo.layers();
  frame.darkBackground = demo.hasDarkBackground();
  // Help gets the window even when its layers do not name it.
  const bool showsWindow = demo.slide == WelcomeSlide::help ||
                           std::ranges::find(frame.layers, WelcomeDemo::Layer::terminalWindow) != frame.layers.end();
  if (showsWindow) frame.window = terminalWindow(demo, cellWidth);
  switch (demo.slide) {
    case WelcomeSlide::overview:
      frame.keycap = WelcomeOverviewScene::keycap(demo);
      break;
    case WelcomeSlide::links:
      frame.links = WelcomeLinksScene::frame(demo);
      break;
    case WelcomeSlide::ssh:
      frame.ssh = WelcomeSshScene::frame(demo);
      break;
    case WelcomeSlide::notifications:
      // One column as wide as the whole area and a pan of 0, so this chrome does not depend on
      // `cellWidth`.
      frame.notifications = Notifications{
          chrome(demo, {{"python import.py", WelcomeDemo::Metrics::area.size.width}}, 0),
          WelcomeNotificationScene::frame(demo)};
      break;
    case WelcomeSlide::settings:
      frame.settings = WelcomeSettingsScene::frame(demo);
      break;
    case WelcomeSlide::help:
      frame.help = helpFrame(demo);
      break;
    // Nothing of their own to fill: these slides have just the values set above.
    case WelcomeSlide::extend:
    case WelcomeSlide::fitText:
    case WelcomeSlide::agents:
    case WelcomeSlide::share:
      break;
  }
  return frame;
}

}  // namespace orvane
