/*
 * Encodes one key event into a message for the program, holding the surface mutex just while the
 * options are gathered from live state, and gives an attached inspector its own copy of the bytes.
 */
#include "engine/runtime/surface_encode_key.h"

#include "engine/runtime/inspector_key_event.h"
#include "engine/runtime/key_encode.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_key_lookup.h"

namespace plinket::runtime {

namespace {

// The span owns nothing, so it must not outlive the message. Any tag but write_inline is read as
// OwnedBytes.
std::span<const uint8_t> message_bytes(const termio::TermioMessage& message) {
  if (message.tag == termio::TermioMessageTag::write_inline)
    return termio::termio_message_inline_bytes(message);
  auto owned = termio::termio_message_payload<termio::OwnedBytes>(message);
  return {owned.ptr, owned.len};
}

}  // namespace

Result<std::optional<termio::TermioMessage>> surface_encode_key(Surface& surface, const KeyEvent& event,
                                                                InspectorKeyEvent* inspector_event) {
  futex_mutex_lock(&surface.mutex);
  OptionAsAlt option_as_alt =
      key_encode_option_as_alt(surface_config(surface).macos_option_as_alt, surface.mouse.mods);
  KeyEncodeOptions options = key_encode_options(*surface.terminal, option_as_alt);
  futex_mutex_unlock(&surface.mutex);

  Result<std::optional<termio::TermioMessage>> message =
      key_encode_message(event, options, surface.allocator);
  // Three ways to skip the copy: encoding failed, the key sends nothing, or no inspector is
  // attached.
  if (message && *message && inspector_event != nullptr) {
    if (auto copied = inspector_key_event_set_pty(*inspector_event, message_bytes(**message)); !copied) {
      runtime_log(RuntimeLog::inspector_pty_alloc, copied.error());
    }
  }
  return message;
}

}  // namespace plinket::runtime
