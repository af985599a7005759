// Alerts on a real display: the end of one is announced once its dialog
// has gone, so that what waited for the screen to be free of questions
// can come.
#include "platform/appkit/Alert.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"

namespace orvane::platform {
namespace {

TEST(AlertDisplay, ItsEndIsAnnouncedOnceTheDialogHasGone) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 300, 200));
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(window.backend()->widget()); }));
  size_t ended = 0;
  size_t shownWhenAnnounced = 1;
  const auto observing = Alert::observeEnded([&] {
    ++ended;
    shownWhenAnnounced = Alert::shownCount();
  });

  Alert question;
  question.messageText = "Replace clipboard contents?";
  question.buttons = {"Allow", "Cancel"};
  bool answered = false;
  const auto end = question.beginSheet(window, [&](size_t, const Alert&) { answered = true; });
  ASSERT_EQ(Alert::shownCount(), 1u);
  EXPECT_EQ(ended, 0u) << "not while it shows";
  // Ended by the program, unanswered.
  end();
  ASSERT_TRUE(displayTestRunUntil([&] { return ended == 1; })) << "the end was never announced";
  EXPECT_EQ(shownWhenAnnounced, 0u);
  EXPECT_FALSE(answered);
}

// However its window goes, a sheet over it answers once, as Escape would,
// and only then is its end announced.
TEST(AlertDisplay, ASheetAnswersDeclinedWhenItsWindowGoes) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "window destroyed" : "window closed");
    auto window = std::make_unique<Window>(makeRect(0, 0, 300, 200));
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(window->backend()->widget()); }));
    std::vector<size_t> answers;
    std::optional<bool> answeredBeforeEnd;
    const auto observing = Alert::observeEnded([&] { answeredBeforeEnd = !answers.empty(); });
    Alert question;
    question.messageText = "Paste 3 lines?";
    question.buttons = {"Paste", "Keep", "Cancel"};
    question.escapeButton = 1;
    const auto end = question.beginSheet(*window, [&](size_t button, const Alert&) { answers.push_back(button); });
    ASSERT_EQ(Alert::shownCount(), 1u);
    if (destroyed) {
      window.reset();
    } else {
      window->close();
    }
    ASSERT_TRUE(displayTestRunUntil([&] { return answeredBeforeEnd.has_value(); })) << "the end was never announced";
    EXPECT_TRUE(*answeredBeforeEnd);
    EXPECT_EQ(Alert::shownCount(), 0u);
    // Ending it from the program's side afterwards changes nothing.
    end();
    EXPECT_EQ(answers, std::vector<size_t>{1});
  }
}

}  // namespace
}  // namespace orvane::platform
