// The five terminal-wide sections of the Terminal window ("Misc",
// "Layout", "Mouse", "Color", "Modes"), drawn inline or in a window of
// their own. Only Layout writes to the terminal: its scroll region.
#pragma once

#include <array>

#include "engine/inspector/inspector.h"

namespace plinket::terminal {
struct Terminal;
}

namespace plinket::inspector {

struct SectionInfo {
  const char* name;    // the collapsing header
  const char* window;  // the window once detached
};

inline constexpr std::array<SectionInfo, kSectionCount> kSections = {{
    {"Misc", "Terminal Misc"},
    {"Layout", "Terminal Layout"},
    {"Mouse", "Terminal Mouse"},
    {"Color", "Terminal Color"},
    {"Modes", "Terminal Modes"},
}};

void terminal_section_draw(Section section, terminal::Terminal& terminal, bool& palette_open);

void inspector_modes_table(const terminal::Terminal& terminal);

// A scroll region the user typed: each edge clamped to the grid, applied
// only when the result is a region (top < bottom, left < right).
bool terminal_section_apply_scroll_region(terminal::Terminal& terminal, terminal::ScrollRegion edited);

}  // namespace plinket::inspector
