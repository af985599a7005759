#include "engine/runtime/runtime_log.h"

#include <string.h>

#include <array>

namespace plinket::runtime {

namespace {

struct LogRow {
  LogLevel level;
  std::string_view scope;
  std::string_view text;
};

constexpr std::array kRows = {
#define PLINKET_RUNTIME_LOG_ROW(id, level, scope, text) LogRow{LogLevel::level, scope, text},
    PLINKET_RUNTIME_LOGS(PLINKET_RUNTIME_LOG_ROW)
#undef PLINKET_RUNTIME_LOG_ROW
};

const LogRow& row(RuntimeLog message) { return kRows[static_cast<size_t>(message)]; }

}  // namespace

void runtime_log(RuntimeLog message) {
  const LogRow& r = row(message);
  log_write(r.level, r.scope, r.text);
}

void runtime_log(RuntimeLog message, Error error) {
  const LogRow& r = row(message);
  detail::log_format(r.level, r.scope, "{}{}", r.text, error);
}

void runtime_log(RuntimeLog message, std::string_view value, Error error) {
  const LogRow& r = row(message);
  detail::log_format(r.level, r.scope, "{}{} err={}", r.text, value, error);
}

void runtime_log_value(RuntimeLog message, std::string_view value) {
  const LogRow& r = row(message);
  detail::log_format(r.level, r.scope, "{}{}", r.text, value);
}

void runtime_log_errno(RuntimeLog message, int errno_value) {
  // The POSIX constant's name without its leading E.
  const char* name = strerrorname_np(errno_value);
  std::string_view symbol = name != nullptr && name[0] == 'E' ? std::string_view(name + 1) : std::string_view();
  runtime_log_value(message, symbol);
}

}  // namespace plinket::runtime
