// +ssh-cache: lists, queries and edits the SSH terminfo cache. Usage errors
// end with status 2, failed operations and queries without a match with 1.
#pragma once

#include <string_view>

#include "engine/cli/cli_context.h"

namespace plinket::cli {

CliResult cli_ssh_cache(const CliContext& context);

// A query matches an entry when the hosts are equal, the users too when the
// query names one, and the ports (22 when absent) when it names a user or a
// port.
bool ssh_cache_query_matches(std::string_view query, std::string_view destination);

}  // namespace plinket::cli
