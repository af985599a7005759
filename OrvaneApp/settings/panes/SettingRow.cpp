/*
 * Turns one setting's spec and the model's present state into what a row shows, and turns control
 * actions back into text for the model. The constructor copies the value, errors and note;
 * arrangement, editor and notes then work from those copies alone. The writing methods change the
 * model but not the row, so a new row must be built to see the result. The static helpers at the
 * end make the labels and number texts.
 */
#include "OrvaneApp/settings/panes/SettingRow.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/LocaleNumberFormat.h"
#include "OrvaneApp/settings/model/AutomaticSettings.h"
#include "OrvaneApp/settings/model/SettingsModel.h"

namespace orvane {
namespace {

constexpr std::string_view kRowFontFamily = "font-family";
constexpr std::string_view kFontSize = "font-size";
constexpr std::string_view kRowCursorStyle = "cursor-style";
constexpr std::string_view kBlink = "cursor-style-blink";
constexpr std::string_view kBlur = "background-blur";
// Written when blur is switched on, and shown as the intensity when the stored value is "true".
constexpr std::string_view kBlurOn = "20";

std::optional<std::string> lookupValue(const SettingValues& map, std::string_view key) {
  if (auto it = map.find(key); it != map.end()) return it->second;
  return std::nullopt;
}

// A finite number, or none.
std::optional<double> parsedNumber(std::string_view text) {
  // "nan" and "inf" must not get through, since they would spoil the arithmetic of the stepper and
  // the slider position. Callers put their own fallback in place of an empty result.
  auto value = parseDouble(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<std::string> glyph(std::string_view option) {
  if (option == "block") return "▮";
  if (option == "bar") return "│";
  if (option == "underline") return "▁";
  if (option == "block_hollow") return "▯";
  return std::nullopt;
}

// Changes ASCII letters only and leaves bytes from 0x80 up as they are, so UTF-8 sequences stay
// whole. Only a space starts a new word: "NONE of THEM" becomes "None Of Them".
std::string capitalizedWords(std::string_view value) {
  std::string out(value);
  bool start = true;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ' ') {
      start = true;
      continue;
    }
    if (u < 0x80) c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
    start = false;
  }
  return out;
}

bool blurOff(std::string_view value) { return value == "false" || value == "0"; }

}  // namespace

std::string_view SettingRow::Note::symbol() const {
  switch (kind) {
    case Kind::error:
      return errorSymbol;
    case Kind::automatic:
      return noteSymbol;
    case Kind::help:
      return {};
  }
  // Reached only if kind holds a value outside the enumeration.
  return {};
}

SettingRow::SettingRow(SettingSpec spec, SettingsModel& model, const DesktopFacilities& desktop, Layout layout)
    : spec_(std::move(spec)), layout_(layout), model_(&model) {
  // Uses spec_ from here on, because the parameter has been moved from.
  if (const auto reason = desktop.missing(spec_)) unavailable_ = std::string(*reason);
  currentValue_ = lookupValue(model.values(), spec_.id).value_or("");
  error_ = lookupValue(model.errors(), spec_.id);
  // Only the font family row takes in the size, so a change of font size does not make other rows
  // compare unequal.
  if (spec_.id == kRowFontFamily) {
    fontSize_ = lookupValue(model.values(), kFontSize);
    fontSizeError_ = lookupValue(model.errors(), kFontSize);
  }
  accessibilityNote_ = model.automaticSummary(spec_.id);
}

bool operator==(const SettingRow& a, const SettingRow& b) {
  // Models are compared by address: two rows with the same texts on different models are unequal,
  // since their writes go to different places.
  return a.model_ == b.model_ && a.spec_ == b.spec_ && a.layout_ == b.layout_ &&
         a.currentValue_ == b.currentValue_ && a.error_ == b.error_ && a.fontSize_ == b.fontSize_ &&
         a.fontSizeError_ == b.fontSizeError_ && a.accessibilityNote_ == b.accessibilityNote_ &&
         a.unavailable_ == b.unavailable_;
}

SettingRow::Arrangement SettingRow::arrangement() const {
  Arrangement out;
  if (layout_ == Layout::standard) {
    out.insetX = rowInsetX;
    out.insetY = rowInsetY;
  }
  // Comes before the stacked check, so the font family row has no title in any layout. The insets
  // set above still apply to it.
  if (spec_.id == kRowFontFamily) {
    out.title = Arrangement::Title::none;
    return out;
  }
  if (layout_ == Layout::stacked) {
    out.title = Arrangement::Title::caption;
    return out;
  }
  out.helpBeside = !spec_.help.empty();
  out.titleStretches = layout_ == Layout::standard;
  // Inline rows leave editorWidth empty but keep the help beside the title when there is any.
  if (layout_ == Layout::inline_) return out;
  if (std::holds_alternative<SettingSpec::Number>(spec_.editor))
    out.editorWidth = spec_.id == "scrollback-limit" ? 180 : 120;
  else if (std::holds_alternative<SettingSpec::Toggle>(spec_.editor))
    out.editorWidth = 42;
  else
    out.editorWidth = 220;
  return out;
}

SettingRow::Choice SettingRow::choice(const SettingSpec::Choice& options) const {
  Choice out;
  out.selection = currentValue_;
  if (spec_.id == kRowCursorStyle) {
    out.style = ChoiceStyle::glyphSegments;
    out.tooltip = std::string(cursorStyleTooltip);
  } else if (spec_.id == kBlink) {
    out.style = ChoiceStyle::segments;
  }
  const auto& values = options.values;
  // Puts a stored value that is not an option first, so the selection always has a matching item.
  // For "cursor-style" holding "beam", the list starts with an extra "Beam".
  if (std::find(values.begin(), values.end(), currentValue_) == values.end())
    out.items.push_back({currentValue_, choiceLabel(spec_.id, currentValue_), std::nullopt, true});
  for (const auto& option : values) {
    ChoiceItem item{option, choiceLabel(spec_.id, option), std::nullopt, false};
    // An option with no glyph of its own shows its raw text. The extra item above gets no glyph,
    // which leaves its label to be shown.
    if (out.style == ChoiceStyle::glyphSegments) item.glyph = glyph(option).value_or(option);
    out.items.push_back(std::move(item));
  }
  return out;
}

SettingRow::Editor SettingRow::editor() const {
  // The branch is picked by the spec's editor kind at compile time, and the final else serves
  // every kind not named before it. There, a value that is not a finite number puts the slider at
  // 1.
  return std::visit(
      [&](const auto& kind) -> Editor {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, SettingSpec::Choice>) {
          return choice(kind);
        } else if constexpr (std::is_same_v<K, SettingSpec::Number>) {
          return Number{currentValue_,
                        spec_.id == kFontSize ? std::optional<std::string>("pt") : std::nullopt};
        } else if constexpr (std::is_same_v<K, SettingSpec::Text>) {
          if (spec_.id != kBlur) return Text{currentValue_};
          if (blurOff(currentValue_)) return Blur{std::nullopt, false};
          // A stored "true" is only displayed as 20; the model keeps "true" until something is
          // written.
          return Blur{currentValue_ == "true" ? std::string(kBlurOn) : currentValue_, true};
        } else if constexpr (std::is_same_v<K, SettingSpec::List>) {
          return FontFamily{currentValue_, fontSize_.value_or("")};
        } else if constexpr (std::is_same_v<K, SettingSpec::Toggle>) {
          return Toggle{currentValue_ == "true"};
        } else {
          const double position = parsedNumber(currentValue_).value_or(1);
          return Opacity{position, percentText(position)};
        }
      },
      spec_.editor);
}

