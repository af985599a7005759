// Helpers of the key encoder tests: an event in a line, and its encoding
// as the bytes the program would read.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/runtime/key_encode.h"

namespace plinket::runtime {

inline KeyEvent key_press(input::Key key, std::string_view text = {}, input::Mods mods = 0,
                          uint32_t unshifted = 0) {
  return {
      .text = text, .action = KeyAction::press, .key = key, .unshifted_codepoint = unshifted, .mods = mods};
}

inline KeyEvent key_with_action(KeyEvent event, KeyAction action) {
  event.action = action;
  return event;
}

inline std::string key_encoded(const KeyEvent& event, const KeyEncodeOptions& options) {
  ByteWriterGrowing growing(c_allocator());
  Result<void> written = key_encode(growing.writer, event, options);
  std::string bytes = written ? std::string{byte_writer_growing_text(growing)} : std::string{"<error>"};
  byte_writer_growing_free(growing);
  return bytes;
}

struct KeyEncodeCase {
  const char* name;
  KeyEvent event;
  KeyEncodeOptions options;
  std::string_view expected;
};

}  // namespace plinket::runtime
