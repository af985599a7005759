// The application and its windows on a real display, in a virtual X
// server with a session bus of its own.
#include "platform/appkit/GtkWindowBackend.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/appkit/Application.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane::platform {
namespace {

// Runs the application once on a real display and walks one window through its life inside the
// main loop. The delegate's steps form a chain: launching builds the window, and then its size, a
// hosted native widget, the actions and closing are checked in turn, each step starting the next.
// Where GTK needs time, a step polls through the main queue or waits for a bus reply, so the loop
// is never blocked. The last step terminates the application, which lets the test's run() return,
// and the test then checks what the delegate recorded.
class CountingView : public View {
 public:
  using View::View;
  void draw(const Rect&) override {
    ++draws;
    if (cairo_t* cr = GraphicsContext::current()) {
      cairo_set_source_rgb(cr, 1, 0, 0);
      cairo_paint(cr);
    }
  }
  int draws = 0;
};

// Counts the close requests and answers them with allowClose. It starts out refusing, so the test
// can see a refusal before a close.
class ClosingWindow : public Window {
 public:
  using Window::Window;
  bool windowShouldClose() override {
    ++asked;
    return allowClose;
  }
  int asked = 0;
  bool allowClose = false;
};

// Polls `done` on the main loop; gives up after ten seconds.
void whenReady(std::function<bool()> done, std::function<void(bool)> then, gint64 deadline = 0) {
  // Zero marks the first call. The retries pass the computed deadline on, so the ten seconds cover
  // the whole wait and do not restart at each poll.
  if (deadline == 0) deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  // On a timeout the condition is asked once more, so then gets its latest value and a late
  // success still counts.
  if (done() || g_get_monotonic_time() > deadline) {
    then(done());
    return;
  }
  // Each retry is a fresh task five milliseconds later. Returning to the loop in between is what
  // lets GTK map, lay out and draw the things being waited for.
  DispatchQueue::main().asyncAfter(std::chrono::milliseconds(5),
                                   [done = std::move(done), then = std::move(then), deadline]() mutable {
                                     whenReady(std::move(done), std::move(then), deadline);
                                   });
}

// Asks the application's own bus object which actions it exports, without
// blocking the loop that serves the question.
void exportedActions(GtkApplication* application, std::function<void(std::vector<std::string>)> then) {
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application));
  ASSERT_NE(bus, nullptr);
  // The callback must outlive this function, since the reply comes later from the loop. It goes to
  // the heap and travels as the call's user data.
  auto* pending = new std::function<void(std::vector<std::string>)>(std::move(then));
  // The call is addressed to the connection's own unique name, so this process both asks and
  // answers. A blocking call would stop the loop that has to serve it; after 5000 ms it ends with
  // an error.
  g_dbus_connection_call(
      bus, g_dbus_connection_get_unique_name(bus), g_application_get_dbus_object_path(G_APPLICATION(application)),
      "org.gtk.Actions", "List", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes the callback back into ownership, so it is freed on both the error and the success
        // path.
        std::unique_ptr<std::function<void(std::vector<std::string>)>> then(
            static_cast<std::function<void(std::vector<std::string>)>*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        std::vector<std::string> names;
        if (reply == nullptr) {
          // A failed call is passed on as a single name starting with "(", which actions() looks
          // for, so an error cannot pass for an empty list.
          names.push_back(std::string("(error) ") + error->message);
          g_error_free(error);
        } else {
          GVariantIter* iter = nullptr;
          const char* name = nullptr;
          // The "&s" strings read from this iterator point into the reply. They are copied into
          // names before the reply is released.
          g_variant_get(reply, "(as)", &iter);
          while (g_variant_iter_next(iter, "&s", &name)) names.emplace_back(name);
          g_variant_iter_free(iter);
          g_variant_unref(reply);
        }
        (*then)(std::move(names));
      },
      pending);
}

