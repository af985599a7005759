#include "engine/base/errno_answer.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace plinket {
namespace {

TEST(ErrnoAnswerTest, AnswersOnlyWhatTheCallerTellsApartAndItsOwnFirst) {
  static constexpr int kToldApart[] = {ENOENT, EPERM, ENOMEM, EHOSTDOWN};
  static constexpr ErrnoAnswer kOwn[] = {{ENOMEM, Error::OutOfMemory}, {ENOTDIR, Error::FileNotFound}};
  struct Case {
    int code;
    Error error;
  };
  const Case cases[] = {
      {ENOENT, Error::FileNotFound},   // the table's answer
      {EPERM, Error::AccessDenied},    // the table's answer
      {ENOMEM, Error::OutOfMemory},    // the caller's own over the table's
      {ENOTDIR, Error::FileNotFound},  // its own, though not told apart
      {EISDIR, Error::Unexpected},     // in the table, not told apart
      {EHOSTDOWN, Error::Unexpected},  // told apart, in no table
      {0, Error::Unexpected},
  };
  for (const Case& c : cases) EXPECT_EQ(errno_answer(c.code, kToldApart, kOwn), c.error) << c.code;
  EXPECT_EQ(errno_answer(ENOMEM, kToldApart), Error::SystemResources);
}

}  // namespace
}  // namespace plinket
