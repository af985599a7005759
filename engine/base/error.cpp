/*
 * Expands the error list a second time, as strings, so a name sits at the index equal to its
 * enumerator's value.
 */
#include "engine/base/error.h"

#include <array>

namespace plinket {

namespace {
constexpr std::array<std::string_view, static_cast<size_t>(Error::Unknown) + 1> kErrorNames = {
#define PLINKET_ERROR_NAME(name) #name,
    PLINKET_ERRORS(PLINKET_ERROR_NAME)
#undef PLINKET_ERROR_NAME
};
}  // namespace

std::string_view error_name(Error error) {
  auto index = static_cast<size_t>(error);
  // A number cast to Error can lie past the table, so the index is checked first.
  return index < kErrorNames.size() ? kErrorNames[index] : std::string_view("Unknown");
}

}  // namespace plinket
