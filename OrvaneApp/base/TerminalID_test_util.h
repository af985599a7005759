// Terminal identifiers for tests, each made from a small number.
#pragma once

#include <stdio.h>

#include <string>

#include "OrvaneApp/base/TerminalID.h"

namespace orvane::testing {

// An identifier's canonical text from a small number.
inline std::string paneUUID(int n) {
  char text[40];
  snprintf(text, sizeof text, "00000000-0000-4000-8000-%012x", n);
  return text;
}
inline Uuid paneUuid(int n) { return *TerminalID::uuid(paneUUID(n)); }

}  // namespace orvane::testing
