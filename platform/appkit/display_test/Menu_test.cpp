// Menus on a shown window: the main menu as the window's bar, an item run
// as GTK's menus run it and chosen from the bar, its key equivalent typed
// through XTEST, and a context menu popped up at a point and chosen from
// with the pointer.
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
#include "platform/appkit/display_test/x_input.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

// Shows menus on a real window and works them as a user would, with pointer and keys sent through
// XTEST. The free functions walk the GTK widget tree to find open popovers, items and separators,
// and turn a widget's place into screen coordinates for a click. The fixture supplies the display
// and builds menus whose commands are appended to a shared list, which the tests wait on and
// compare. Most steps send input and then run the main loop until its effect shows, because menus
// open, lay out and close from that loop. A test clears the list before reusing a command, so an
// earlier run cannot satisfy a later wait.
GtkPopover* openPopover(GtkWidget* root) {
  for (GtkWidget* child = gtk_widget_get_first_child(root); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER(child) && gtk_widget_get_mapped(child)) return GTK_POPOVER(child);
  }
  return nullptr;
}

// The menu's button of that label.
GtkWidget* findItem(GtkWidget* widget, const char* label) {
  // GTK keeps this class private, so there is no type macro to test with and the type's name is
  // compared instead.
  if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkModelButton") == 0) {
    char* text = nullptr;
    // Reading the property yields a copy of the string, which is compared first and then freed on
    // both outcomes.
    g_object_get(widget, "text", &text, nullptr);
    const bool found = g_strcmp0(text, label) == 0;
    g_free(text);
    if (found) return widget;
  }
  // Searches depth first, so the first match in the order of the children wins, and null means
  // that no button carries the label.
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = findItem(child, label)) return found;
  }
  return nullptr;
}

// Clicks the middle of a widget, which must already have its size. Three steps lead to the screen:
// from the widget to its native (the window, or the popover with a surface of its own), then to
// that surface, then to the root window. For an 80 by 20 widget at (10, 50) in its native, the
// middle is (50, 60); a surface transform of (14, 12) makes that (64, 72), which the server
// translates to root coordinates.
void clickOn(Display* x, GtkWidget* widget) {
  GtkNative* native = gtk_widget_get_native(widget);
  double nx = 0, ny = 0, sx = 0, sy = 0;
  gtk_widget_translate_coordinates(widget, GTK_WIDGET(native), gtk_widget_get_width(widget) / 2.0,
                                   gtk_widget_get_height(widget) / 2.0, &nx, &ny);
  // The native's widget need not start at its surface's corner, for instance where a shadow is
  // drawn around it. Without this offset the click would land beside the target.
  gtk_native_get_surface_transform(native, &sx, &sy);
  int rx = 0, ry = 0;
  ::Window child = 0;
  XTranslateCoordinates(x, gdk_x11_surface_get_xid(gtk_native_get_surface(native)), DefaultRootWindow(x),
                        int(nx + sx), int(ny + sy), &rx, &ry, &child);
  // Motion comes before the press so that the button goes down over the widget; -1 means the
  // screen the pointer is on.
  XTestFakeMotionEvent(x, -1, rx, ry, CurrentTime);
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  // Waits until the server has processed the requests. The resulting events are still to be
  // handled by the main loop.
  XSync(x, False);
}

// Depth-first search that tests the widget itself before its children. Derived types match as
// well.
GtkWidget* findOfType(GtkWidget* widget, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return widget;
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = findOfType(child, type)) return found;
  }
  return nullptr;
}

// Counts the separators in the subtree that have their visible flag set. That flag is the widget's
// own and does not tell whether it is mapped, so the callers choose the moment at which they
// count.
int separatorsShown(GtkWidget* widget) {
  int shown = GTK_IS_SEPARATOR(widget) && gtk_widget_get_visible(widget) ? 1 : 0;
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr; child = gtk_widget_get_next_sibling(child))
    shown += separatorsShown(child);
  return shown;
}

