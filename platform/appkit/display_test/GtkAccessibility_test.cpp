// The accessibility elements of a shown window as GTK holds them, while an
// assistive technology listens: one widget per element with the element's
// role, nested as the elements are, placed at their frames, never taking a
// click; a press through the widget reaches the view, and an element that
// goes away takes its widget with it. With nobody listening there are no
// widgets and no text is read.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/AccessibleText.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/AssistiveTechnologyStatus.h"
#include "platform/appkit/GtkAccessibility.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

namespace orvane::platform {
namespace {

class Element : public View {
 public:
  Element(Rect frame, AccessibilityProperties properties) : View(frame), properties(std::move(properties)) {}
  AccessibilityProperties accessibilityProperties() const override { return properties; }
  bool performAccessibilityPress() override { return ++presses > 0; }
  AccessibilityProperties properties;
  int presses = 0;
};

// The widgets under `widget` that GTK presents, depth first, as
// "role@depth x,y w×h".
void describe(GtkWidget* widget, int depth, std::vector<std::string>& into) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr; child = gtk_widget_get_next_sibling(child)) {
    graphene_rect_t r;
    if (!gtk_widget_compute_bounds(child, widget, &r)) r = {};
    into.push_back(std::to_string(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(child))) + "@" +
                   std::to_string(depth) + " " + std::to_string(int(r.origin.x)) + "," + std::to_string(int(r.origin.y)) +
                   " " + std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height)));
    describe(child, depth + 1, into);
  }
}

std::string role(GtkAccessibleRole r, int depth, const std::string& place) {
  return std::to_string(r) + "@" + std::to_string(depth) + " " + place;
}

bool listen(bool on) {
  return displayTestSetAssistiveStatus("IsEnabled", on) &&
         displayTestRunUntil([on] { return AssistiveTechnologyStatus::shared().listening() == on; });
}

TEST(GtkAccessibilityDisplay, ElementsGetWidgetsOfTheirRoleWherePressesReachTheViewAndClicksDoNot) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  ASSERT_TRUE(listen(true)) << "needs at-spi2-core's bus launcher";
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 300, 200));
  auto sidebar = std::make_shared<Element>(makeRect(0, 0, 100, 200),
                                           AccessibilityProperties{.role = AccessibilityRole::group, .label = "Side"});
  auto plain = std::make_shared<View>(makeRect(0, 100, 100, 100));
  auto button = std::make_shared<Element>(
      makeRect(10, 50, 80, 30),
      AccessibilityProperties{.role = AccessibilityRole::button, .label = "Go", .pressable = true});
  auto pane = std::make_shared<Element>(
      makeRect(100, 0, 200, 200), AccessibilityProperties{.role = AccessibilityRole::textArea, .label = "Pane"});
  window.contentView()->addSubview(sidebar);
  sidebar->addSubview(plain);
  plain->addSubview(button);
  window.contentView()->addSubview(pane);
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();

  // The button sits 20 down from the sidebar's top (y down in GTK).
  const std::vector<std::string> expected{role(GTK_ACCESSIBLE_ROLE_GROUP, 0, "0,0 100x200"),
                                          role(GTK_ACCESSIBLE_ROLE_BUTTON, 1, "10,20 80x30"),
                                          role(GTK_ACCESSIBLE_ROLE_TEXT_BOX, 0, "100,0 200x200")};
  std::vector<std::string> shown;
  EXPECT_TRUE(displayTestRunUntil([&] {
    shown.clear();
    describe(root, 0, shown);
    return shown == expected;
  })) << testing::PrintToString(shown);

  GtkWidget* sidebarWidget = gtk_widget_get_first_child(root);
  GtkWidget* buttonWidget = sidebarWidget != nullptr ? gtk_widget_get_first_child(sidebarWidget) : nullptr;
  ASSERT_NE(buttonWidget, nullptr);
  // A click on the window goes to the tree, never to the element's widget.
  EXPECT_EQ(gtk_widget_pick(root, 50, 35, GTK_PICK_DEFAULT), root);
  EXPECT_FALSE(gtk_widget_get_focusable(buttonWidget));
  ASSERT_TRUE(gtk_widget_activate(buttonWidget));
  EXPECT_TRUE(displayTestRunUntil([&] { return button->presses == 1; }));

  // An element that moves inside a parent that stays put moves with it.
  button->setFrameOrigin({10, 10});
  button->setNeedsDisplay();
  EXPECT_TRUE(displayTestRunUntil([&] {
    shown.clear();
    describe(root, 0, shown);
    return shown.size() == 3 && shown[1] == role(GTK_ACCESSIBLE_ROLE_BUTTON, 1, "10,60 80x30");
  })) << testing::PrintToString(shown);

  // Gone from the tree, gone from GTK; the widgets that stay are the same.
  plain->setHidden(true);
  pane->properties.label = "Renamed";
  pane->setNeedsDisplay();
  EXPECT_TRUE(displayTestRunUntil([&] {
    shown.clear();
    describe(root, 0, shown);
    return shown.size() == 2;
  })) << testing::PrintToString(shown);
  EXPECT_EQ(gtk_widget_get_first_child(root), sidebarWidget);
  windowBackendSetFactory({});
}

