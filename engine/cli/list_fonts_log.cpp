/*
 * Logs the two failures to read a font's names under one shared scope, each message ending with
 * the error.
 */
#include "engine/cli/list_fonts_log.h"

#include "engine/base/log.h"

namespace plinket::cli {

namespace {

constexpr std::string_view kScope = "list_fonts";

}  // namespace

void list_fonts_log_family_error(Error error) { log_error(kScope, "failed to get font family name: {}", error); }

void list_fonts_log_name_error(Error error) { log_error(kScope, "failed to get font name: {}", error); }

}  // namespace plinket::cli
