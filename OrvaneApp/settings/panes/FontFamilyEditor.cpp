#include "OrvaneApp/settings/panes/FontFamilyEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/ui/LocaleNumberField.h"
#include "OrvaneApp/settings/panes/SettingRow.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "platform/coretext/font_collection.h"

namespace orvane {

namespace ct = coretext;

FontFamilyEditor FontFamilyEditor::forRow(const SettingRow& row, const SettingsModel& model) {
  auto current = [&model](std::string_view key) {
    const auto found = model.values().find(key);
    return found == model.values().end() ? std::string() : found->second;
  };
  return {
      {[current, &row] { return current(row.spec().id); }, [&row](const std::string& t) { row.write(t); }},
      {[current] { return current("font-size"); }, [&row](const std::string& t) { row.setFontSize(t); }}};
}

std::string FontFamilyEditor::primaryFamily(std::string_view value) {
  return std::string(value.substr(0, value.find('\n')));
}

std::string FontFamilyEditor::replacingPrimary(std::string_view value, std::string_view family) {
  const size_t end = value.find('\n');
  return std::string(family) +
         (end == std::string_view::npos ? std::string() : std::string(value.substr(end)));
}

TextBinding FontFamilyEditor::primary() const {
  return {[value = value] { return primaryFamily(value()); },
          [value = value](const std::string& family) { value.write(replacingPrimary(value(), family)); }};
}

std::string FontFamilyEditor::sizeText(double points) { return DisplayText::number(points); }

std::string FontFamilyEditor::sizeField() const {
  auto points = parseDouble(trimBlanks(size()));
  return points && std::isfinite(*points) ? LocaleNumberField::text(*points) : std::string();
}

void FontFamilyEditor::commitSize(std::string_view text) const {
  if (auto points = LocaleNumberField::number(text)) size.write(sizeText(*points));
}

void FontFamilyEditor::adjustSize(double amount) const {
  auto points = parseDouble(trimBlanks(size()));
  const double from = points && std::isfinite(*points) ? *points : 1;
  size.write(sizeText(std::clamp(from + amount, minimumSize, maximumSize)));
}

FontFamilies FontFamilies::installed() {
  FontFamilies out;
  ct::FontDescriptor* query = ct::font_descriptor_create_with_attributes({});
  if (!query) return out;
  auto matches = ct::font_collection_matching_descriptors(query);
  ct::font_descriptor_release(query);
  if (!matches) return out;
  std::set<std::string> all;
  std::set<std::string> monospaced;
  for (ct::FontDescriptor* match : *matches) {
    if (auto family = ct::font_descriptor_family_name(match)) {
      all.insert(*family);
      if (ct::font_descriptor_symbolic_traits(match) & ct::kTraitMonospace) monospaced.insert(*family);
    }
    ct::font_descriptor_release(match);
  }
  // std::set orders by character code, as the lists want.
  out.all.assign(all.begin(), all.end());
  out.monospaced.assign(monospaced.begin(), monospaced.end());
  return out;
}

namespace {

std::string familyKey(std::string_view name) {
  std::string key;
  for (unsigned char c : name)
    if (c != ' ' && c != '\t') key.push_back(static_cast<char>(std::tolower(c)));
  return key;
}

std::vector<std::string> familyLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    if (auto line = trimBlanks(text.substr(0, end)); !line.empty()) lines.emplace_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

}  // namespace

bool FontFamilies::isKey(std::string_view key) { return std::ranges::find(keys, key) != std::end(keys); }

std::optional<std::string> FontFamilies::firstMissing(std::string_view chosen, std::string_view current) const {
  std::set<std::string> known;
  for (const auto& family : all) known.insert(familyKey(family));
  for (const auto& family : familyLines(current)) known.insert(familyKey(family));
  for (const auto& family : familyLines(chosen))
    if (!known.contains(familyKey(family))) return family;
  return std::nullopt;
}

std::string FontFamilies::missingMessage(std::string_view family) {
  return "The font family " + std::string(family) + " is not installed.";
}

FontFamilyComboBox::Coordinator::Coordinator(FontFamilyComboBox parent, FontFamilies families)
    : parent_(std::move(parent)), families_(std::move(families)) {}

void FontFamilyComboBox::Coordinator::update(const FontFamilyComboBox& parent, Control& box, bool enabled) {
  parent_ = parent;
  const std::string value = parent_.value();
  if (showingMonospacedOnly_ != parent_.monospacedOnly) {
    // Only the list changes: the chosen family is put back, listed or not.
    updatingChoices_ = true;
    box.setItems(parent_.monospacedOnly ? families_.monospaced : families_.all);
    box.setStringValue(value);
    showingMonospacedOnly_ = parent_.monospacedOnly;
    updatingChoices_ = false;
  }
  if (box.stringValue() != value) box.setStringValue(value);
  box.setEnabled(enabled);
}

void FontFamilyComboBox::Coordinator::connect(Control& box) {
  box.onTextChange = [this, &box](const std::string&) { controlTextDidChange(box); };
  box.onSelect = [this, &box](int) { selectionDidChange(box); };
}

void FontFamilyComboBox::Coordinator::controlTextDidChange(const Control& box) {
  if (updatingChoices_) return;
  parent_.value.write(box.stringValue());
}

void FontFamilyComboBox::Coordinator::selectionDidChange(const Control& box) {
  if (updatingChoices_) return;
  const int index = box.indexOfSelectedItem();
  if (index < 0) return;
  if (auto item = box.item(index)) parent_.value.write(*item);
}

}  // namespace orvane
