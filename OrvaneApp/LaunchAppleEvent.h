// The four-character codes of the launch event and its parameters, shared
// by the handler, the request's encoding and decoding, and the reply.
#pragma once

#include <cstdint>

namespace orvane {

namespace launch_apple_event {
// The four ASCII characters, the first in the most significant byte.
constexpr uint32_t fourCharCode(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}
}  // namespace launch_apple_event

struct LaunchAppleEvent {
  static constexpr uint32_t eventClass = launch_apple_event::fourCharCode("Orvn");
  static constexpr uint32_t eventID = launch_apple_event::fourCharCode("OpTr");
  static constexpr uint32_t created = launch_apple_event::fourCharCode("crtd");
  static constexpr uint32_t directory = launch_apple_event::fourCharCode("wdir");
  static constexpr uint32_t workspace = launch_apple_event::fourCharCode("wksp");
  static constexpr uint32_t arguments = launch_apple_event::fourCharCode("argv");
  static constexpr uint32_t name = launch_apple_event::fourCharCode("tnam");
  static constexpr uint32_t ifExisting = launch_apple_event::fourCharCode("ifex");
  static constexpr uint32_t place = launch_apple_event::fourCharCode("plac");
  static constexpr uint32_t focus = launch_apple_event::fourCharCode("focs");
  static constexpr uint32_t source = launch_apple_event::fourCharCode("srce");
};

}  // namespace orvane
