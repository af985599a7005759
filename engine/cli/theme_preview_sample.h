// The fixed texts of the theme preview: a short program with its token
// classes marked, the two lines of a shell prompt, and the filler words
// that show the text attributes.
#pragma once

#include <span>
#include <string_view>

namespace plinket::cli {

inline constexpr std::string_view kThemeSampleFileName = "fizzbuzz.cpp";

// `code` is split by "|" and a class letter into tokens: k keyword or
// operator, t type or function keyword, f the function being defined,
// s string literal, e escape in a string, n number, p plain; it starts
// plain. Empty lines have neither indentation nor code.
struct ThemeSampleLine {
  std::string_view indent;
  std::string_view code;
};

std::span<const ThemeSampleLine> theme_sample_lines();

// About 3,000 bytes of words between spaces and line feeds.
std::string_view theme_filler_text();

}  // namespace plinket::cli
