/*
 * Captures the log around single error codes and checks both the logged text and the returned
 * result.
 */
#include "engine/renderer/metal_log.h"

#include <gtest/gtest.h>

#include "engine/renderer/metal_test_util.h"

namespace plinket::renderer {
namespace {

TEST(MetalLog, GlErrorsAreLoggedByNameAndFail) {
  struct Case {
    uint32_t code;
    const char* line;
  };
  // The first two codes are in the name table; 0x9999 is not and takes the hexadecimal form.
  const Case kCases[] = {
      {0x0505, "opengl: opengl error=GL_OUT_OF_MEMORY"},
      {0x0507, "opengl: opengl error=GL_CONTEXT_LOST"},
      {0x9999, "opengl: opengl error=0x9999"},
  };
  for (const Case& c : kCases) {
    // New for each case, so the expected single line belongs to this code alone.
    LogCapture log;
    EXPECT_EQ(metal_log_gl_error(c.code).error(), Error::OpenGLFailed);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].message, c.line);
    EXPECT_EQ(log.lines[0].type, macos::kLogTypeFault);  // error level
  }
  LogCapture log;
  EXPECT_TRUE(metal_log_gl_error(0));
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace plinket::renderer
