#include "OrvaneApp/remote/RemoteRequest.h"

namespace orvane {

bool RemoteInvocation::isValid() const {
  if (arguments.size() > argumentCountLimit) return false;
  int64_t total = 0;
  for (const std::string& argument : arguments) total += std::ssize(argument);
  if (total > argumentLimit) return false;
  for (const std::string& argument : arguments)
    if (argument.find('\0') != std::string::npos) return false;
  if (!stdinBase64) return true;
  std::optional<size_t> size = Base64::decodedSize(*stdinBase64);
  return size && static_cast<int64_t>(*size) <= stdinLimit;
}

std::optional<std::string> RemoteInvocation::standardInput() const {
  if (!stdinBase64) return std::nullopt;
  return Base64::decodeStrict(*stdinBase64);
}

RemoteFile RemoteFile::chunk(std::string path, bool force, std::string_view bytes, bool last) {
  return {std::move(path), force, Base64::encode(bytes), last};
}

RemoteOutput RemoteOutput::ofStdout(std::string_view bytes) { return {Base64::encode(bytes), std::nullopt, std::nullopt, std::nullopt}; }
RemoteOutput RemoteOutput::ofStderr(std::string_view bytes) { return {std::nullopt, Base64::encode(bytes), std::nullopt, std::nullopt}; }

RemoteOutput RemoteOutput::notStarted(std::string_view reason) {
  RemoteOutput output = ofStderr(reason);
  output.exit = notStartedStatus;
  return output;
}

}  // namespace orvane