class Launch : public ApplicationDelegate {
 public:
  void applicationDidFinishLaunching() override {
    window = std::make_unique<ClosingWindow>(makeRect(0, 0, 320, 200));
    window->setTitle("Orvane test");
    view = std::make_shared<CountingView>(makeRect(10, 10, 100, 50));
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();
    // Mapping, allocation and the first draw come from the loop after this method has returned, so
    // the checks wait for the three together.
    whenReady(
        [this] {
          GtkWidget* root = window->backend()->widget();
          return gtk_widget_get_mapped(root) && gtk_widget_get_width(root) > 0 && view->draws > 0;
        },
              [this](bool ready) { shown(ready); });
  }
  void shown(bool ready) {
    EXPECT_TRUE(ready) << "the window was not mapped and drawn in time";
    GtkWidget* root = window->backend()->widget();
    GtkWindow* gtkWindow = GTK_WINDOW(gtk_widget_get_root(root));
    EXPECT_STREQ(gtk_window_get_title(gtkWindow), "Orvane test");
    EXPECT_EQ(gtk_window_get_application(gtkWindow), Application::shared().gtkApplication());
    // The window opened at the model's size, and its allocation is the model's.
    EXPECT_EQ(gtk_widget_get_width(root), 320);
    EXPECT_EQ(window->contentRect().size, (Size{double(gtk_widget_get_width(root)), double(gtk_widget_get_height(root))}));

    // A minimum content size is the widget's minimum.
    window->setContentMinSize({200, 120});
    int minimum = 0;
    int natural = 0;
    // Measures the height with no width given (-1). The new minimum of 120 shows up as the
    // minimum, while the natural height stays at the content's 200.
    gtk_widget_measure(root, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
    EXPECT_EQ(minimum, 120);
    EXPECT_EQ(natural, 200);
    hosts();
  }
  // A native widget shows over the tree at its frame, top-left origin.
  void hosts() {
    GtkWidget* root = window->backend()->widget();
    label = gtk_label_new("native");
    // A new widget has a floating reference. Sinking it gives the test one of its own, so the
    // label outlives its removal from the window and is released explicitly at the end of the
    // checks.
    g_object_ref_sink(label);
    // 140 up from the bottom of 200 points: 20 down from the top.
    host = std::make_shared<View>(makeRect(10, 140, 100, 40));
    window->contentView()->addSubview(host);
    window->backend()->hostWidget(label, *host);
    EXPECT_EQ(gtk_widget_get_parent(label), root);
    // The host view is 100 wide, so a label of that width has been allocated at the view's frame.
    // The position follows by 200 - 140 - 40 = 20 from the top.
    whenReady([this] { return gtk_widget_get_width(label) == 100; },
              [this, root](bool ready) {
                EXPECT_TRUE(ready) << "the hosted widget was not allocated";
                graphene_rect_t bounds;
                ASSERT_TRUE(gtk_widget_compute_bounds(label, root, &bounds));
                EXPECT_EQ(bounds.origin.x, 10);
                EXPECT_EQ(bounds.origin.y, 20);
                EXPECT_EQ(bounds.size.height, 40);
                // It follows the view when the view moves, and hides with it.
                host->setFrameOrigin({30, 140});
                // Moving the view does not move the widget at once; the new place appears with a
                // later layout, so x = 30 is polled for.
                whenReady(
                    [this, root] {
                      graphene_rect_t moved;
                      return gtk_widget_compute_bounds(label, root, &moved) && moved.origin.x == 30;
                    },
                    [this](bool followed) {
                      EXPECT_TRUE(followed) << "the hosted widget did not follow its view";
                      host->setHidden(true);
                      whenReady([this] { return !gtk_widget_get_mapped(label); },
                                [this](bool hidden) {
                                  EXPECT_TRUE(hidden);
                                  // Unparenting drops the window's reference and the unref below
                                  // drops the test's, in that order, so the label stays valid for
                                  // both calls.
                                  gtk_widget_unparent(label);
                                  g_object_unref(label);
                                  actions();
                                });
                    });
              });
  }
  void actions() {
    GtkWidget* root = window->backend()->widget();
    // Actions reach the window but not the session bus.
    GSimpleAction* action = g_simple_action_new("secret", nullptr);
    g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer fired) {
                       ++*static_cast<int*>(fired);
                     }),
                     &fired);
    g_action_map_add_action(G_ACTION_MAP(Application::shared().actions()), G_ACTION(action));
    // The action map keeps its own reference, so the creator's can go.
    g_object_unref(action);
    // Activation is synchronous, so the counter can be read on the next line. "app." is the
    // group's prefix, and the action is registered as plain "secret".
    EXPECT_TRUE(gtk_widget_activate_action(root, "app.secret", nullptr));
    EXPECT_EQ(fired, 1);
    exportedActions(Application::shared().gtkApplication(), [this](std::vector<std::string> names) {
      for (const std::string& name : names) {
        EXPECT_NE(name, "secret");
        // rfind with position 0 matches at the start alone, so this catches the "(error) " entry
        // without searching the whole name.
        EXPECT_EQ(name.rfind("(", 0), std::string::npos) << name;
      }
      closes();
    });
  }
  // gtk_window_close asks the model before it returns, so the answers are checked without running
  // the loop. The refused request leaves the window visible; the second, allowed one hides both
  // the model's window and GTK's.
  void closes() {
    GtkWindow* gtkWindow = GTK_WINDOW(gtk_widget_get_root(window->backend()->widget()));
    // The close button asks the model, which may refuse.
    gtk_window_close(gtkWindow);
    EXPECT_EQ(window->asked, 1);
    EXPECT_TRUE(window->isVisible());
    window->allowClose = true;
    gtk_window_close(gtkWindow);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(gtkWindow)));
    Application::shared().terminate();
  }
  void applicationWillTerminate() override { terminated = true; }

  std::unique_ptr<ClosingWindow> window;
  std::shared_ptr<CountingView> view;
  GtkWidget* label = nullptr;
  std::shared_ptr<View> host;
  int fired = 0;
  bool terminated = false;
};

TEST(GtkWindowBackend, AnApplicationShowsDrawsAndClosesItsWindowKeepingItsActionsPrivate) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  Launch launch;
  Application::shared().setDelegate(&launch);
  Application::shared().run();
  // The delegate lives on this function's stack, so the application must let go of it before it is
  // destroyed.
  Application::shared().setDelegate(nullptr);
  EXPECT_TRUE(launch.terminated);
  ASSERT_NE(launch.window, nullptr);
  launch.window.reset();
}

}  // namespace
}  // namespace orvane::platform
