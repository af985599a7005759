// The engine's one logging facility. A statement has a level, a scope and a
// message; it goes to the system log, to standard error, to both or neither,
// as `GlobalState::log_destinations` says. Debug statements compile to nothing.
#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <string_view>

#include "engine/base/error.h"
#include "engine/base/log_destinations.h"

namespace plinket {

enum class LogLevel : uint8_t { error, warning, info, debug };

// The default scope has no name; a named scope shows as "level(scope): ".
inline constexpr std::string_view kDefaultScope{};

std::string_view log_level_name(LogLevel level);

// Writes one formatted statement to the destinations in force.
void log_write(LogLevel level, std::string_view scope, std::string_view message);

// The process-wide lock every writer of whole lines to standard error takes.
// Recursive: a thread holding it may take it again.
void stderr_lock();
void stderr_unlock();

// Tests: forget the system-log handle so the next statement makes a new one.
void log_reset_handle_for_tests();

// Formats into a stack buffer (heap only for long lines), then log_write.
void log_vwrite(LogLevel level, std::string_view scope, fmt::string_view format,
                fmt::format_args args);

namespace detail {
template <typename... Args>
void log_format(LogLevel level, std::string_view scope, fmt::format_string<Args...> format,
                Args&&... args) {
  log_vwrite(level, scope, format, fmt::make_format_args(args...));
}
}  // namespace detail

template <typename... Args>
void log_error(std::string_view scope, fmt::format_string<Args...> format, Args&&... args) {
  detail::log_format(LogLevel::error, scope, format, std::forward<Args>(args)...);
}
template <typename... Args>
void log_warn(std::string_view scope, fmt::format_string<Args...> format, Args&&... args) {
  detail::log_format(LogLevel::warning, scope, format, std::forward<Args>(args)...);
}
template <typename... Args>
void log_info(std::string_view scope, fmt::format_string<Args...> format, Args&&... args) {
  detail::log_format(LogLevel::info, scope, format, std::forward<Args>(args)...);
}
template <typename... Args>
void log_debug(std::string_view, fmt::format_string<Args...>, Args&&...) {}

// An enumeration value in a log line: "." followed by its name.
struct DotName {
  std::string_view name;
};

}  // namespace plinket

template <>
struct fmt::formatter<plinket::Error> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(plinket::Error error, Context& ctx) const {
    auto out = fmt::format_to(ctx.out(), "error.");
    return fmt::format_to(out, "{}", plinket::error_name(error));
  }
};

template <>
struct fmt::formatter<plinket::DotName> : fmt::formatter<std::string_view> {
  template <typename Context>
  auto format(plinket::DotName value, Context& ctx) const {
    return fmt::format_to(ctx.out(), ".{}", value.name);
  }
};
