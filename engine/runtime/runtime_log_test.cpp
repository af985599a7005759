// The runtime's log lines as written to standard error: level, scope, the
// text and what follows it.
#include "engine/runtime/runtime_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "engine/runtime/runtime_test_util.h"

namespace plinket::runtime {
namespace {

// Each row wraps its logging call in a lambda, so nothing is written until capture_log has set
// standard error as the log destination and begun capturing. A call made while the table is built
// would escape the capture.
TEST(RuntimeLog, LinesAsWritten) {
  struct Case {
    std::function<void()> log;
    std::string_view line;
  };
  // The errno rows show both outcomes of the name lookup: ENOTTY is printed as NOTTY, without its
  // leading E, while 99999 has no name and leaves nothing between "errno=" and the newline.
  const Case cases[] = {
      {[] { runtime_log(RuntimeLog::app_init, Error::OutOfMemory); },
       "error(embedded_window): error initializing app err=error.OutOfMemory\n"},
      {[] { runtime_log(RuntimeLog::binding_parse, "goto_tab:x", Error::InvalidValue); },
       "error(embedded_window): error parsing binding action action=goto_tab:x err=error.InvalidValue\n"},
      {[] { runtime_log(RuntimeLog::clipboard_string_named, ".selection", Error::OutOfMemory); },
       "error(surface): error setting clipboard string clipboard=.selection err=error.OutOfMemory\n"},
      {[] { runtime_log(RuntimeLog::notification_rate); }, "warning(surface): rate limiting desktop notifications\n"},
      {[] { runtime_log(RuntimeLog::font_warmup, Error::SystemResources); },
       "warning(app): font warmup thread spawn failed err=error.SystemResources\n"},
      {[] { runtime_log_errno(RuntimeLog::slave_pty_name, ENOTTY); },
       "error(pty): error getting name of slave PTY errno=NOTTY\n"},
      {[] { runtime_log_errno(RuntimeLog::slave_pty_name, 99999); }, "error(pty): error getting name of slave PTY errno=\n"},
  };
  // The whole captured text is compared, so a second line or a lost newline fails the case too.
  for (const Case& c : cases) EXPECT_EQ(capture_log(c.log), c.line);
}

}  // namespace
}  // namespace plinket::runtime
