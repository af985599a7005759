/*
 * Gives C callers the C++ defaults by assigning a fresh object over theirs.
 */
#include "pkg/dcimgui/dcimgui.h"

extern "C" {

void ImFontConfig_ImFontConfig(ImFontConfig* self) { *self = ImFontConfig(); }

void ImGuiStyle_ImGuiStyle(ImGuiStyle* self) { *self = ImGuiStyle(); }

}