// Searches at any depth, where openPopover looks at direct children alone: the bar's popovers hang
// below its items, while a context menu is a child of the window's content widget. The starting
// widget itself is not considered.
GtkPopover* openChildPopover(GtkWidget* widget) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_POPOVER(child) && gtk_widget_get_mapped(child)) return GTK_POPOVER(child);
    if (GtkPopover* found = openChildPopover(child)) return found;
  }
  return nullptr;
}

// The state the menus' callbacks write to. The callbacks capture the fixture, which outlives the
// menus the tests hold; TearDown takes the main menu away from the application, which is shared
// between tests.
struct MenuDisplay : ::testing::Test {
  Display* x = nullptr;
  std::vector<std::string> ran;
  int updates = 0;
  // Read each time a menu updates, so a test changes it first and then opens the menu or types the
  // key.
  bool copyEnabled = true;

  // A skip here keeps the test's body from running. TearDown runs regardless.
  void SetUp() override {
    if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "needs GTK on X11";
    // This is GDK's own connection, borrowed, so the tests never close it.
    x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    windowBackendSetFactory(&gtkWindowBackendMake);
  }
  void TearDown() override {
    Application::shared().setMainMenu(nullptr);
    windowBackendSetFactory({});
  }

  // The server is given a physical key and not a symbol, so a shifted character needs Shift
  // pressed separately.
  void press(KeySym sym, bool down) {
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, sym), down, CurrentTime);
    XSync(x, False);
  }
  // The modifiers go down before the key and stay down until it is released, then come up in the
  // order they were pressed.
  void chord(std::vector<KeySym> held, KeySym key) {
    for (KeySym h : held) press(h, true);
    press(key, true);
    press(key, false);
    for (KeySym h : held) press(h, false);
  }

  // The order matters: the main menu's test reads "Paste" at index 1 of the model.
  static std::vector<MenuEntry> editItems() {
    return {{.title = "Copy", .command = "copy:", .key = "c", .modifierFlags = kModifierControl | kModifierShift},
            {.title = "Paste", .command = "paste:", .key = "v", .modifierFlags = kModifierControl | kModifierShift},
            {.title = "Bigger", .command = "bigger:", .key = "+", .modifierFlags = kModifierControl | kModifierShift}};
  }

  // The main menu's "Edit", or a context menu of its items.
  std::shared_ptr<Menu> editMenu(Menu::Actions actions = Menu::Actions::application) {
    std::vector<MenuEntry> entries = editItems();
    // Application actions belong to the main menu, which needs a titled submenu at the top. A menu
    // with its own actions lists the items directly.
    if (actions == Menu::Actions::application) entries = {{.title = "Edit", .submenu = editItems()}};
    auto menu = std::make_shared<Menu>(
        entries, [this](const std::string& command) { ran.push_back(command); }, actions);
    // The update sets "copy:" from copyEnabled at the time it runs, and the count shows that
    // opening a menu did ask for it.
    menu->setUpdate([this](Menu& m) {
      ++updates;
      m.setEnabled("copy:", copyEnabled);
    });
    return menu;
  }
};

