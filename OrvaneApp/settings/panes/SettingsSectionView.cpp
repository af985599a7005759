/*
 * Sorts a section into one of four arrangements by the keys its specs hold and turns the specs
 * into the items of its card. The arrangement is fixed at construction, and with it whether a
 * fine-tuning block or a padding editor is created; `items` later switches on it to pick the
 * matching builder. Those two blocks stand in the items as empty structs, and their state is
 * reached through the view's accessors.
 */
#include "OrvaneApp/settings/panes/SettingsSectionView.h"

#include <algorithm>

#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/SettingsModel.h"

namespace orvane {
namespace {

constexpr std::string_view kSectionFontFamily = "font-family";
constexpr std::string_view kSectionPaddingX = "window-padding-x";
constexpr std::string_view kSectionCursorStyle = "cursor-style";
constexpr std::string_view kCursorOpacity = "cursor-opacity";

bool holds(const SettingSpec::Section& section, std::string_view key) {
  return std::any_of(section.specs.begin(), section.specs.end(),
                     [&](const SettingSpec& s) { return s.id == key; });
}

// The order of the tests decides a section that holds several of these keys: with window-padding-x
// and font-family both present the answer is font, whichever stands first. A section with none of
// them, an empty one included, is a list.
SettingsSectionView::Arrangement arrangementOf(const SettingSpec::Section& section) {
  using A = SettingsSectionView::Arrangement;
  if (holds(section, kSectionFontFamily)) return A::font;
  if (holds(section, kSectionPaddingX)) return A::padding;
  if (holds(section, kSectionCursorStyle)) return A::cursor;
  return A::list;
}

// Keeps, in section order, the specs for whose key AutomaticSettings has a default; the
// fine-tuning block is built from them.
std::vector<SettingSpec> renderingSpecs(const SettingSpec::Section& section) {
  std::vector<SettingSpec> out;
  for (const auto& spec : section.specs)
    if (AutomaticSettings::defaultFor(spec.id)) out.push_back(spec);
  return out;
}

bool isAxisKey(std::string_view key) { return key.ends_with("-x") || key.ends_with("-y"); }

}  // namespace

// The arrangement is worked out from the member, since the parameter has been moved from by then.
// This needs `section_` to stay declared before `arrangement_`.
SettingsSectionView::SettingsSectionView(SettingSpec::Section section, SettingsModel& model,
                                         SettingsNavigation& navigation, DesktopFacilities desktop,
                                         std::string locale)
    : section_(std::move(section)),
      model_(model),
      navigation_(navigation),
      desktop_(desktop),
      locale_(std::move(locale)),
      arrangement_(arrangementOf(section_)) {
  if (arrangement_ == Arrangement::font)
    fineTuning_ = std::make_unique<FineTuningView>(model_, renderingSpecs(section_), navigation_);
  if (arrangement_ == Arrangement::padding) padding_ = std::make_unique<PaddingSettingsPane>(model_);
}

SettingsSectionView::Item SettingsSectionView::row(const SettingSpec& spec) const {
  if (spec.id == ScrollbackMemoryRow::key)
    return {ScrollbackMemoryRow(model_, navigation_, locale_), spec.id};
  if (AutomaticSettings::isKey(spec.id)) return {AutomaticSettingRow(spec, model_), spec.id};
  return {SettingRow(spec, model_, desktop_, SettingRow::Layout::standard), spec.id};
}

std::vector<SettingsSectionView::Item> SettingsSectionView::items() const {
  switch (arrangement_) {
    case Arrangement::font:
      return fontItems();
    case Arrangement::padding:
      return paddingItems();
    case Arrangement::cursor:
      return cursorItems();
    case Arrangement::list:
      return listItems();
  }
  return {};
}

// Runs in the font arrangement only, which guarantees that the search finds a spec and that
// `family` can be dereferenced. With duplicate keys the first one gives the row.
std::vector<SettingsSectionView::Item> SettingsSectionView::fontItems() const {
  const auto& specs = section_.specs;
  const auto family =
      std::find_if(specs.begin(), specs.end(), [](const SettingSpec& s) { return s.id == kSectionFontFamily; });
  std::vector<Item> out;
  out.push_back({SettingRow(*family, model_, desktop_, SettingRow::Layout::standard), std::string(kSectionFontFamily)});
  out.push_back({Divider{}, std::nullopt});
  out.push_back({FineTuning{}, std::nullopt});
  return out;
}

std::vector<SettingsSectionView::Item> SettingsSectionView::paddingItems() const {
  std::vector<Item> out;
  out.push_back({PaddingEditor{}, "padding"});
  out.push_back({Divider{}, std::nullopt});
  // The suffix test drops window-padding-x, for example, while window-padding-balance keeps its
  // row. What is left goes through `row`, so it may be of any row kind.
  for (const auto& spec : section_.specs)
    if (!isAxisKey(spec.id)) out.push_back(row(spec));
  return out;
}

std::vector<SettingsSectionView::Item> SettingsSectionView::cursorItems() const {
  CursorBlock block;
  for (const auto& spec : section_.specs) {
    if (spec.id == kCursorOpacity)
      block.below.emplace_back(SettingRow(spec, model_, desktop_, SettingRow::Layout::inline_), spec.id);
    else
      block.sideBySide.emplace_back(SettingRow(spec, model_, desktop_, SettingRow::Layout::stacked), spec.id);
  }
  std::vector<Item> out;
  // The whole section becomes a single item without a target; the targets stay with the rows
  // inside the block.
  out.push_back({std::move(block), std::nullopt});
  return out;
}

std::vector<SettingsSectionView::Item> SettingsSectionView::listItems() const {
  std::vector<Item> out;
  const auto& specs = section_.specs;
  for (const auto& spec : specs) {
    out.push_back(row(spec));
    if (spec.id != specs.back().id) out.push_back({Divider{}, std::nullopt});
  }
  return out;
}

}  // namespace orvane
