// Alerts on a real display: the end of one is announced once its dialog
// has gone, so that what waited for the screen to be free of questions
// can come.
#include "platform/appkit/Alert.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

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

}  // namespace
}  // namespace orvane::platform
