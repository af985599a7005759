/*
 * Builds the text that the demonstration's terminals show, as lines of coloured runs with an
 * optional cursor. The agent and build terminals are worked out afresh from the demo's time on
 * each call, so any moment can be asked for in any order. The query terminal depends on column and
 * cell width instead: a fixed table, built once, is measured for the width that fits it and cut
 * into pieces for a narrower one.
 */
#include "OrvaneApp/welcome/WelcomeTerminalsScene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvane {

namespace {

using Palette = WelcomeDemo::Palette;
using Line = WelcomeTerminalsScene::Line;

const Line kBlank{{{" "}}};

Line plain(std::string text, WelcomeDemo::Color color = Palette::text) { return {{{std::move(text), color}}}; }

Line prompt(std::string directory, std::string command, bool cursor) {
  return {{{std::move(directory), Palette::directory}, {" % " + command, Palette::text}}, cursor};
}

constexpr std::array<size_t, 6> kWidths{7, 22, 33, 18, 25, 25};

// Each cell padded or cut to its column's width, joined by `join`.
std::string row(const std::vector<std::string>& cells, std::string_view join) {
  std::string out;
  for (size_t i = 0; i < std::min(cells.size(), kWidths.size()); ++i) {
    if (i > 0) out += join;
    std::string cell = cells[i].substr(0, kWidths[i]);
    cell.resize(kWidths[i], ' ');
    out += cell;
  }
  return out;
}

}  // namespace

std::string WelcomeTerminalsScene::Line::text() const {
  std::string out;
  for (const Run& run : runs) out += run.text;
  return out;
}

// Later moments only append, so earlier lines keep their index: 3 lines at first, 6 from 5.5, 10
// from 9 and 12 from 11. At 12.5 the last line is replaced in place and the count stays.
std::vector<Line> WelcomeTerminalsScene::agentTerminal(const WelcomeDemo& demo) {
  const double t = demo.time();
  std::vector<Line> lines;
  lines.push_back({{{"\u273B", WelcomeDemo::hex(0xD97757)}, {" Claude Code", Palette::secondary}}});
  lines.push_back(kBlank);
  lines.push_back({{{"> " + demo.typed("Fix the error in T+1", 2, 18), Palette::text}}, t < 5});
  if (t >= 5.5) {
    lines.push_back(kBlank);
    lines.push_back(plain("\u23FA Reading T+1\u2019s output\u2026", Palette::directory));
    lines.push_back(plain("  Project: ~/Projects/demo", Palette::secondary));
  }
  if (t >= 9) {
    lines.push_back(kBlank);
    lines.push_back(plain("\u23FA Changed the port in src/main.rs:"));
    lines.push_back(plain("  - let port: u16 = \"8080\";", Palette::red));
    lines.push_back(plain("  + let port: u16 = 8080;", Palette::green));
  }
  if (t >= 11) {
    lines.push_back(kBlank);
    lines.push_back(t < 12.5 ? plain("\u23FA Running cargo build\u2026")
                             : plain("\u23FA Verified: cargo build passed.", Palette::green));
  }
  return lines;
}

std::vector<Line> WelcomeTerminalsScene::buildTerminal(const WelcomeDemo& demo) {
  std::vector<Line> lines{prompt("demo", "cargo build", false)};
  if (demo.time() < 1) return lines;
  lines.push_back(plain("error[E0308]: mismatched types", Palette::red));
  lines.push_back(plain(" --> src/main.rs:2:21", Palette::directory));
  lines.push_back(plain("  |"));
  lines.push_back(plain("2 |     let port: u16 = \"8080\";"));
  lines.push_back(plain("  |                     ^^^^^^ expected `u16`", Palette::red));
  lines.push_back(kBlank);
  lines.push_back(plain("error: could not compile `demo`", Palette::red));
  lines.push_back(prompt("demo", "", true));
  return lines;
}

// The rise starts at 5.5, the moment agentTerminal adds its line about reading the output; the two
// times need to move together.
double WelcomeTerminalsScene::buildBorderOpacity(const WelcomeDemo& demo) {
  return 0.9 * demo.progress(5.5, 6) * (1 - demo.progress(8, 8.5));
}

const std::vector<std::string>& WelcomeTerminalsScene::sqlLines() {
  static const std::vector<std::string> lines = [] {
    std::string separator;
    for (size_t i = 0; i < kWidths.size(); ++i) {
      if (i > 0) separator += "-+-";
      separator += std::string(kWidths[i], '-');
    }
    return std::vector<std::string>{
        row({"id", "customer", "email", "plan", "region", "created_at"}, " | "),
        separator,
        row({"1042", "Mira Castellanos", "mira.castellanos@example.com", "Enterprise", "Europe / Athens",
             "2026-10-17 10:42:00+00"},
            " | "),
        row({"1043", "Tobias Lindqvist", "tobias@lindqvist.example", "Professional", "America / New York",
             "2026-10-17 11:05:00+00"},
            " | "),
        row({"1044", "Aiko Tanabe", "aiko.tanabe@example.org", "Enterprise", "Asia / Tokyo",
             "2026-10-17 11:18:00+00"},
            " | "),
    };
  }();
  return lines;
}

double WelcomeTerminalsScene::sqlFittedWidth(double cellWidth) {
  size_t longest = 0;
  for (const std::string& line : sqlLines()) longest = std::max(longest, line.size());
  return static_cast<double>(longest) * cellWidth + 2 * WelcomeDemo::Metrics::padding.width;
}

// Inverse of sqlFittedWidth: the fitted width must give back 145. The 0.001 absorbs a division
// that lands just under a whole number, which would otherwise wrap the last character. At least 1
// is returned, since sqlTerminal steps by this count and would never end on 0.
size_t WelcomeTerminalsScene::sqlCharactersPerLine(double width, double cellWidth) {
  const double n = std::floor((width - 2 * WelcomeDemo::Metrics::padding.width) / cellWidth + 0.001);
  return n < 1 ? 1 : static_cast<size_t>(n);
}

std::vector<Line> WelcomeTerminalsScene::sqlTerminal(double columnWidth, double cellWidth) {
  std::vector<Line> lines{{{{"analytics=>", Palette::directory}, {" SELECT * FROM recent_customers;", Palette::text}}}};
  const size_t n = sqlCharactersPerLine(columnWidth, cellWidth);
  for (const std::string& line : sqlLines()) {
    // With 60 characters a line, a 145-character row becomes pieces of 60, 60 and 25. The prompts
    // and the row count are not wrapped.
    for (size_t at = 0; at < line.size(); at += n) lines.push_back(plain(line.substr(at, n)));
  }
  // Fixed text that has to agree with the number of data rows in sqlLines.
  lines.push_back(plain("(3 rows)"));
  lines.push_back({{{"analytics=>", Palette::directory}, {" ", Palette::text}}});
  return lines;
}

}  // namespace orvane
