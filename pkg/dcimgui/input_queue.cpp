// The queue lives in the io's platform backend data, allocated through the
// library's own allocator like the rest of the context.
#include <imgui_internal.h>

#include <array>
#include <cstring>

#include "pkg/dcimgui/dcimgui.h"

namespace dcimgui {

namespace {

enum class EventKind : uint8_t { key, mouse_pos, mouse_button, mouse_wheel, text };

// x and y hold a position for mouse_pos and deltas for mouse_wheel; down counts only for keys and
// buttons.
struct InputEvent {
  EventKind kind = EventKind::key;
  int index = 0;  // key slot, button or character
  bool down = false;
  float x = 0;
  float y = 0;
};

struct InputQueue {
  ImVector<InputEvent> events;
};

// Built from the same list as the Key enum, so a key's value is also its index here; a digit key
// reads "K0", not "0".
constexpr std::array<const char*, kKeyCount> kKeyNames = {
#define DCIMGUI_KEY_NAME(name) #name,
    DCIMGUI_KEYS(DCIMGUI_KEY_NAME)
#undef DCIMGUI_KEY_NAME
};

// The cast is unchecked: while the queue is in use, nothing else may store its own data in
// BackendPlatformUserData.
InputQueue* queue_of(const ImGuiIO& io) { return static_cast<InputQueue*>(io.BackendPlatformUserData); }

void push(ImGuiIO& io, const InputEvent& event) {
  if (InputQueue* queue = queue_of(io)) queue->events.push_back(event);
}

// Modifiers are derived from the key slots rather than tracked by event, so releasing the left
// Shift while the right one is held leaves KeyShift true.
void refresh_modifiers(ImGuiIO& io) {
  auto down = [&](Key key) { return io.KeysDown[key_index(key)]; };
  io.KeyShift = down(Key::LeftShift) || down(Key::RightShift);
  io.KeyCtrl = down(Key::LeftCtrl) || down(Key::RightCtrl);
  io.KeyAlt = down(Key::LeftAlt) || down(Key::RightAlt);
  io.KeySuper = down(Key::LeftSuper) || down(Key::RightSuper);
}

}  // namespace

const char* key_name(Key key) { return kKeyNames[size_t(key)]; }

// Installing again keeps the existing queue with its waiting events and only rewrites the key map.
bool input_queue_install(ImGuiIO& io) {
  if (queue_of(io) == nullptr) {
    io.BackendPlatformUserData = IM_NEW(InputQueue)();
    if (io.BackendPlatformUserData == nullptr) return false;
  }
  // KeyMap goes from the library's key number to a KeysDown slot. Tab is first in the key list, so
  // ImGuiKey_Tab maps to 256 + 0 = 256.
  const std::array<std::pair<ImGuiKey_, Key>, 22> map = {{
      {ImGuiKey_Tab, Key::Tab},
      {ImGuiKey_LeftArrow, Key::LeftArrow},
      {ImGuiKey_RightArrow, Key::RightArrow},
      {ImGuiKey_UpArrow, Key::UpArrow},
      {ImGuiKey_DownArrow, Key::DownArrow},
      {ImGuiKey_PageUp, Key::PageUp},
      {ImGuiKey_PageDown, Key::PageDown},
      {ImGuiKey_Home, Key::Home},
      {ImGuiKey_End, Key::End},
      {ImGuiKey_Insert, Key::Insert},
      {ImGuiKey_Delete, Key::Delete},
      {ImGuiKey_Backspace, Key::Backspace},
      {ImGuiKey_Space, Key::Space},
      {ImGuiKey_Enter, Key::Enter},
      {ImGuiKey_Escape, Key::Escape},
      {ImGuiKey_KeyPadEnter, Key::KeypadEnter},
      {ImGuiKey_A, Key::A},
      {ImGuiKey_C, Key::C},
      {ImGuiKey_V, Key::V},
      {ImGuiKey_X, Key::X},
      {ImGuiKey_Y, Key::Y},
      {ImGuiKey_Z, Key::Z},
  }};
  for (auto [library_key, key] : map) io.KeyMap[library_key] = key_index(key);
  return true;
}

// Events still waiting are discarded. Clearing the pointer makes later add calls drop their events
// instead of reaching the freed queue.
void input_queue_uninstall(ImGuiIO& io) {
  if (InputQueue* queue = queue_of(io)) IM_DELETE(queue);
  io.BackendPlatformUserData = nullptr;
}

void add_key_event(ImGuiIO& io, Key key, bool down) {
  push(io, InputEvent{.kind = EventKind::key, .index = key_index(key), .down = down});
}

void add_mouse_pos_event(ImGuiIO& io, float x, float y) {
  push(io, InputEvent{.kind = EventKind::mouse_pos, .x = x, .y = y});
}

void add_mouse_button_event(ImGuiIO& io, int button, bool down) {
  // The range is checked here because input_queue_apply indexes MouseDown with the stored number
  // unchecked.
  if (button < 0 || button >= IM_ARRAYSIZE(io.MouseDown)) return;
  push(io, InputEvent{.kind = EventKind::mouse_button, .index = button, .down = down});
}

void add_mouse_wheel_event(ImGuiIO& io, float wheel_x, float wheel_y) {
  push(io, InputEvent{.kind = EventKind::mouse_wheel, .x = wheel_x, .y = wheel_y});
}

// Each decoded character becomes its own event: the three bytes 61 C3 A9 queue 0x61 and then 0xE9.
// The text is decoded at once, so the caller's string is not needed afterwards.
void add_text_event(ImGuiIO& io, const char* utf8) {
  if (utf8 == nullptr) return;
  const char* end = utf8 + std::strlen(utf8);
  while (utf8 < end) {
    unsigned int character = 0;
    utf8 += ImTextCharFromUtf8(&character, utf8, end);
    if (character == 0) break;
    push(io, InputEvent{.kind = EventKind::text, .index = int(character)});
  }
}

// Walks the queue to the first event that has to wait, then removes everything before it. A break
// leaves that event unapplied at the head for the next call; a continue consumes an event that
// changes nothing.
void input_queue_apply(ImGuiIO& io) {
  InputQueue* queue = queue_of(io);
  if (queue == nullptr) return;
  std::array<bool, IM_ARRAYSIZE(io.KeysDown)> key_changed{};
  std::array<bool, IM_ARRAYSIZE(io.MouseDown)> button_changed{};
  // A frame takes either text or key and button changes, and a move after
  // a press or a wheel waits for the next frame: each lands where it was
  // made.
  bool changed = false, clicked = false, wheeled = false, typed = false;
  int used = 0;
  for (; used < queue->events.Size; ++used) {
    const InputEvent& event = queue->events[used];
    if (event.kind == EventKind::key) {
      // An event that repeats the current state, such as a second press of a held key, is consumed
      // without using up the key's one change. This test must come before the break, or repeats
      // would hold up the queue.
      if (io.KeysDown[event.index] == event.down) continue;
      if (key_changed[size_t(event.index)] || typed) break;
      key_changed[size_t(event.index)] = changed = true;
      io.KeysDown[event.index] = event.down;
    } else if (event.kind == EventKind::mouse_button) {
      if (io.MouseDown[event.index] == event.down) continue;
      if (button_changed[size_t(event.index)] || typed) break;
      button_changed[size_t(event.index)] = changed = clicked = true;
      io.MouseDown[event.index] = event.down;
    } else if (event.kind == EventKind::text) {
      // Only key and button changes hold text back; moves and wheel steps may share a frame with
      // it.
      if (changed) break;
      typed = true;
      io.AddInputCharacter(unsigned(event.index));
    } else if (event.kind == EventKind::mouse_pos) {
      if (io.MousePos.x == event.x && io.MousePos.y == event.y) continue;
      // Moves with no press or wheel step before them all apply in one pass, and the last position
      // wins. A release counts as a click here too, so a drag's end is also read where it
      // happened.
      if (clicked || wheeled) break;
      io.MousePos = ImVec2(event.x, event.y);
    } else {
      wheeled = true;
      io.MouseWheelH += event.x;
      io.MouseWheel += event.y;
    }
  }
  // The erase waits until the loop is over, because it shifts the elements that the loop refers to
  // and indexes.
  if (used > 0) queue->events.erase(queue->events.begin(), queue->events.begin() + used);
  // Runs even when no event was applied, so the modifier flags match the key slots after each
  // pass.
  refresh_modifiers(io);
}

int input_queue_size(const ImGuiIO& io) {
  const InputQueue* queue = queue_of(io);
  return queue == nullptr ? 0 : queue->events.Size;
}

}  // namespace dcimgui
