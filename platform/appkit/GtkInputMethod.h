// The desktop's input method for one window: GTK's input method context
// (the one the desktop chose, such as IBus, or GTK's own, which composes
// dead keys and compose sequences) interprets the keys a text input client
// is given. What it commits becomes insertText, its preedit setMarkedText
// with the cursor as the selection (UTF-16 units, as the client counts),
// the preedit's end unmarkText; the candidate window is placed at the
// client's first rectangle. Keys it leaves alone go on as with the plain
// method, and so does a key GTK's own method holds while composing without
// doing anything with it, which ends the composition. A method that answers later (IBus) reaches the window's first
// responder when that takes text.
#pragma once

#include <functional>
#include <string>

#include "platform/appkit/TextInputClient.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkIMContext GtkIMContext;
typedef struct _GdkEvent GdkEvent;

namespace orvane::platform {

class Window;

class GtkInputMethod final : public InputMethod {
 public:
  GtkInputMethod(GtkWidget* widget, Window& window);
  ~GtkInputMethod() override;
  GtkInputMethod(const GtkInputMethod&) = delete;
  GtkInputMethod& operator=(const GtkInputMethod&) = delete;

  void interpretKeyEvent(const KeyEvent& event, TextInputClient& client) override;
  // From the layout of the key being dispatched.
  std::string charactersFor(const KeyEvent& event, uint32_t modifierFlags) const override;
  // From the layouts the keyboard has, in their order.
  std::string latinCharactersFor(const KeyEvent& event) const override;

  // The backend's side: a key is dispatched with its GDK event at hand;
  // releases and the widget's focus also go to the context as they come.
  void dispatchKey(GdkEvent* event, const std::function<void()>& dispatch);
  void keyReleased(GdkEvent* event);
  void focusIn();
  void focusOut();

  GtkIMContext* context() const { return context_; }

 private:
  struct Preedit {
    std::string text;
    int cursor = 0;
    friend bool operator==(const Preedit&, const Preedit&) = default;
  };
  Preedit preedit() const;
  bool heldWithoutEffect(const Preedit& before, unsigned commitsBefore) const;
  TextInputClient* client() const;
  // Keys now go to `client`.
  void follow(const TextInputClient* client);
  // Ends the composition without telling any client.
  void drop();
  void commit(const char* text);
  void preeditChanged();
  void preeditEnded();
  void placeCandidateWindow(TextInputClient& client);

  GtkWidget* widget_;
  Window& window_;
  GtkIMContext* context_;
  GdkEvent* dispatched_ = nullptr;
  // The client interpreting a key now; another one is the first responder.
  TextInputClient* interpreting_ = nullptr;
  // Compared only: the last client, whose composition a new one drops.
  const TextInputClient* lastClient_ = nullptr;
  bool discarding_ = false;
  unsigned commits_ = 0;
};

}  // namespace orvane::platform
