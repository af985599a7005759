// A terminal window's shortcut for Undo Close while the user types in a
// find field, on a virtual display where the field is the desktop's own
// widget with an undo history: the typing is undone, and the pane closed
// before stays closed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cctype>
#include <utility>
#include <vector>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/terminal/TerminalSearchBar.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/appkit/display_test/x_input.h"

namespace orvane {
namespace {

using platform::displayTestRunUntil;

// Two things can be undone when the chord is pressed: a closed pane in the window and fresh typing
// in the find field. The field has the focus, so the typing must be the one undone.
TEST(WindowShortcutsDisplay, UndoCloseInAFindFieldUndoesTheTypingAndReopensNoPane) {
  if (auto opened = platform::Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  platform::XInput x;
  if (!platform::XInput::open(x)) GTEST_SKIP() << "needs X11 with XTEST";
  // The factory outlives the test's locals, so the desk and its window live in the inner block and
  // are gone before the last line clears it.
  platform::windowBackendSetFactory(&platform::gtkWindowBackendMake);
  {
    testing::RealDesk d;
    d.commands->loadShortcuts();
    const std::vector<MenuChord> undo = d.delegate->shortcuts()->bindings("undoClose");
    ASSERT_FALSE(undo.empty());
    auto w = d.window();
    auto& window = dynamic_cast<TerminalWindow&>(*w);
    window.makeKeyAndOrderFront();
    d.application->key = w;
    // The pane closed here is a second one appended for the purpose, so the window keeps one pane
    // and the count at the end is 1 unless the chord reopens it.
    d.delegate->closeTerminal(*d.append(*w->activeCanvasView()));
    ASSERT_EQ(d.closed(), std::vector<std::string>{"pane"});

    auto terminal = std::dynamic_pointer_cast<TerminalView>(w->terminalViews().at(0));
    terminal->showSearch(std::string(), true);
    ASSERT_NE(terminal->searchBar(), nullptr);
    platform::TextField& field = terminal->searchBar()->field();
    ASSERT_TRUE(displayTestRunUntil([&] {
      return field.widget() != nullptr && gtk_widget_get_mapped(field.widget()) &&
             gtk_widget_get_width(field.widget()) > 0;
    }));
    x.focus(field.widget());
    ASSERT_TRUE(displayTestRunUntil([&] { return field.hasNativeFocus(); }));
    x.type("abc");
    ASSERT_TRUE(displayTestRunUntil([&] { return field.stringValue() == "abc"; }));
    ASSERT_TRUE(w->responderCanUndo());

    // The user presses the chord the table binds; a capital holds Shift.
    const MenuChord& chord = undo.front();
    // Only the first character of the key is used below, so a longer key name would press the
    // wrong key.
    ASSERT_EQ(chord.menuKey.size(), 1u) << chord.menuKey;
    std::vector<KeySym> held;
    const std::pair<uint32_t, KeySym> kHeld[] = {{kMenuCommand, XK_Super_L},
                                                 {kMenuControl, XK_Control_L},
                                                 {kMenuOption, XK_Alt_L},
                                                 {kMenuShift, XK_Shift_L}};
    for (const auto& [bit, sym] : kHeld) {
      if ((chord.modifiers & bit) != 0) held.push_back(sym);
    }
    const char letter = chord.menuKey[0];
    // A binding may spell Shift as a capital: "Z" without the Shift bit holds Shift here, while
    // "Z" with it already got Shift from the loop and must not get it twice.
    if (std::isupper(static_cast<unsigned char>(letter)) && (chord.modifiers & kMenuShift) == 0)
      held.push_back(XK_Shift_L);
    // X names a letter's keysym by the letter itself, so "Z" becomes "z" and then XK_z.
    // Punctuation has worded names, such as "comma" for ",", so it yields NoSymbol and stops at
    // the assertion below.
    const KeySym pressed =
        XStringToKeysym(std::string(1, char(std::tolower(static_cast<unsigned char>(letter)))).c_str());
    ASSERT_NE(pressed, NoSymbol) << chord.menuKey;
    for (KeySym sym : held) x.key(sym, true);
    x.tap(pressed);
    for (KeySym sym : held) x.key(sym, false);
    // One press has to take back all of "abc", not just its last letter. The wait also ensures the
    // chord has taken effect before the pane checks below.
    EXPECT_TRUE(displayTestRunUntil([&] { return field.stringValue().empty(); })) << field.stringValue();
    EXPECT_EQ(d.closed(), std::vector<std::string>{"pane"}) << "the closed pane stays closed";
    EXPECT_EQ(w->activeCanvasView()->paneCount(), 1);
  }
  platform::windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane
