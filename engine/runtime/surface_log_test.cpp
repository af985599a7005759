/*
 * Logs each shared line once while stderr is captured, then compares the whole capture with the
 * expected text.
 */
#include "engine/runtime/surface_log.h"

#include <gtest/gtest.h>

#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::runtime {
namespace {

using SurfaceLogTest = terminal::StreamTerminalLogTest;

// One comparison covers level, scope, wording, order and line ends, so an extra line fails it too.
// The error is printed by name: Error::OutOfMemory appears as error.OutOfMemory.
TEST_F(SurfaceLogTest, SharedLines) {
  ::testing::internal::CaptureStderr();
  surface_log_hyperlink_uri_missing();
  surface_log_clipboard_read_denied();
  surface_log_clear_selection_failed(Error::OutOfMemory);
  surface_log_queue_render_failed(Error::OutOfMemory);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(surface): failed to get URI for OSC8 hyperlink\n"
            "info(surface): application attempted to read clipboard, but 'clipboard-read' is set to deny\n"
            "warning(surface): failed to clear selection after copy err=error.OutOfMemory\n"
            "warning(surface): failed to queue render after clear selection err=error.OutOfMemory\n");
}

}  // namespace
}  // namespace plinket::runtime
