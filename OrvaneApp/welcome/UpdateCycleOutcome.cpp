#include "OrvaneApp/welcome/UpdateCycleOutcome.h"

namespace orvane {

UpdateCycleOutcome UpdateCycleOutcome::make(const std::optional<platform::UpdaterError>& error) {
  if (!error) return {Kind::finished, {}};
  if (error->domain == errorDomain) {
    if (error->code == installationCanceledError) return {Kind::canceled, {}};
    if (error->code == noUpdateError) return {Kind::noUpdate, {}};
  } else if (error->domain == cocoaErrorDomain && error->code == userCancelledError) {
    return {Kind::canceled, {}};
  }
  return {Kind::failed, error->description};
}

}  // namespace orvane