class TextElement : public Element, public AccessibleText {
 public:
  using Element::Element;
  std::optional<Content> accessibleText() const override {
    ++reads;
    return content;
  }
  void draw(const Rect&) override { ++draws; }
  Content content;
  mutable int reads = 0;
  int draws = 0;
};

std::string bufferText(GtkWidget* widget, int* caret) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
  GtkTextIter start, end, at;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gtk_text_buffer_get_iter_at_mark(buffer, &at, gtk_text_buffer_get_insert(buffer));
  *caret = gtk_text_iter_get_offset(&at);
  char* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string out = text;
  g_free(text);
  return out;
}

// A text area's text reaches AT-SPI in a read-only text view, caret and
// all; a change drawn just after a read still arrives, once it is due.
TEST(GtkAccessibilityDisplay, ATextAreaIsCarriedByATextViewThatFollowsItsText) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  ASSERT_TRUE(listen(true)) << "needs at-spi2-core's bus launcher";
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 300, 200));
  auto pane = std::make_shared<TextElement>(
      makeRect(0, 0, 300, 200), AccessibilityProperties{.role = AccessibilityRole::textArea, .label = "Pane"});
  pane->content = {"$ ls\nnotes é\n$ ", 14};
  window.contentView()->addSubview(pane);
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();

  GtkWidget* view = nullptr;
  int caret = -1;
  ASSERT_TRUE(displayTestRunUntil([&] {
    view = gtk_widget_get_first_child(root);
    return view != nullptr && GTK_IS_TEXT_VIEW(view) && bufferText(view, &caret) == pane->content.text;
  }));
  EXPECT_EQ(caret, 14);
  EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(view)));
  EXPECT_FALSE(gtk_widget_get_focusable(view));

  pane->content = {"$ ls\nnotes é\n$ pwd\n/\n$ ", 23};
  pane->setNeedsDisplay();
  EXPECT_TRUE(displayTestRunUntil([&] { return bufferText(view, &caret) == pane->content.text && caret == 23; }));
  windowBackendSetFactory({});
}