TEST_F(MenuDisplay, TheMainMenuIsABarWhoseItemsRunWhenChosenAndFromTheirKeys) {
  auto menu = editMenu();
  Application::shared().setMainMenu(menu);
  {
    Window window(makeRect(0, 0, 300, 200));
    window.setShowsMainMenu(true);
    auto view = std::make_shared<DisplayTestTypingView>(makeRect(0, 0, 300, 200));
    ASSERT_TRUE(displayTestShowFocused(window, *view));
    GtkWidget* root = window.backend()->widget();
    GtkWidget* top = GTK_WIDGET(gtk_widget_get_root(root));
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_height(root) > 0; }));
    // The window was made 200 high. The content widget keeps that height, so the bar must have
    // been added to the window's total.
    EXPECT_EQ(gtk_widget_get_height(root), 200) << "the bar comes on top of the content's size";

    // As a menu of GTK's activates its item.
    ASSERT_TRUE(gtk_widget_activate_action(root, "app.paste-3a", nullptr));
    // The command "paste:" is activated as "paste-3a": the colon, 0x3a in ASCII, is written as a
    // dash and its hex code. The activation runs the command at once, so no waiting is needed.
    EXPECT_EQ(ran, (std::vector<std::string>{"paste:"}));

    // The bar's menu opens with its states set, and an item chosen runs.
    ran.clear();
    // The bar lies outside the content widget, so the search starts from the top-level window.
    GtkWidget* bar = findOfType(top, GTK_TYPE_POPOVER_MENU_BAR);
    ASSERT_NE(bar, nullptr);
    GtkWidget* edit = gtk_widget_get_first_child(bar);
    ASSERT_NE(edit, nullptr);
    // Changed before the click, so the item can be disabled only through the update that opening
    // the menu triggers.
    copyEnabled = false;
    clickOn(x, edit);
    ASSERT_TRUE(displayTestRunUntil([&] { return openChildPopover(bar) != nullptr; }));
    EXPECT_GE(updates, 1);
    EXPECT_FALSE(menu->isEnabled("copy:"));
    GtkWidget* paste = findItem(GTK_WIDGET(openChildPopover(bar)), "Paste");
    ASSERT_NE(paste, nullptr);
    // The popover may be mapped before its items have a size, and clickOn needs the size to find
    // the middle.
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(paste) && gtk_widget_get_width(paste) > 0; }));
    clickOn(x, paste);
    ASSERT_TRUE(displayTestRunUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"paste:"}));
    // The menu must be gone and the focus back on the content widget before keys are typed, or the
    // open menu would take them.
    ASSERT_TRUE(displayTestRunUntil([&] { return openChildPopover(bar) == nullptr; }));
    EXPECT_TRUE(displayTestRunUntil([&] { return gtk_widget_has_focus(root); })) << "the keys go back to the views";

    // Keys the view passes on reach the items' key equivalents, shifted
    // ones included; a disabled item leaves its key to the view.
    ran.clear();
    copyEnabled = true;
    chord({XK_Control_L, XK_Shift_L}, XK_c);
    ASSERT_TRUE(displayTestRunUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"copy:"}));
    // On the layout used here Shift with the "=" key types "+", so this reaches "Bigger", whose
    // equivalent is "+" with Control and Shift.
    chord({XK_Control_L, XK_Shift_L}, XK_equal);
    ASSERT_TRUE(displayTestRunUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran.back(), "bigger:");
    EXPECT_TRUE(view->typed.empty()) << "the shortcuts are the menu's, not the view's";
    copyEnabled = false;
    chord({XK_Control_L, XK_Shift_L}, XK_c);
    ASSERT_TRUE(displayTestRunUntil([&] { return !view->typed.empty(); }));
    // Still the two commands from before, "copy:" and "bigger:"; the disabled "copy:" did not run
    // and its key went to the view instead.
    EXPECT_EQ(ran.size(), 2u);

    // A new title shows in the model.
    menu->setTitle("paste:", "Paste_Text");
    GMenuModel* items = nullptr;
    GMenuModel* model = menu->model();
    // Index 0 of the bar's model is "Edit", and its items hang on the submenu link. The link is
    // returned with a reference, which is released below.
    items = g_menu_model_get_item_link(model, 0, G_MENU_LINK_SUBMENU);
    ASSERT_NE(items, nullptr);
    gchar* label = nullptr;
    ASSERT_TRUE(g_menu_model_get_item_attribute(items, 1, G_MENU_ATTRIBUTE_LABEL, "s", &label));
    // In a menu label a single underscore marks the mnemonic, so a literal one has to be doubled
    // in the model.
    EXPECT_STREQ(label, "Paste__Text");
    g_free(label);
    g_object_unref(items);
    window.close();
  }
}

