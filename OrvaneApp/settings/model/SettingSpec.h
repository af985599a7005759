// The engine settings the application offers, in the order and grouping the
// settings window shows them. The same list decides which engine keys the
// application accepts at all and the order in which overrides are applied.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane {

struct SettingSpec {
  struct Choice {
    std::vector<std::string> values;
    friend bool operator==(const Choice&, const Choice&) = default;
  };
  struct Number {
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    friend bool operator==(const Number&, const Number&) = default;
  };
  struct Text {
    friend bool operator==(const Text&, const Text&) = default;
  };
  // Several values, one per line.
  struct List {
    friend bool operator==(const List&, const List&) = default;
  };
  struct Toggle {
    friend bool operator==(const Toggle&, const Toggle&) = default;
  };
  // A number from 0 to 1.
  struct Opacity {
    friend bool operator==(const Opacity&, const Opacity&) = default;
  };
  using Editor = std::variant<Choice, Number, Text, List, Toggle, Opacity>;

  // What a setting needs of the desktop beyond the engine; a row that
  // only shapes the translucent background needs it through that row.
  enum class Needs { nothing, translucency, translucentBackground, windowBlur, windowShadow, secureKeyboard };

  struct Section {
    std::optional<std::string> title;
    std::vector<SettingSpec> specs;
  };
  struct Group {
    std::string title;
    std::vector<Section> sections;
  };

  std::string id;  // the engine key
  std::string title;
  Editor editor;
  std::string help;
  Needs needs = Needs::nothing;

  friend bool operator==(const SettingSpec&, const SettingSpec&) = default;

  static const std::vector<Group>& groups();
  // Every specification, group by group, section by section.
  static const std::vector<SettingSpec>& all();
  static const SettingSpec* find(std::string_view id);
  static bool isKey(std::string_view id) { return find(id) != nullptr; }
  // The message for a numeric value outside its specification's range.
  static std::optional<std::string> problem(std::string_view key, std::string_view value);
};

// What this desktop offers of what settings need beyond the engine, asked
// of it once its display is open. Nothing is assumed: a facility is
// offered only where the desktop said so.
struct DesktopFacilities {
  // A compositing manager shows what is behind a translucent window.
  bool translucency = false;
  bool windowBlur = false;
  bool windowShadow = false;
  // A program can keep keyboard input from the others (an X11 grab).
  bool secureKeyboard = false;

  // Why a setting that needs this does nothing here; none where it works.
  std::optional<std::string_view> missing(SettingSpec::Needs needs) const;
  std::optional<std::string_view> missing(const SettingSpec& spec) const { return missing(spec.needs); }

  friend bool operator==(const DesktopFacilities&, const DesktopFacilities&) = default;
};

}  // namespace orvane