// A text that changes without drawing (a selection made by a program)
// reaches the text view only when its view says it changed.
TEST(GtkAccessibilityDisplay, ATextThatChangesWithoutDrawingArrivesWhenItsViewSaysSo) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  ASSERT_TRUE(listen(true)) << "needs at-spi2-core's bus launcher";
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 300, 200));
  auto pane = std::make_shared<TextElement>(
      makeRect(0, 0, 300, 200), AccessibilityProperties{.role = AccessibilityRole::textArea, .label = "Pane"});
  pane->content = {"$ ls", 4};
  window.contentView()->addSubview(pane);
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  GtkWidget* view = nullptr;
  int caret = -1;
  ASSERT_TRUE(displayTestRunUntil([&] {
    view = gtk_widget_get_first_child(root);
    return view != nullptr && GTK_IS_TEXT_VIEW(view) && bufferText(view, &caret) == "$ ls";
  }));

  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  const auto selected = [&] {
    GtkTextIter start, end;
    return gtk_text_buffer_get_selection_bounds(buffer, &start, &end) && gtk_text_iter_get_offset(&start) == 0 &&
           gtk_text_iter_get_offset(&end) == 2;
  };
  pane->content = {"$ ls", 2, AccessibleText::Content::Selection{0, 2}};
  displayTestRunFor(int(GtkAccessibilityMirror::kTextInterval * 2 * 1000));
  EXPECT_FALSE(selected()) << "nothing drew, nothing was read";
  window.accessibleTextChanged(*pane);
  EXPECT_TRUE(displayTestRunUntil(selected));
  windowBackendSetFactory({});
}

// A view that redraws only pixels (an animation) may draw at every frame
// while a listener is on the bus: its drawing alone brings no walk of the
// tree, and so no read of the window's texts; a text view's drawing does.
TEST(GtkAccessibilityDisplay, ADrawingOfPixelsAloneReadsNothing) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  ASSERT_TRUE(listen(true)) << "needs at-spi2-core's bus launcher";
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 300, 200));
  auto pane = std::make_shared<TextElement>(
      makeRect(0, 0, 300, 100), AccessibilityProperties{.role = AccessibilityRole::textArea, .label = "Pane"});
  pane->content = {"$ ls", 4};
  auto picture = std::make_shared<TextElement>(
      makeRect(0, 100, 300, 100), AccessibilityProperties{.role = AccessibilityRole::image, .label = "Picture"});
  picture->setRedrawsOnlyPixels(true);
  window.contentView()->addSubview(pane);
  window.contentView()->addSubview(picture);
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  int caret = -1;
  ASSERT_TRUE(displayTestRunUntil([&] {
    GtkWidget* view = gtk_widget_get_first_child(root);
    return view != nullptr && GTK_IS_TEXT_VIEW(view) && bufferText(view, &caret) == "$ ls";
  }));
  // Over longer than a walk waits to read a text again.
  const auto drawFor = [&](TextElement& drawn) {
    const int from = drawn.draws;
    const gint64 until = g_get_monotonic_time() + gint64(GtkAccessibilityMirror::kTextInterval * 3 * G_USEC_PER_SEC);
    EXPECT_TRUE(displayTestRunUntil([&] {
      drawn.setNeedsDisplay();
      return drawn.draws > from + 1 && g_get_monotonic_time() > until;
    }));
  };
  ASSERT_TRUE(displayTestRunUntil([&] { return !window.needsDisplayCycle(); }));
  displayTestRunFor(int(GtkAccessibilityMirror::kTextInterval * 2 * 1000));
  const int reads = pane->reads;
  drawFor(*picture);
  EXPECT_EQ(pane->reads, reads) << "the picture's frames walked the tree";
  drawFor(*pane);
  EXPECT_GT(pane->reads, reads);
  windowBackendSetFactory({});
}

