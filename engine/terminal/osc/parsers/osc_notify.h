// Desktop notifications: OSC 9, whose number ConEmu also uses for its own
// extensions (sleep, message box, tab title, progress ...), and rxvt's
// OSC 777 "notify". A payload of OSC 9 that matches no ConEmu form is a
// notification; nothing here logs but the rxvt parser.
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

inline constexpr uint16_t kConemuSleepDefaultMs = 100;
inline constexpr uint16_t kConemuSleepMaxMs = 10000;
inline constexpr uint8_t kConemuProgressMax = 100;

const OscCommand* osc_parse_osc9(OscParser& parser);
const OscCommand* osc_parse_rxvt_extension(OscParser& parser);

}  // namespace plinket::terminal
