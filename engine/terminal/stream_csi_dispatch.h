// Decoding of complete CSI records into actions for the stream's handler.
// The decoding itself is one function of the record, shared by every
// handler type; only SGR, the most frequent sequence, is decoded inline.
// A rejected record yields no action, after at most one warning.
#pragma once

#include <optional>

#include "engine/terminal/stream.h"

namespace plinket::terminal {

// What one CSI record yields.
struct CsiDecoded {
  enum class Kind : uint8_t {
    none,
    one,                   // `action`
    then_carriage_return,  // `action`, then carriage_return (CNL, CPL)
    mode_list,             // an action of `action.tag` per parameter that is a mode
  };
  Kind kind = Kind::none;
  bool ansi = false;  // mode_list: the parameters are ANSI mode numbers
  StreamAction action;
};

CsiDecoded stream_csi_decode(const ParserCsi& csi);

// One parameter of a mode list (SM, RM, XTSAVE, XTRESTORE); a number that
// is not a mode is logged and gives none.
std::optional<Mode> stream_csi_decode_mode(StreamActionTag tag, bool ansi, uint16_t number);

inline StreamAction stream_csi_set_attributes(const ParserCsi& csi) {
  StreamAction action = StreamAction(StreamActionTag::set_attributes);
  action.set_attributes = {.params = csi.params, .params_sep = csi.params_sep};
  return action;
}

// Every record but plain SGR; kept out of line so the parameter loop that
// ends in SGR stays small.
template <StreamHandler Handler>
[[gnu::noinline]] void stream_csi_dispatch_decoded(Stream<Handler>& stream, const ParserCsi& csi) {
  const CsiDecoded decoded = stream_csi_decode(csi);
  switch (decoded.kind) {
    case CsiDecoded::Kind::none:
      return;
    case CsiDecoded::Kind::one:
      return stream_emit(stream, decoded.action);
    case CsiDecoded::Kind::then_carriage_return:
      stream_emit(stream, decoded.action);
      return stream_emit_tag(stream, StreamActionTag::carriage_return);
    case CsiDecoded::Kind::mode_list:
      // Each parameter on its own, so a bad one neither stops nor reorders
      // the others.
      for (uint16_t number : csi.params) {
        std::optional<Mode> mode = stream_csi_decode_mode(decoded.action.tag, decoded.ansi, number);
        if (!mode) continue;
        StreamAction action = StreamAction(decoded.action.tag);
        action.mode = *mode;
        stream_emit(stream, action);
      }
      return;
  }
}

// A handler that takes SGR directly skips the action switch: SGR is the
// most frequent record.
template <StreamHandler Handler>
void stream_set_attributes(Stream<Handler>& stream, const AttributeParams& params) {
  if constexpr (requires { stream.handler.set_attributes(params); }) return stream.handler.set_attributes(params);
  StreamAction action = StreamAction(StreamActionTag::set_attributes);
  action.set_attributes = params;
  stream_emit(stream, action);
}

}  // namespace plinket::terminal
