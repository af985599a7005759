// The selection, search and reveal state of one settings window: the page
// shown, the search text and its highlighted result, focus requests for
// the search field, the reveal of an activated result, and the typed
// scrollback text that outlives its row. The search itself is given: the
// table of targets and its ranking live with the targets. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/settings/model/SettingsDestination.h"

namespace orvane {

// One searchable place of the settings window.
struct SettingsTarget {
  std::string id;
  std::string title;
  SettingsSection section = SettingsSection::themes;
  std::string help;
  std::vector<std::string> aliases;
  std::vector<std::string> keys;

  SettingsDestination destination() const { return SettingsSections::destination(section); }
  // The page's title, " › " and the section's title.
  std::string path() const;
  // Its row lives in the collapsible "More text options" box.
  bool needsTextOptions() const { return section == SettingsSection::textOptions; }
  // Its row is shown only while the font has other imported axes.
  bool isConditional() const { return id == "font-variations"; }
  friend bool operator==(const SettingsTarget&, const SettingsTarget&) = default;
};

class SettingsNavigation {
 public:
  struct Reveal {
    uint64_t token = 0;  // new for every activation
    std::string targetID;
    std::string anchorID;
    std::optional<std::string> explanation;
    bool textOptions = false;
    friend bool operator==(const Reveal&, const Reveal&) = default;
  };
  // The ranked targets that match a search text; by default the settings
  // window's own table.
  using Search = std::function<std::vector<SettingsTarget>(std::string_view query)>;

  static constexpr std::string_view noVariationsExplanation =
      "No additional font variations are set. Imported axes outside weight appear here.";
  static constexpr std::string_view themeDeleteExplanation =
      "Use the trash button beside an imported theme to delete it.";

  explicit SettingsNavigation(SettingsDestination first, Search search = {});
  SettingsNavigation(const SettingsNavigation&) = delete;
  SettingsNavigation& operator=(const SettingsNavigation&) = delete;

  // Observers hear of every change of a published field, before it.
  uint64_t addObserver(std::function<void()> observer);
  void removeObserver(uint64_t token);

  SettingsDestination destination() const { return destination_; }
  const std::string& query() const { return query_; }
  void setQuery(std::string query);
  bool searching() const;
  std::vector<SettingsTarget> results() const;
  int64_t selectedResult() const { return selectedResult_; }
  void setSelectedResult(int64_t index);
  int64_t focusRequest() const { return focusRequest_; }
  void requestFocus();
  const std::optional<Reveal>& reveal() const { return reveal_; }

  const std::optional<std::string>& scrollbackDraft() const { return scrollbackDraft_; }
  void setScrollbackDraft(std::optional<std::string> draft);
  // Not published.
  std::optional<std::string> scrollbackDraftBytes;

  void select(SettingsDestination destination);
  void moveResult(int64_t offset);
  // False, changing nothing, when there was no search to clear.
  bool clearSearch();
  void activate(const SettingsTarget& target, bool hasVariations);

 private:
  void willChange();

  Search search_;
  std::map<uint64_t, std::function<void()>> observers_;
  uint64_t nextObserver_ = 1;
  uint64_t nextToken_ = 1;

  SettingsDestination destination_;
  std::string query_;
  int64_t selectedResult_ = 0;
  int64_t focusRequest_ = 0;
  std::optional<Reveal> reveal_;
  std::optional<std::string> scrollbackDraft_;
};

}  // namespace orvane
