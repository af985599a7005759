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
#include "platform/dispatch/DispatchQueue.h"
// Xlib's macros last.
#include "platform/appkit/display_test/display_test_window.h"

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

// A question that waits in runModal and goes with its window answers as
// its close button would: the Escape button, or none (the button count)
// when no key answers it.
TEST(AlertDisplay, AWaitingQuestionAnswersUnansweredWhenItsWindowGoes) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  for (const bool keys : {true, false}) {
    SCOPED_TRACE(keys ? "keys answer" : "only a click answers");
    Window window(makeRect(0, 0, 300, 200));
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(window.backend()->widget()); }));
    Alert question;
    question.messageText = "Allow the program to read the screen?";
    question.buttons = {"Allow", "Deny", "Later"};
    question.escapeButton = 1;
    question.keyEquivalents = keys;
    DispatchQueue::main().async([&] { window.close(); });
    EXPECT_EQ(question.runModal(&window), keys ? 1u : 3u);
  }
}

// The desktop's close of a window under a sheet is not lost beneath the
// sheet: the sheet answers as Escape would, and the window is asked to
// close.
TEST(AlertDisplay, TheDesktopsCloseOfAWindowUnderASheetEndsTheSheetAndReachesTheWindow) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  struct ClosingWindow : Window {
    using Window::Window;
    bool windowShouldClose() override {
      ++asked;
      return true;
    }
    int asked = 0;
  };
  ClosingWindow window(makeRect(0, 0, 300, 200));
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(window.backend()->widget()); }));
  Alert question;
  question.messageText = "Paste 3 lines?";
  question.buttons = {"Paste", "Keep", "Cancel"};
  question.escapeButton = 1;
  std::vector<size_t> answers;
  const auto end = question.beginSheet(window, [&](size_t button, const Alert&) { answers.push_back(button); });
  ASSERT_TRUE(displayTestRunUntil([&] { return Alert::holdsKeyboard() && Alert::shownCount() == 1; }));

  ::Display* display = gdk_x11_display_get_xdisplay(gtk_widget_get_display(window.backend()->widget()));
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = displayTestXWindow(window);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XFlush(display);

  ASSERT_TRUE(displayTestRunUntil([&] { return window.asked == 1; })) << "the close never reached the window";
  EXPECT_TRUE(displayTestRunUntil([&] { return !answers.empty() && Alert::shownCount() == 0; }));
  EXPECT_EQ(answers, std::vector<size_t>{1});
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace orvane::platform
