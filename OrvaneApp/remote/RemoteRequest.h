// Messages of remote invocations. A companion on an SSH host sends its whole
// command line; the application runs its own companion with it and streams
// back standard output, standard error, a handed-back file and the exit
// status, one piece per frame. Bytes travel as standard padded base64.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/Base64.h"
#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct RemoteInvocation {
  static constexpr size_t argumentCountLimit = 256;
  static constexpr int64_t argumentLimit = 65536;      // UTF-8 bytes of all arguments
  static constexpr int64_t stdinLimit = 1048576 + 1024;  // decoded bytes

  std::vector<std::string> arguments;  // without a program name
  std::optional<std::string> stdinBase64;  // written as "stdin"

  // Whether the invocation may run: bounded arguments without NUL, and a
  // standard input that is strict base64 within stdinLimit.
  bool isValid() const;
  // The decoded standard input; nothing when absent or not strict base64.
  std::optional<std::string> standardInput() const;

  bool operator==(const RemoteInvocation&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<RemoteInvocation> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<RemoteInvocation>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("arguments", self.arguments);
    v("stdin", self.stdinBase64);
  }
};

struct RemoteRequest {
  int64_t version = 2;
  RemoteInvocation invocation;

  bool operator==(const RemoteRequest&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<RemoteRequest> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<RemoteRequest>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("invocation", self.invocation);
  }
};

struct RemoteFile {
  static constexpr size_t chunkLimit = 1048576;  // bytes before encoding

  std::string path;
  bool force = false;
  std::string data;  // base64 of this chunk
  bool last = false;

  static RemoteFile chunk(std::string path, bool force, std::string_view bytes, bool last);

  bool operator==(const RemoteFile&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<RemoteFile> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<RemoteFile>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("path", self.path);
    v("force", self.force);
    v("data", self.data);
    v("last", self.last);
  }
};

struct RemoteOutput {
  static constexpr size_t pieceLimit = 65536;  // bytes of a stream piece before encoding
  static constexpr int32_t notStartedStatus = 125;

  std::optional<std::string> stdoutBase64;  // written as "stdout"
  std::optional<std::string> stderrBase64;  // written as "stderr"
  std::optional<RemoteFile> file;
  std::optional<int32_t> exit;

  static RemoteOutput ofStdout(std::string_view bytes);
  static RemoteOutput ofStderr(std::string_view bytes);
  static RemoteOutput ofExit(int32_t status) { return {std::nullopt, std::nullopt, std::nullopt, status}; }
  // The one message that carries two parts: why the companion did not start.
  static RemoteOutput notStarted(std::string_view reason);

  bool operator==(const RemoteOutput&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<RemoteOutput> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<RemoteOutput>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("stdout", self.stdoutBase64);
    v("stderr", self.stderrBase64);
    v("file", self.file);
    v("exit", self.exit);
  }
};

// What the locally run companion leaves next to a file it hands back.
struct RemoteFileManifest {
  static constexpr std::string_view manifestName = "manifest.json";
  static constexpr std::string_view fileName = "file";

  std::string path;
  bool force = false;

  bool operator==(const RemoteFileManifest&) const = default;
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<RemoteFileManifest> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<RemoteFileManifest>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("path", self.path);
    v("force", self.force);
  }
};

}  // namespace orvane
