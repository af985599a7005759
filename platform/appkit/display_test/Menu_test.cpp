// Menus on a shown window: an item's action run as GTK's menus run it, its
// shortcut typed through XTEST, and the context menu popped up at a point
// and chosen from with the pointer.
#include "platform/appkit/Menu.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/appkit/display_test/display_test_window.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

GtkPopover* openPopover(GtkWidget* root) {
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER(child) && gtk_widget_get_mapped(child)) return GTK_POPOVER(child);
  }
  return nullptr;
}

// The menu's button of that label.
GtkWidget* findItem(GtkWidget* widget, const char* label) {
  if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkModelButton") == 0) {
    char* text = nullptr;
    g_object_get(widget, "text", &text, nullptr);
    const bool found = g_strcmp0(text, label) == 0;
    g_free(text);
    if (found) return widget;
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = findItem(child, label)) return found;
  }
  return nullptr;
}

void clickOn(Display* x, GtkWidget* widget) {
  GtkNative* native = gtk_widget_get_native(widget);
  double nx = 0, ny = 0, sx = 0, sy = 0;
  gtk_widget_translate_coordinates(widget, GTK_WIDGET(native), gtk_widget_get_width(widget) / 2.0,
                                   gtk_widget_get_height(widget) / 2.0, &nx, &ny);
  gtk_native_get_surface_transform(native, &sx, &sy);
  int rx = 0, ry = 0;
  ::Window child = 0;
  XTranslateCoordinates(x, gdk_x11_surface_get_xid(gtk_native_get_surface(native)), DefaultRootWindow(x),
                        int(nx + sx), int(ny + sy), &rx, &ry, &child);
  XTestFakeMotionEvent(x, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XSync(x, False);
}

TEST(MenuDisplay, AnItemRunsWhenChosenAndFromItsShortcut) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  GdkDisplay* gdk = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdk)) GTEST_SKIP() << "needs GTK on X11";
  Display* x = gdk_x11_display_get_xdisplay(gdk);

  std::vector<std::string> ran;
  Menu menu({{.title = "Copy", .command = "copy:", .key = "c", .modifierFlags = kModifierControl | kModifierShift},
             {.title = "Paste", .command = "paste:", .key = "v", .modifierFlags = kModifierControl | kModifierShift}},
            [&](const std::string& command) { ran.push_back(command); });
  menu.installAccelerators();

  windowBackendSetFactory(&gtkWindowBackendMake);
  {
    Window window(makeRect(0, 0, 300, 200));
    auto view = std::make_shared<DisplayTestTypingView>(makeRect(0, 0, 300, 200));
    ASSERT_TRUE(displayTestShowFocused(window, *view));
    GtkWidget* root = window.backend()->widget();

    // As a menu of GTK's activates its item.
    ASSERT_TRUE(gtk_widget_activate_action(root, "app.paste-3a", nullptr));
    EXPECT_EQ(ran, (std::vector<std::string>{"paste:"}));

    const auto press = [&](KeySym sym, bool down) {
      XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), down, CurrentTime);
      XSync(x, False);
    };
    const auto chord = [&](std::vector<KeySym> held, KeySym key) {
      for (KeySym h : held) press(h, true);
      press(key, true);
      press(key, false);
      for (KeySym h : held) press(h, false);
    };
    ran.clear();
    chord({XK_Control_L, XK_Shift_L}, XK_c);
    ASSERT_TRUE(displayTestRunUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"copy:"}));
    EXPECT_TRUE(view->typed.empty()) << "the shortcut is the menu's, not the view's";
    // A disabled item's shortcut leaves the key to the view.
    menu.setEnabled("copy:", false);
    chord({XK_Control_L, XK_Shift_L}, XK_c);
    ASSERT_TRUE(displayTestRunUntil([&] { return !view->typed.empty(); }));
    EXPECT_EQ(ran.size(), 1u);

    // The context menu at a point of the view, its first item chosen.
    ran.clear();
    ASSERT_TRUE(menu.popUp(*view, {40, 160}));
    ASSERT_TRUE(displayTestRunUntil([&] { return openPopover(root) != nullptr; }));
    GdkRectangle at{};
    ASSERT_TRUE(gtk_popover_get_pointing_to(openPopover(root), &at));
    EXPECT_EQ(at.x, 40);
    EXPECT_EQ(at.y, 40) << "from the top of the widget";
    GtkWidget* item = findItem(GTK_WIDGET(openPopover(root)), "Paste");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(item) && gtk_widget_get_width(item) > 0; }));
    clickOn(x, item);
    ASSERT_TRUE(displayTestRunUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"paste:"}));
    EXPECT_TRUE(displayTestRunUntil([&] { return openPopover(root) == nullptr; })) << "choosing closes the menu";
    window.close();
  }
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