TEST_F(MenuDisplay, AContextMenuPopsUpAtAPointWithActionsOfItsOwn) {
  auto main = editMenu();
  Application::shared().setMainMenu(main);
  // Holds the same commands as the main menu, so the end of the test can show that the two sets of
  // actions do not disturb each other.
  auto menu = editMenu(Menu::Actions::own);
  {
    Window window(makeRect(0, 0, 300, 200));
    auto view = std::make_shared<DisplayTestTypingView>(makeRect(0, 0, 300, 200));
    ASSERT_TRUE(displayTestShowFocused(window, *view));
    GtkWidget* root = window.backend()->widget();

    ASSERT_TRUE(menu->popUp(*view, {40, 160}));
    ASSERT_TRUE(displayTestRunUntil([&] { return openPopover(root) != nullptr; }));
    GdkRectangle at{};
    // The point was given in the view's coordinates, 160 up from the bottom. GTK counts from the
    // top: 200 - 160 = 40.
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

    // Its going leaves the main menu's commands where they were.
    menu.reset();
    ran.clear();
    // The context menu's own "paste:" is gone by now and the list was emptied, so the entry can
    // come only from the main menu's action.
    ASSERT_TRUE(gtk_widget_activate_action(root, "app.paste-3a", nullptr));
    EXPECT_EQ(ran, (std::vector<std::string>{"paste:"}));
    window.close();
  }
}

// A menu whose parts separators divide shows them from the first frame it
// is mapped: a menu that grew afterwards would move its rows under a
// pointer already aimed at one.
TEST_F(MenuDisplay, AContextMenuIsLaidOutWithItsSeparatorsWhenItShows) {
  const std::vector<MenuEntry> entries{{.title = "Copy", .command = "copy:"},
                                       {.kind = MenuEntry::Kind::separator},
                                       {.title = "Paste", .command = "paste:"},
                                       {.kind = MenuEntry::Kind::separator},
                                       {.title = "Bigger", .command = "bigger:"}};
  // The command callback does nothing, since this test looks at the layout and chooses no item.
  auto menu = std::make_shared<Menu>(entries, [](const std::string&) {}, Menu::Actions::own);
  Window window(makeRect(0, 0, 300, 200));
  auto view = std::make_shared<DisplayTestTypingView>(makeRect(0, 0, 300, 200));
  ASSERT_TRUE(displayTestShowFocused(window, *view));
  GtkWidget* root = window.backend()->widget();
  ASSERT_TRUE(menu->popUp(*view, {40, 160}));
  // Found by type and not with openPopover, because the popover may exist here without being
  // mapped yet.
  GtkWidget* popover = findOfType(root, GTK_TYPE_POPOVER_MENU);
  ASSERT_NE(popover, nullptr);
  // Mapped at once, or later from the main loop.
  int atMap = gtk_widget_get_mapped(popover) ? separatorsShown(popover) : -1;
  // Still -1 means the menu was not mapped when popUp returned, so the handler takes the count at
  // the first map. A later map leaves the recorded number alone.
  g_signal_connect(popover, "map", G_CALLBACK(+[](GtkWidget* mapped, gpointer seen) {
                     if (*static_cast<int*>(seen) < 0) *static_cast<int*>(seen) = separatorsShown(mapped);
                   }),
                   &atMap);
  ASSERT_TRUE(displayTestRunUntil([&] { return openPopover(root) != nullptr; }));
  // Three items divided by two separators. The count at the map and the count now must agree, so
  // the menu did not grow after it appeared.
  EXPECT_EQ(atMap, 2) << "separators shown when the menu was mapped";
  EXPECT_EQ(separatorsShown(popover), 2);
  // Closed and awaited before the window goes. The map handler points at a local variable, so the
  // menu must not outlive this test's use of it.
  gtk_popover_popdown(GTK_POPOVER(popover));
  EXPECT_TRUE(displayTestRunUntil([&] { return openPopover(root) == nullptr; }));
  window.close();
}

