// The 43 modes written out as data, in bit order, so that tests of the mode
// table and of the mode sequences compare the code against literal values
// rather than against the table itself.
#pragma once

#include <array>
#include <cstdint>

namespace plinket::terminal {

struct ExpectedMode {
  uint16_t number;
  bool ansi;
  bool default_set;
};

inline constexpr std::array<ExpectedMode, 43> kExpectedModes{{
    {2, true, false},      {4, true, false},      {12, true, true},      {20, true, false},
    {1, false, false},     {3, false, false},     {4, false, false},     {5, false, false},
    {6, false, false},     {7, false, true},      {8, false, false},     {9, false, false},
    {12, false, false},    {25, false, true},     {40, false, false},    {45, false, false},
    {47, false, false},    {66, false, false},    {67, false, false},    {69, false, false},
    {1000, false, false},  {1002, false, false},  {1003, false, false},  {1004, false, false},
    {1005, false, false},  {1006, false, false},  {1007, false, true},   {1015, false, false},
    {1016, false, false},  {1035, false, true},   {1036, false, true},   {1039, false, false},
    {1045, false, false},  {1047, false, false},  {1048, false, false},  {1049, false, false},
    {2004, false, false},  {2026, false, false},  {2027, false, false},  {2031, false, false},
    {2033, false, false},  {2048, false, false},  {5522, false, false},
}};

inline bool expected_mode_exists(uint16_t number, bool ansi) {
  for (const ExpectedMode& m : kExpectedModes) {
    if (m.number == number && m.ansi == ansi) return true;
  }
  return false;
}

}  // namespace plinket::terminal