std::vector<SettingRow::Note> SettingRow::notes() const {
  std::vector<Note> out;
  if (error_) out.push_back({Note::Kind::error, *error_});
  if (fontSizeError_) out.push_back({Note::Kind::error, "Font size: " + *fontSizeError_});
  if (accessibilityNote_) out.push_back({Note::Kind::automatic, *accessibilityNote_});
  // The font family row leaves arrangement before helpBeside is set, so its help is listed here
  // instead.
  if (spec_.id == kRowFontFamily && !spec_.help.empty()) out.push_back({Note::Kind::help, spec_.help});
  return out;
}

void SettingRow::write(const std::string& text) const { model_->setValue(text, spec_.id); }

void SettingRow::step(bool up) const {
  const auto* range = std::get_if<SettingSpec::Number>(&spec_.editor);
  if (!range) return;
  // Steps from the snapshot, not from the model. Two increments on one row built at "13" both
  // write "14".
  write(stepped(currentValue_, *range, up));
}

void SettingRow::increment() const { step(true); }
void SettingRow::decrement() const { step(false); }
void SettingRow::setToggle(bool on) const { write(on ? "true" : "false"); }

void SettingRow::slide(double position) const {
  // to_chars ignores the locale, so the decimal separator is always a point. A position of 0.5 is
  // written as "0.50", and 1.2 is clamped to "1.00".
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                    std::clamp(position, 0.0, 1.0), std::chars_format::fixed, 2);
  write(std::string(buffer.data(), result.ptr));
}

void SettingRow::setBlur(bool on) const { write(on ? std::string(kBlurOn) : "false"); }

void SettingRow::setFontSize(const std::string& text) const {
  model_->setValue(text, std::string(kFontSize));
}

std::string SettingRow::choiceLabel(std::string_view key, std::string_view value) {
  if (value.empty()) return "Automatic";
  if (key == "window-padding-color") return AutomaticSettings::label(value, key);
  // Handled before the shared table, where "true" and "false" would read "On" and "Off". A value
  // not known here is returned unchanged, without capitals.
  if (key == "macos-option-as-alt") {
    if (value == "false") return "Off";
    if (value == "true") return "Both keys";
    if (value == "left") return "Left Alt";
    if (value == "right") return "Right Alt";
    return std::string(value);
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kLabels = {{
      {"auto", "Automatic"},
      {"true", "On"},
      {"false", "Off"},
      {"block_hollow", "Hollow block"},
      {"system", "Follow system"},
      {"client", "Client-side"},
      {"server", "Server-side"},
  }};
  for (const auto& [raw, label] : kLabels)
    if (raw == value) return std::string(label);
  return capitalizedWords(value);
}

std::string SettingRow::numberText(double value) {
  // The largest double has 309 digits before the point, so the fixed form below fits with its
  // sign.
  std::array<char, 400> buffer{};
  // Whole numbers are forced into fixed form, because the shortest form of 100000 would be
  // "1e+05".
  const auto result =
      std::trunc(value) == value
          ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 0)
          : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

double SettingRow::steppedValue(std::string_view current, const SettingSpec::Number& range, bool up) {
  // Text that is not a number starts at the minimum and still takes the step: with minimum 1 and
  // step 1, "abc" stepped up gives 2.
  const double start = parsedNumber(current).value_or(range.minimum);
  return up ? std::min(start + range.step, range.maximum) : std::max(start - range.step, range.minimum);
}

std::string SettingRow::percentText(double fraction, std::string_view locale) {
  const LocaleNumberFormat format{0, 0, true, true};
  // If the formatter returns nothing, the percentage is built by hand without the locale: 0.853
  // gives "85%".
  return format.format(fraction, locale).value_or(numberText(std::round(fraction * 100)) + "%");
}

}  // namespace orvane
