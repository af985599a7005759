/*
 * Drives the export window's controller without a real window. Each test edits `controls`, calls
 * the matching change handler and then moves a test clock, because the new render runs from a
 * timer and not from the edit itself. The fixture gathers what the controller sends outwards
 * (pasteboard items, error messages, the request for a destination) so that a test can check it or
 * answer it later. Windows made from one fixture share its preferences, which is how the look of
 * one reaches the next.
 */
#include "OrvaneApp/output/TerminalImageController.h"

#include <gtest/gtest.h>

#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace image_controller_test {
namespace {

const TerminalImageColor kWhite{1, 1, 1, 1};
const TerminalImageColor kBlack{0, 0, 0, 1};

// Members are initialised in declaration order, so `dir` must stay above `defaults`, which opens
// inside it. The hooks capture `this`, so a test declares its fixture first and it outlives the
// controllers.
struct Fixture {
  testing::TempDir dir;
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::open("image-window", dir.path);
  platform::TestClock clock;
  platform::Pasteboard pasteboard;
  std::vector<std::string> errors;
  std::function<void(TerminalOutputExportCoordinator::Destination)> answer;
  std::string suggested;

  TerminalImageController::Hooks hooks() {
    TerminalImageController::Hooks h;
    h.pasteboard = &pasteboard;
    h.exporter.temporaryParent = dir.path;
    h.exporter.reportError = [this](const std::string& message, platform::Window*) {
      errors.push_back(message);
    };
    // Keeps the completion instead of calling it, so the test decides when the destination is
    // answered.
    h.exporter.chooseDestination =
        [this](platform::Window*, const std::string& name,
               std::function<void(TerminalOutputExportCoordinator::Destination)> done) {
          suggested = name;
          answer = std::move(done);
          return std::function<void()>([] {});
        };
    return h;
  }
  TerminalImageSnapshot snapshot() {
    return TerminalImageSnapshot::make("hello\nworld", {"DejaVu Sans Mono", 13, false, false}, kWhite,
                                       kBlack);
  }
  // Advances the clock first and drains the loop second, so timers that came due have run before
  // the test looks. Zero milliseconds is enough for a menu change.
  void tick(std::chrono::milliseconds by) {
    clock.advance(by);
    platform::MainLoop::runUntilIdle();
  }
};

TEST(TerminalImageControllerTest, OpensWithTheRememberedLook) {
  Fixture f;
  auto window = *TerminalImageController::make(f.snapshot(), f.defaults.get(), f.hooks());
  EXPECT_TRUE(window->validPreview());
  EXPECT_EQ(window->controls.fontSize, "13.0");
  // Index 1 stands for 32 points, the padding that loading falls back on when nothing is stored.
  EXPECT_EQ(window->controls.padding, 1u);
  EXPECT_EQ(window->controls.background, kBlack) << "the terminal's colours without a remembered one";
  EXPECT_TRUE(window->dimensions().ends_with(" px"));

  window->controls.padding = 3;
  window->controls.corners = 2;
  window->optionsChanged();
  // The old preview stops counting at the change itself, before any render has run.
  EXPECT_FALSE(window->buttonsEnabled());
  EXPECT_EQ(window->errorLine(), "");
  f.tick(std::chrono::milliseconds(0));
  EXPECT_TRUE(window->validPreview());
  EXPECT_EQ(window->renderedOptions().padding, 64);

  // The first window's good render stored its look, so index 3 (64 points) and index 2 (16 points)
  // come back here.
  auto next = *TerminalImageController::make(f.snapshot(), f.defaults.get(), f.hooks());
  EXPECT_EQ(next->controls.padding, 3u);
  EXPECT_EQ(next->controls.corners, 2u);
  EXPECT_EQ(next->controls.title, "");
}

TEST(TerminalImageControllerTest, TypingWaitsASecondAndFailuresBlockExports) {
  Fixture f;
  auto window = *TerminalImageController::make(f.snapshot(), f.defaults.get(), f.hooks());
  window->controls.fontSize = "abc";
  window->controlTextDidChange();
  EXPECT_EQ(window->errorLine(), "Preview updates after typing stops.");
  EXPECT_FALSE(window->errorIsRed());
  // 900 ms is still short of the one-second wait; the next 200 ms pass it.
  f.tick(std::chrono::milliseconds(900));
  EXPECT_EQ(window->errorLine(), "Preview updates after typing stops.");
  f.tick(std::chrono::milliseconds(200));
  EXPECT_EQ(window->errorLine(), "Enter a font size between 6 and 72 points.");
  EXPECT_TRUE(window->errorIsRed());
  EXPECT_FALSE(window->shownBitmap());
  // png() hands the failure to its caller, while copyImage() sends the same message to the error
  // hook and leaves the pasteboard alone.
  EXPECT_EQ(window->png().error().message, "Update the preview successfully before exporting.");
  window->copyImage();
  EXPECT_EQ(f.errors, (std::vector<std::string>{"Update the preview successfully before exporting."}));
  EXPECT_TRUE(f.pasteboard.items().empty());

  // "100" is a number but out of range, so it gets a different message from "abc".
  window->controls.fontSize = "100";
  window->controlTextDidChange();
  f.tick(std::chrono::milliseconds(1000));
  EXPECT_EQ(window->errorLine(), "Choose a font size between 6 and 72 points.");

  window->controls.fontSize = "20";
  window->controlTextDidChange();
  // No tick comes after the edit, so the render is still pending when the window closes. The
  // stored size of 20 shows that it ran and succeeded.
  window->windowWillClose();
  EXPECT_TRUE(window->validPreview()) << "closing renders the last edit";
  EXPECT_EQ(*TerminalImagePreferences::load(f.defaults.get()).fontSize, 20);
}

TEST(TerminalImageControllerTest, CopiesAndSavesPNG) {
  Fixture f;
  auto window = *TerminalImageController::make(f.snapshot(), f.defaults.get(), f.hooks());
  window->copyImage();
  EXPECT_EQ(f.pasteboard.types(), (std::vector<std::string>{"image/png"}));
  auto bytes = *window->png();
  EXPECT_EQ(f.pasteboard.data("image/png"), bytes);
  window->saveImage();
  EXPECT_TRUE(f.suggested.starts_with("Terminal-Output-"));
  EXPECT_TRUE(f.suggested.ends_with(".png"));
  f.answer(f.dir.path / "image.png");
  // The window closes after the answer but before the loop is drained, so a close that dropped the
  // export would leave no file to read.
  window->windowWillClose();
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(testing::readFile(f.dir.path / "image.png"), bytes) << "closing waits for the write";
}

TEST(TerminalImageControllerTest, AFifthWindowIsRefused) {
  Fixture f;
  auto coordinator = std::make_shared<TerminalImageCoordinator>(f.defaults.get());
  // The returned pointers are dropped at once, yet the four windows still count towards the limit.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(coordinator->show(f.snapshot(), f.hooks()));
  auto refused = coordinator->show(f.snapshot(), f.hooks());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Close an image preview before opening another.");
  coordinator->cleanup();
  EXPECT_TRUE(coordinator->canShow());
}

}  // namespace
}  // namespace image_controller_test
}  // namespace orvane
