// A titled group around any content of a settings page: the section's
// title over the content, identified by the section's id so that a page
// can scroll to it. It draws no card; the content decides.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "OrvaneApp/settings/model/SettingsDestination.h"

namespace orvane {

template <class Content>
class SettingsSectionGroup {
 public:
  static constexpr double spacing = 10;
  static constexpr double titleInset = 2;

  // The content is built once, here.
  template <class Build>
  SettingsSectionGroup(SettingsSection section, Build&& build)
      : section_(section), content_(std::forward<Build>(build)()) {}

  SettingsSection section() const { return section_; }
  std::string id() const { return SettingsSections::id(section_); }
  std::string_view title() const { return SettingsSections::title(section_); }
  Content& content() { return content_; }
  const Content& content() const { return content_; }

 private:
  SettingsSection section_;
  Content content_;
};

template <class Build>
SettingsSectionGroup(SettingsSection, Build&&) -> SettingsSectionGroup<std::invoke_result_t<Build>>;

}  // namespace orvane
