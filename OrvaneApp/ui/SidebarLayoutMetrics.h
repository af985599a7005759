// Constants shared by the jobs sidebar's rows, cards and rail and by the
// canvas's sidebar geometry, in points.
#pragma once

namespace orvane::SidebarLayoutMetrics {

inline constexpr double contentInset = 18;
inline constexpr double actionColumnCenter = 34;
inline constexpr double terminalRowIconSize = 24;
inline constexpr double workspaceTitleInset = 54;
inline constexpr double cardInset = 10;
inline constexpr double cardTrailingShift = 8;
inline constexpr double workspaceHeaderCenterY = 25;
inline constexpr double workspaceSelectionHeight = 38;
inline constexpr double terminalLeadingInset = 18;
inline constexpr double activityDotColumnWidth = 16;
inline constexpr double trailingStatusInset = 26;

}  // namespace orvane::SidebarLayoutMetrics
