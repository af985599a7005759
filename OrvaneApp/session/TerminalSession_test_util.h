// Small builders of saved sessions for the tests of the session types.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/session/TerminalSession.h"

namespace orvane::session_test {

using Pane = TerminalSession::Pane;
using Column = TerminalSession::Canvas::Column;

// The number fills the last two bytes, high byte first, so uuid(258) puts 1 in byte 14 and 2 in
// byte 15. Higher bits are dropped: only numbers from 0 to 65535 are sure to give different ids.
inline SessionUUID uuid(int n) {
  SessionUUID id;
  id.bytes[15] = static_cast<uint8_t>(n);
  id.bytes[14] = static_cast<uint8_t>(n >> 8);
  return id;
}

inline Pane terminal(std::string directory = "/", std::optional<std::string> name = {},
                     std::optional<SessionUUID> id = {}) {
  return Pane{TerminalSession::Terminal{std::move(directory), std::move(name), {}, id, {}}};
}

inline Pane preview(std::string url = "https://example.com/", std::optional<std::string> name = {},
                    std::optional<SessionUUID> id = {}) {
  return Pane{TerminalSession::Preview{std::move(url), std::move(name), id, {}, {}, {}}};
}

// Both panes are moved in, so nested calls build a tree of splits. The ratio is stored as given,
// with no range check.
inline Pane split(Pane first, Pane second, double ratio = 0.5) {
  return Pane{TerminalSession::Split{ratio, std::move(first), std::move(second)}};
}

// Each pane gets a column of its own, in the order given and all of one width. The focused number
// is stored unchecked, even when it matches no pane.
inline TerminalSession::Workspace workspace(std::vector<Pane> columns, int64_t focused = 0, double width = 800) {
  TerminalSession::Workspace out;
  for (auto& pane : columns) out.canvas.columns.push_back(Column{width, std::move(pane), {}});
  out.focusedPane = focused;
  return out;
}

inline TerminalSession::Group group(std::vector<TerminalSession::Workspace> workspaces, int64_t selected = 0) {
  TerminalSession::Group out;
  out.workspaces = std::move(workspaces);
  out.selectedWorkspace = selected;
  return out;
}

// The version is fixed to the current one; a test of another version has to change the result.
inline TerminalSession session(std::vector<TerminalSession::Group> groups, int64_t active = 0) {
  return TerminalSession{TerminalSession::currentVersion, std::move(groups), active};
}

// One pane in one column, workspace and group, with the focused, selected and active numbers all
// 0.
inline TerminalSession oneTerminal(std::string directory = "/") {
  return session({group({workspace({terminal(std::move(directory))})})});
}

using TempFolder = orvane::testing::TempFolder;

}  // namespace orvane::session_test
