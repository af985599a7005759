#include <imgui_internal.h>

#include "pkg/dcimgui/dcimgui.h"

namespace dcimgui {

void separator_text(const char* label) {
  ImGui::Spacing();
  ImGui::TextUnformatted(label);
  ImGui::Separator();
}

bool item_hovered_short_delay() {
  if (!ImGui::IsItemHovered()) return false;
  ImGuiContext& g = *GImGui;
  // Items without an identifier (texts) have no hover timer: no delay.
  if (g.HoveredId == 0 || g.HoveredId != ImGui::GetItemID()) return true;
  return g.HoveredIdTimer >= kHoverDelayShort;
}

}  // namespace dcimgui
