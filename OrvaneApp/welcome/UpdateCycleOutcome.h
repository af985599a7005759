// How an update cycle ended, in the four cases the application acts on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/updater/Updater.h"

namespace orvane {

struct UpdateCycleOutcome {
  enum class Kind { failed, finished, noUpdate, canceled };
  static constexpr std::string_view errorDomain = platform::kUpdaterErrorDomain;
  static constexpr int64_t noUpdateError = 1001;
  static constexpr int64_t installationCanceledError = 4007;
  static constexpr std::string_view cocoaErrorDomain = "NSCocoaErrorDomain";
  static constexpr int64_t userCancelledError = 3072;

  Kind kind = Kind::finished;
  std::string message;  // for `failed`
  friend bool operator==(const UpdateCycleOutcome&, const UpdateCycleOutcome&) = default;

  static UpdateCycleOutcome make(const std::optional<platform::UpdaterError>& error);
};

}  // namespace orvane