// A terminal's cursor blinks by showing its two phases' frames again: while
// a listener is on the bus those frames bring no walk of the tree, and so no
// read of the window's texts; a frame of new pixels does.
TEST(GtkAccessibilityDisplay, AFrameShownBeforeReadsNothing) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  ASSERT_TRUE(listen(true)) << "needs at-spi2-core's bus launcher";
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 300, 200));
  auto pane = std::make_shared<TextElement>(
      makeRect(0, 0, 300, 100), AccessibilityProperties{.role = AccessibilityRole::textArea, .label = "Pane"});
  pane->content = {"$ ls", 4};
  auto layer = std::make_shared<Layer>();
  pane->setLayer(layer);
  window.contentView()->addSubview(pane);
  window.makeKeyAndOrderFront();
  iosurface::Frame* on = iosurface::frame_create(8, 8);
  iosurface::Frame* off = iosurface::frame_create(8, 8);
  iosurface::Frame* output = iosurface::frame_create(8, 8);
  layer->setContents(on);
  layer->setContents(off);
  GtkWidget* root = window.backend()->widget();
  int caret = -1;
  ASSERT_TRUE(displayTestRunUntil([&] {
    GtkWidget* view = gtk_widget_get_first_child(root);
    return view != nullptr && GTK_IS_TEXT_VIEW(view) && bufferText(view, &caret) == "$ ls";
  }));
  ASSERT_TRUE(displayTestRunUntil([&] { return !window.needsDisplayCycle(); }));
  displayTestRunFor(int(GtkAccessibilityMirror::kTextInterval * 2 * 1000));
  // Over longer than a walk waits to read a text again, a phase a cycle.
  const auto showFor = [&](const std::function<iosurface::Frame*()>& next) {
    const gint64 until = g_get_monotonic_time() + gint64(GtkAccessibilityMirror::kTextInterval * 3 * G_USEC_PER_SEC);
    EXPECT_TRUE(displayTestRunUntil([&] {
      if (!window.needsDisplayCycle()) layer->setContents(next());
      return g_get_monotonic_time() > until;
    }));
    ASSERT_TRUE(displayTestRunUntil([&] { return !window.needsDisplayCycle(); }));
    displayTestRunFor(int(GtkAccessibilityMirror::kTextInterval * 2 * 1000));
  };
  const int reads = pane->reads;
  bool phase = false;
  showFor([&] { return (phase = !phase) ? on : off; });
  EXPECT_EQ(pane->reads, reads) << "the blink's frames walked the tree";
  showFor([&] {
    if (!(phase = !phase)) return on;
    iosurface::frame_pixels_changed(output);
    return output;
  });
  EXPECT_GT(pane->reads, reads) << "new pixels walked no tree";
  layer->setContents(nullptr);
  iosurface::frame_release(on);
  iosurface::frame_release(off);
  iosurface::frame_release(output);
  windowBackendSetFactory({});
}

// A pane drawn while nobody listens is never read; a listener that comes
// gets the whole tree at once, and takes it along when it goes.
TEST(GtkAccessibilityDisplay, WidgetsAndReadsComeAndGoWithTheListener) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  ASSERT_TRUE(listen(false)) << "needs at-spi2-core's bus launcher";
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 300, 200));
  auto pane = std::make_shared<TextElement>(
      makeRect(0, 0, 300, 200), AccessibilityProperties{.role = AccessibilityRole::textArea, .label = "Pane"});
  pane->content = {"$ ", 2};
  window.contentView()->addSubview(pane);
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  // Drawn again and again, over longer than a walk would wait to read.
  const auto drawWhileQuiet = [&] {
    const int from = pane->draws;
    const gint64 until = g_get_monotonic_time() + gint64(GtkAccessibilityMirror::kTextInterval * 2 * G_USEC_PER_SEC);
    EXPECT_TRUE(displayTestRunUntil([&] {
      pane->setNeedsDisplay();
      return pane->draws > from + 1 && g_get_monotonic_time() > until;
    }));
  };
  drawWhileQuiet();
  EXPECT_EQ(pane->reads, 0);
  EXPECT_EQ(gtk_widget_get_first_child(root), nullptr);

  int caret = -1;
  ASSERT_TRUE(listen(true));
  EXPECT_TRUE(displayTestRunUntil([&] {
    GtkWidget* view = gtk_widget_get_first_child(root);
    return view != nullptr && GTK_IS_TEXT_VIEW(view) && bufferText(view, &caret) == "$ ";
  }));

  ASSERT_TRUE(listen(false));
  EXPECT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_first_child(root) == nullptr; }));
  const int reads = pane->reads;
  drawWhileQuiet();
  EXPECT_EQ(pane->reads, reads);
  EXPECT_EQ(gtk_widget_get_first_child(root), nullptr);
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
