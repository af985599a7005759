/*
 * Edits the font family and size through text bindings, so nothing is stored here but the bindings
 * and the combo box's state. The family text holds one family per line; the editor reads and
 * replaces the first line and carries the rest along. The primary binding made by the editor can
 * be handed to the combo box, whose coordinator copies the value into the control on update and
 * writes typing and picks back through it. A guard flag keeps the coordinator's own refills from
 * being taken for edits.
 */
#include "OrvaneApp/settings/panes/FontFamilyEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/panes/SettingRow.h"
#include "OrvaneApp/ui/LocaleNumberField.h"

namespace orvane {

FontFamilyEditor FontFamilyEditor::forRow(const SettingRow& row, const SettingsModel& model) {
  // Looks the key up at each read, so the editor follows later changes of the model; a missing key
  // reads as empty text.
  auto current = [&model](std::string_view key) {
    const auto found = model.values().find(key);
    return found == model.values().end() ? std::string() : found->second;
  };
  return {
      {[current, &row] { return current(row.spec().id); }, [&row](const std::string& t) { row.write(t); }},
      {[current] { return current("font-size"); }, [&row](const std::string& t) { row.setFontSize(t); }}};
}

std::string FontFamilyEditor::primaryFamily(std::string_view value) {
  // Without a line break, find gives npos and substr then takes the whole text.
  return std::string(value.substr(0, value.find('\n')));
}

// The kept tail starts at the line break itself: "A\nB" with "C" becomes "C\nB". An empty family
// leaves "\nB", so the fallbacks stay on their own lines.
std::string FontFamilyEditor::replacingPrimary(std::string_view value, std::string_view family) {
  const size_t end = value.find('\n');
  return std::string(family) +
         (end == std::string_view::npos ? std::string() : std::string(value.substr(end)));
}

TextBinding FontFamilyEditor::primary() const {
  // The binding is captured by copy, so the result can outlive this editor, though not what the
  // binding's own functions refer to. A write reads the text afresh, so it keeps fallbacks changed
  // since.
  return {[value = value] { return primaryFamily(value()); },
          [value = value](const std::string& family) { value.write(replacingPrimary(value(), family)); }};
}

std::string FontFamilyEditor::sizeText(double points) { return DisplayText::number(points); }

std::string FontFamilyEditor::sizeField() const {
  // Text such as "inf" may parse as a number, so finiteness is checked as well.
  auto points = parseDouble(trimBlanks(size()));
  return points && std::isfinite(*points) ? LocaleNumberField::text(*points) : std::string();
}

void FontFamilyEditor::commitSize(std::string_view text) const {
  if (auto points = LocaleNumberField::number(text)) size.write(sizeText(*points));
}

void FontFamilyEditor::adjustSize(double amount) const {
  auto points = parseDouble(trimBlanks(size()));
  // An empty or unreadable size counts as 1, so a step of 1 gives 2. The sum is then held between
  // 1 and 255: 255 + 1 stays 255.
  const double from = points && std::isfinite(*points) ? *points : 1;
  size.write(sizeText(std::clamp(from + amount, minimumSize, maximumSize)));
}

FontFamilyComboBox::Coordinator::Coordinator(FontFamilyComboBox parent, FontFamilies families)
    : parent_(std::move(parent)), families_(std::move(families)) {}

void FontFamilyComboBox::Coordinator::update(const FontFamilyComboBox& parent, Control& box, bool enabled) {
  // Replaced first, so that later edits go through the newest binding.
  parent_ = parent;
  const std::string value = parent_.value();
  // The remembered choice is empty at first, so the first update fills the list whichever filter
  // is set.
  if (showingMonospacedOnly_ != parent_.monospacedOnly) {
    // Only the list changes: the chosen family is put back, listed or not.
    updatingChoices_ = true;
    box.setItems(parent_.monospacedOnly ? families_.monospaced : families_.all);
    box.setStringValue(value);
    showingMonospacedOnly_ = parent_.monospacedOnly;
    updatingChoices_ = false;
  }
  // Text that already matches is left alone, so an update after a keystroke does not rewrite what
  // the user is typing.
  if (box.stringValue() != value) box.setStringValue(value);
  box.setEnabled(enabled);
}

void FontFamilyComboBox::Coordinator::connect(Control& box) {
  // Both handlers hold this coordinator and the box by reference, so neither may be moved or
  // destroyed while the box can still call them.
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
  // A negative index means that nothing is selected; the stored family then stays as it is.
  if (index < 0) return;
  if (auto item = box.item(index)) parent_.value.write(*item);
}

}  // namespace orvane