// A context menu opened by a press takes that press, as AppKit's does: it
// shows at the release, which the view never hears, and once the menu is
// gone the pointer moves over the view without dragging it, and a click is
// a click again.
TEST_F(MenuDisplay, AContextMenuOpenedByAPressTakesThatPressAlong) {
  auto menu = editMenu(Menu::Actions::own);
  // Writes the button events into one list in the order they arrive, so a release or drag that
  // should have been swallowed shows up as an extra entry. Moves are counted apart, because their
  // number depends on how the server delivers motion.
  struct PressView : View {
    using View::View;
    std::shared_ptr<Menu> menu;
    std::vector<std::string> seen;
    std::vector<TrackingArea> trackingAreas() const override {
      // The area's rectangle is left empty because kTrackingInVisibleRect makes it follow the
      // visible part of the view, and kTrackingActiveAlways keeps it from depending on the window
      // being key.
      return {{{}, kTrackingMouseEnteredAndExited | kTrackingMouseMoved | kTrackingActiveAlways | kTrackingInVisibleRect,
               nullptr}};
    }
    void mouseMoved(const MouseEvent&) override { ++moves; }
    int moves = 0;
    void rightMouseDown(const MouseEvent& event) override {
      seen.emplace_back("right down");
      // Called while the button is still down, from inside the press handler; the menu is expected
      // to appear after the release.
      menu->popUp(*this, event.locationInWindow);
    }
    void rightMouseDragged(const MouseEvent&) override { seen.emplace_back("right dragged"); }
    void rightMouseUp(const MouseEvent&) override { seen.emplace_back("right up"); }
    void mouseDown(const MouseEvent&) override { seen.emplace_back("down"); }
    void mouseUp(const MouseEvent&) override { seen.emplace_back("up"); }
  };
  Window window(makeRect(0, 0, 300, 200));
  auto view = std::make_shared<PressView>(makeRect(0, 0, 300, 200));
  view->menu = menu;
  window.contentView()->addSubview(view);
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(root) && gtk_widget_get_width(root) > 0; }));
  XInput input{x};
  input.moveTo(root, 150, 100);
  // Shows that the pointer is over the view before the press is sent, so the right button goes
  // down on the view.
  ASSERT_TRUE(displayTestRunUntil([&] { return view->moves > 0; })) << "the pointer never moved over the view";
  XTestFakeButtonEvent(x, 3, True, CurrentTime);
  XSync(x, False);
  ASSERT_TRUE(displayTestRunUntil([&] { return !view->seen.empty(); }));
  // Nothing is expected to happen, so there is no condition to wait for. The loop gets 100 ms in
  // which a menu shown too early would appear.
  displayTestRunFor(100);
  EXPECT_EQ(openPopover(root), nullptr) << "the menu waits for the release";
  XTestFakeButtonEvent(x, 3, False, CurrentTime);
  XSync(x, False);
  ASSERT_TRUE(displayTestRunUntil([&] { return openPopover(root) != nullptr; })) << "no menu at the release";
  // Escape closes the menu without choosing an item and without a further button event that would
  // blur the list.
  press(XK_Escape, true);
  press(XK_Escape, false);
  ASSERT_TRUE(displayTestRunUntil([&] { return openPopover(root) == nullptr; }));
  // Moves left in steps of ten, from 140 to 100, with the loop running after each so that they
  // arrive as separate motions. If the right button were still thought to be down, they would be
  // recorded as "right dragged".
  for (int step = 1; step <= 5; ++step) {
    input.moveTo(root, 150 - 10 * step, 100);
    displayTestRunFor(20);
  }
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XSync(x, False);
  // Joins the recorded events into one string for the failure messages, reading the list as it
  // stands at the time of the call.
  const auto told = [&] {
    std::string list;
    for (const std::string& one : view->seen) list += one + "; ";
    return list;
  };
  // Waits for the last event of the click. "right up" is a different string, so a stray release of
  // the right button cannot end the wait.
  ASSERT_TRUE(displayTestRunUntil([&] { return !view->seen.empty() && view->seen.back() == "up"; })) << told();
  // The whole list is compared: the right press is there, its release and drags are missing, and
  // the left click arrives as one press and one release.
  EXPECT_EQ(view->seen, (std::vector<std::string>{"right down", "down", "up"})) << told();
  window.close();
}

}  // namespace
}  // namespace orvane::platform
