// +crash-report: the crash reports the crash capture left in the state
// folder, newest first, each with its age.
#pragma once

#include <string>
#include <vector>

#include "engine/base/byte_writer.h"
#include "engine/cli/cli_context.h"

namespace plinket::cli {

struct CrashReportEntry {
  std::string name;
  __int128 modified_ns = 0;  // since 1970
};

CliResult cli_crash_report(const CliContext& context);

// The regular files of `folder`, newest first (equal times in folder
// order); a folder that cannot be opened gives none.
Result<std::vector<CrashReportEntry>> crash_report_collect(const std::string& folder);

// "now" under a second (the future included), else "1d 3h 5s ago".
Result<void> crash_report_write_age(ByteWriter& writer, __int128 age_ns);

}  // namespace plinket::cli
