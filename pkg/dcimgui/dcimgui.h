// What Debian's Dear ImGui 1.86 lacks and the inspector needs: the two
// default constructors of the flat C interface, named keys beyond the
// library's own few, and an input event queue. 1.86 reads input as state
// (io.KeysDown, io.MouseDown, io.MousePos) sampled once per frame, so a
// press and release between two frames would be lost; the queue keeps the
// events in order and hands them to the context a frame at a time, one
// change per key or button per frame.
#pragma once

#include <imgui.h>

#include <cstdint>

extern "C" {
// Each writes a default value of the library type into caller storage.
void ImFontConfig_ImFontConfig(ImFontConfig* self);
void ImGuiStyle_ImGuiStyle(ImGuiStyle* self);
}

namespace dcimgui {

// Keys by meaning, as later versions of the library name them. Each has a
// slot of its own in io.KeysDown, from kKeyIndexBase up.
#define DCIMGUI_KEYS(KEY)                                                                         \
  KEY(Tab) KEY(LeftArrow) KEY(RightArrow) KEY(UpArrow) KEY(DownArrow) KEY(PageUp) KEY(PageDown) KEY(Home)       \
  KEY(End) KEY(Insert) KEY(Delete) KEY(Backspace) KEY(Space) KEY(Enter) KEY(Escape) KEY(LeftCtrl) KEY(LeftShift)  \
  KEY(LeftAlt) KEY(LeftSuper) KEY(RightCtrl) KEY(RightShift) KEY(RightAlt) KEY(RightSuper) KEY(Menu) KEY(K0)    \
  KEY(K1) KEY(K2) KEY(K3) KEY(K4) KEY(K5) KEY(K6) KEY(K7) KEY(K8) KEY(K9) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) \
  KEY(I) KEY(J) KEY(K) KEY(L) KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)     \
  KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12) KEY(Apostrophe)      \
  KEY(Comma) KEY(Minus) KEY(Period) KEY(Slash) KEY(Semicolon) KEY(Equal) KEY(LeftBracket) KEY(Backslash)        \
  KEY(RightBracket) KEY(GraveAccent) KEY(CapsLock) KEY(ScrollLock) KEY(NumLock) KEY(PrintScreen) KEY(Pause)   \
  KEY(Keypad0) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3) KEY(Keypad4) KEY(Keypad5) KEY(Keypad6) KEY(Keypad7)      \
  KEY(Keypad8) KEY(Keypad9) KEY(KeypadDecimal) KEY(KeypadDivide) KEY(KeypadMultiply) KEY(KeypadSubtract)    \
  KEY(KeypadAdd) KEY(KeypadEnter) KEY(KeypadEqual)

// `K0` to `K9` stand for the digit keys 0 to 9.
enum class Key : uint8_t {
#define DCIMGUI_KEY_ENUM(name) name,
  DCIMGUI_KEYS(DCIMGUI_KEY_ENUM)
#undef DCIMGUI_KEY_ENUM
};

inline constexpr int kKeyIndexBase = 256;
inline constexpr int kKeyCount = int(Key::KeypadEqual) + 1;

const char* key_name(Key key);

// The io.KeysDown slot of a key.
inline int key_index(Key key) { return kKeyIndexBase + int(key); }

// Binds a queue to the current context's io (as its platform backend data)
// and points the library's navigation and editing keys at the slots above.
// False when the queue cannot be made.
bool input_queue_install(ImGuiIO& io);
void input_queue_uninstall(ImGuiIO& io);

// The queue of an io, or events dropped when none is installed.
void add_key_event(ImGuiIO& io, Key key, bool down);
void add_mouse_pos_event(ImGuiIO& io, float x, float y);
// Buttons 0 left, 1 right, 2 middle, 3 and 4; others are ignored.
void add_mouse_button_event(ImGuiIO& io, int button, bool down);
void add_mouse_wheel_event(ImGuiIO& io, float wheel_x, float wheel_y);
// Typed text (UTF-8), a character at a time.
void add_text_event(ImGuiIO& io, const char* utf8);

// Applies queued events to the io's state, before NewFrame: in order, up
// to the first event that would change a key or button already changed in
// this pass; the rest waits for the next frame. Wheel deltas add up. The
// library reads a frame's text before its keys, and with the frame's
// modifiers, so a pass takes either text or key and button changes: a
// field that a click or Ctrl+A has just readied takes what follows, in
// order.
void input_queue_apply(ImGuiIO& io);

// Events still queued, for tests.
int input_queue_size(const ImGuiIO& io);

// A label between separators: a line of text with a rule under it.
void separator_text(const char* label);

// The last item has been hovered for the short tooltip delay.
inline constexpr float kHoverDelayShort = 0.15f;
bool item_hovered_short_delay();

}  // namespace dcimgui
