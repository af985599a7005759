/*
 * Builds a switcher row and the texts read from it. The constructor takes over the given fields
 * and derives the folded search strings; the summary and the spoken label are joined afresh on
 * each call. Changing a field afterwards leaves the search strings as they were.
 */
#include "OrvaneApp/goto/GoToItem.h"

#include "OrvaneApp/goto/GoToSearch.h"

namespace orvane {
namespace {

std::string joined(const std::vector<const std::string*>& parts, const char* separator) {
  std::string out;
  for (const std::string* part : parts) {
    // Skipping empty parts avoids stray separators: an empty subtitle and "~/src" give just
    // "~/src".
    if (part->empty()) continue;
    if (!out.empty()) out += separator;
    out += *part;
  }
  return out;
}

}  // namespace

GoToItem::GoToItem(Fields f)
    : id(std::move(f.id)),
      kind(f.kind),
      title(std::move(f.title)),
      tag(std::move(f.tag)),
      subtitle(std::move(f.subtitle)),
      path(std::move(f.path)),
      place(std::move(f.place)),
      window(std::move(f.window)),
      keywords(std::move(f.keywords)),
      accessory(std::move(f.accessory)),
      isCurrent(f.isCurrent),
      enabled(f.enabled),
      symbol(std::move(f.symbol)),
      details(std::move(f.details)) {
  // From here on names mean the members, as the strings of `f` have been moved out.
  if (kind == Kind::text) return;
  searchTitle = GoToSearch::normalize(title);
  std::string all = title + " " + tag + " " + subtitle + " " + path + " " + place + " " + window;
  for (const std::string& keyword : keywords) all += " " + keyword;
  searchText = GoToSearch::normalize(all);
}

std::string GoToItem::summary() const { return joined({&subtitle, &path}, " \u00b7 "); }

std::string GoToItem::spoken() const {
  // Static, so the pointers put into `parts` stay valid.
  static const std::string current = "current";
  static const std::string unavailable = "unavailable";
  std::vector<const std::string*> parts{&title, &tag, &subtitle, &path, &place, &window, &accessory};
  if (isCurrent) parts.push_back(&current);
  if (!enabled) parts.push_back(&unavailable);
  return joined(parts, ", ");
}

}  // namespace orvane
