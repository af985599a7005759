/*
 * Picks the about page's measurements from its height and loads a credit's licence file, giving
 * nothing when the file is missing, cannot be opened or is not valid UTF-8.
 */
#include "OrvaneApp/settings/panes/OrvaneAboutPane.h"

#include <unicode/ustring.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace orvane {

OrvaneAboutPane::Metrics OrvaneAboutPane::metrics(double height) {
  if (height < compactBelow) return {16, 24, 120, 0};
  return {24, 32, 157, 24};
}

std::optional<std::string> OrvaneAboutPane::licenceText(const Credit& credit,
                                                        const std::filesystem::path& resources) {
  const auto path = resources / credit.licenceFile;
  std::error_code error;
  // The error_code overload returns false on a failed lookup instead of throwing, and a folder of
  // that name is turned away here too.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::string contents = text.str();
  // Preflight: a valid text only overflows the empty buffer.
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, contents.data(), int32_t(contents.size()), &status);
  // An empty file needs no room, so the check ends without a failure and the result is an empty
  // string, not nullopt.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  return contents;
}

}  // namespace orvane
