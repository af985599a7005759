/*
 * Carries the theme list to and from JSON and sorts a background colour into light or dark. Each
 * Theme converts itself, and the list reaches those methods through its array helpers, so the keys
 * of both levels must match in both directions.
 */
#include "OrvaneApp/ThemeListResult.h"

#include "OrvaneApp/TerminalRecord.h"

namespace orvane {

std::string_view ThemeListResult::appearanceOf(std::string_view background) {
  if (background.starts_with('#')) background.remove_prefix(1);
  // Anything but six hex digits after an optional # counts as dark, so the digit arithmetic below
  // meets hex characters only.
  if (background.size() != 6 || background.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
    return "dark";
  auto channel = [&](size_t at) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    return double(digit(background[at]) * 16 + digit(background[at + 1]));
  };
  // The weights add up to 1, so a grey keeps its own value: #808080 gives 128/255, about 0.502,
  // and is light; #7f7f7f gives about 0.498 and is dark.
  double luminance = (0.2126 * channel(0) + 0.7152 * channel(2) + 0.0722 * channel(4)) / 255;
  return luminance > 0.5 ? "light" : "dark";
}

JsonOut ThemeListResult::Theme::toJSON() const {
  JsonOut out = JsonOut::object();
  out["name"] = name;
  out["source"] = source;
  out["appearance"] = appearance;
  out["value"] = value;
  out["selected"] = selected;
  return out;
}

Decoded<ThemeListResult::Theme> ThemeListResult::Theme::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  Theme theme;
  theme.name = in.text("name");
  theme.source = in.text("source");
  theme.appearance = in.text("appearance");
  theme.value = in.text("value");
  theme.selected = in.flag("selected");
  return in.finish(std::move(theme));
}

JsonOut ThemeListResult::toJSON() const {
  JsonOut out = JsonOut::object();
  out["version"] = version;
  out["themes"] = jsonArray(themes);
  return out;
}

Decoded<ThemeListResult> ThemeListResult::fromJSON(const JsonIn& value) {
  QueryCodec::Fields in(value);
  ThemeListResult result;
  result.version = in.integer("version");
  result.themes = in.records<Theme>("themes");
  return in.finish(std::move(result));
}

}  // namespace orvane
