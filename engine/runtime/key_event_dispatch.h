// The common road of a host key event: the C record made into a KeyEvent,
// then either a surface's key callback or the app's own bindings (those
// that work without a focused surface).
#pragma once

#include <array>

#include "engine/base/error.h"
#include "engine/plinket.h"
#include "engine/runtime/key_event.h"
#include "engine/runtime/surface_key.h"

namespace plinket::runtime {

struct EmbeddedApp;
struct Surface;

// Room for a key's text rewritten by key_event_from_host.
using KeyTextScratch = std::array<char, 4>;

// key_event_from_c, and a text the host already turned into a control
// byte (0x03 for ctrl+c) given back as the key's own character, which the
// encoder and the bindings expect: the unshifted codepoint, in upper case
// with shift. The text may point into `scratch`.
Result<KeyEvent> key_event_from_host(const plinket_input_key_s& key, KeyTextScratch& scratch);

// With `to_surface` the surface's key callback, else the app's bindings
// (the surface is then not used).
Result<KeyResult> key_event_dispatch(EmbeddedApp& app, Surface* surface, bool to_surface,
                                     const KeyEvent& event);

// The app's own root bindings: a leaf while the app is focused, or a
// global one at any time; a non-global one only when all its actions are
// the app's.
Result<KeyResult> app_key_callback(EmbeddedApp& app, const KeyEvent& event);

}  // namespace plinket::runtime
