#include "OrvaneApp/welcome/UpdateCycleOutcome.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Kind = UpdateCycleOutcome::Kind;

TEST(UpdateCycleOutcomeTest, FromErrors) {
  const std::string domain(platform::kUpdaterErrorDomain);
  struct {
    std::optional<platform::UpdaterError> error;
    UpdateCycleOutcome expected;
  } cases[] = {
      {std::nullopt, {Kind::finished, ""}},
      {platform::UpdaterError{domain, 1001, "up to date"}, {Kind::noUpdate, ""}},
      {platform::UpdaterError{domain, 4007, "canceled"}, {Kind::canceled, ""}},
      {platform::UpdaterError{domain, 3002, "bad signature"}, {Kind::failed, "bad signature"}},
      {platform::UpdaterError{"NSCocoaErrorDomain", 3072, "cancelled"}, {Kind::canceled, ""}},
      {platform::UpdaterError{"NSCocoaErrorDomain", 1001, "other"}, {Kind::failed, "other"}},
      {platform::UpdaterError{"Elsewhere", 4007, "elsewhere"}, {Kind::failed, "elsewhere"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateCycleOutcome::make(c.error), c.expected) << (c.error ? c.error->description : "none");
  }
}

}  // namespace
}  // namespace orvane
