/*
 * Boils a pane's content down to what the card shows: a heading, a short list of items and the
 * progress. Candidates are gathered from status lines, a failure, a running command and the
 * preview, then sorted by urgency and cut to the limit, so the cut drops those that sort last.
 */
#include "OrvaneApp/activity/RailPaneCardModel.h"

#include <algorithm>

#include "OrvaneApp/jobs/ShellCommandActivity.h"

namespace orvane {
namespace {

// The dash appears only between two non-empty parts; otherwise the one that has text stands alone.
std::string lineText(const StatusLine& line) {
  std::string headline = line.headline();
  std::string status = line.status();
  if (status.empty()) return headline;
  if (headline.empty()) return status;
  return headline + " — " + status;
}

void addPreviewItems(const TerminalSidebarContent::Preview& preview,
                     std::vector<RailPaneCardModel::Item>& items) {
  if (preview.loading) items.push_back({ActivityUrgency::running, "Loading", ""});
  if (preview.failure) items.push_back({ActivityUrgency::failed, "Did not load: " + *preview.failure, ""});
  if (preview.errors == 1) items.push_back({ActivityUrgency::failed, "1 console error", ""});
  if (preview.errors > 1)
    items.push_back({ActivityUrgency::failed, std::to_string(preview.errors) + " console errors", ""});
}

}  // namespace

RailPaneCardModel::RailPaneCardModel(const SidebarRailView::Pane& pane) {
  // A pane without content is treated as having empty content, so its own name becomes the
  // heading.
  const TerminalSidebarContent content = pane.content.value_or(TerminalSidebarContent());
  name = content.name.empty() ? pane.name : content.name;
  // Left empty when it would only repeat the name.
  program = content.program == name ? "" : content.program;
  alias = content.alias;
  location = content.location;
  detail = content.detail;

  std::vector<Item> candidates;
  for (size_t i = 0; i < content.lines.size(); ++i) {
    const auto tone = static_cast<ActivityUrgency>(statusUrgency(content.lines[i], std::nullopt));
    // There may be fewer ages than lines; the lines beyond them get an empty note.
    candidates.push_back({tone, lineText(content.lines[i]), i < content.ages.size() ? content.ages[i] : ""});
  }
  if (content.failure)
    candidates.push_back({ActivityUrgency::failed, ShellCommandActivity::failureText(*content.failure), ""});
  // Checked before the preview's items are added, so a loading preview doesn't suppress "Command
  // running".
  const bool hasRunning =
      std::ranges::any_of(candidates, [](const Item& item) { return item.tone == ActivityUrgency::running; });
  if (content.running && !hasRunning) candidates.push_back({ActivityUrgency::running, "Command running", ""});
  if (content.preview) addPreviewItems(*content.preview, candidates);
  // Sorts by the numeric value of the urgency, lowest first; being stable, it keeps equal ones in
  // the order they were gathered.
  std::ranges::stable_sort(candidates, {}, &Item::tone);

  const size_t shown = std::min(candidates.size(), itemLimit);
  items.assign(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(shown));
  // Two candidates over the limit give 2, which the card shows as "+2 more".
  hiddenItems = static_cast<int>(candidates.size() - shown);
  // The command's own progress wins over the pane's general one.
  progress = content.commandProgress ? content.commandProgress : content.progress;
}

}  // namespace orvane
