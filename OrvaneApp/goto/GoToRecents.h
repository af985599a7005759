// What the user recently opened from the go-to switcher, newest first and
// at most eight: panes and workspaces by identity (held weakly, so closed
// ones fade out), commands by their row's id and text searches by their
// query. One list per run, in memory only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OrvaneApp/goto/GoToItem.h"
#include "OrvaneApp/goto/GoToTarget.h"

namespace orvane {

class GoToRecents {
 public:
  static constexpr size_t limit = 8;
  static constexpr const char* textPrefix = "recent-text:";

  struct Entry {
    enum class Kind { place, command, text };
    Kind kind = Kind::command;
    std::weak_ptr<void> object;  // a place's pane or workspace
    std::string value;           // a command's row id, or a query as typed

    static Entry place(std::weak_ptr<void> object) { return {Kind::place, std::move(object), {}}; }
    static Entry command(std::string id) { return {Kind::command, {}, std::move(id)}; }
    static Entry text(std::string query) { return {Kind::text, {}, std::move(query)}; }
  };

  const std::vector<Entry>& entries() const { return entries_; }
  void note(Entry entry);
  // The entries that can still be shown, as switcher rows, newest first.
  std::vector<GoToItem> items(const std::vector<GoToItem>& places,
                              const std::map<std::string, GoToTarget>& targets,
                              const std::vector<GoToItem>& commands) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace orvane
