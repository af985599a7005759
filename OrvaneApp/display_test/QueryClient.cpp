// A client of the query socket written for the display tests: it speaks the
// frames of the protocol (a 4-byte big-endian length, then JSON) to the
// socket named by ORVANE_SOCKET and prints each reply's body as one line.
//
//   orvane_query_client [--delay=SECONDS] [--repeat=N] [--frames=N] [--together] VERB [KEY=VALUE ...]
//                       [-- VERB ...]
//                       [--exec PROGRAM [ARGUMENT ...]]
//
// Every request goes on a connection of its own, in order, from this one
// process (one run of one program, as the permissions see it). With
// --exec the process then becomes PROGRAM, as a program may exec another
// in its place. Two options make it a program that does so at other
// moments: --connect-then-exec connects for its one request, leaves the
// connection as descriptor 3 and the request's frame to read on
// descriptor 4, and execs PROGRAM half a second later, so that PROGRAM
// sends on the connection; --bus-then-exec opens a connection to the
// session bus and execs PROGRAM a second later. With
// --frames each connection is read for up to N reply frames (a stream's),
// each printed as it comes. With
// --repeat each request is sent N times in a row, its last reply printed
// and the round trips' median and rate written to standard error. With
// --together every request is sent at once, each from a thread of its
// own, and the replies are printed in the requests' order once all have
// come. Values of the boolean and integer options are read as such;
// "files" and "types" are lists separated by commas; everything else is
// text.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

const std::set<std::string> kBools = {"screen", "ansi",   "full",   "force",   "shared", "close",     "run",
                                      "check",  "apply",  "follow", "newOnly", "all",    "workspaces"};
const std::set<std::string> kIntegers = {"lines", "scale", "at", "pid", "recent", "since"};
const std::set<std::string> kLists = {"files", "types"};

json query(const std::vector<std::string>& words) {
  json q = {{"verb", words.at(0)}, {"lines", 10}, {"scale", 1}, {"at", 1}};
  for (const std::string& name : kBools) q[name] = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const auto eq = words[i].find('=');
    if (eq == std::string::npos) continue;
    const std::string key = words[i].substr(0, eq);
    const std::string value = words[i].substr(eq + 1);
    if (kBools.contains(key)) {
      q[key] = value == "true";
    } else if (kIntegers.contains(key)) {
      q[key] = std::stoll(value);
    } else if (kLists.contains(key)) {
      json list = json::array();
      std::stringstream items(value);
      for (std::string item; std::getline(items, item, ',');) list.push_back(item);
      q[key] = list;
    } else {
      q[key] = value;
    }
  }
  return q;
}

// A connection the application has already closed fails the write; it
// does not end the client.
bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, char* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, into + done, size - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// One request on a connection of its own; the bodies of up to `frames`
// replies (fewer when the application closes it first), or a line saying
// what went wrong. A stream's frames are also printed as they come.
std::vector<std::string> ask(const std::string& socketPath, const json& request, int frames, bool print = true) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) ::close(fd);
    return {R"({"client":"cannot connect"})"};
  }
  const std::string body = request.dump();
  const uint32_t length = htonl(static_cast<uint32_t>(body.size()));
  std::string frame(reinterpret_cast<const char*>(&length), 4);
  frame += body;
  std::vector<std::string> replies;
  const bool sent = writeAll(fd, frame);
  for (int i = 0; sent && i < frames; ++i) {
    char header[4];
    if (!readAll(fd, header, 4)) break;
    uint32_t size = 0;
    std::memcpy(&size, header, 4);
    std::string text(ntohl(size), '\0');
    if (!readAll(fd, text.data(), text.size())) break;
    if (frames > 1 && print) {
      std::printf("%s\n", text.c_str());
      std::fflush(stdout);
    }
    replies.push_back(std::move(text));
  }
  ::close(fd);
  if (replies.empty()) replies.push_back(R"({"client":"no reply"})");
  return replies;
}

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::string unbase64(const std::string& text) {
  std::string out;
  uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    const size_t value = kAlphabet.find(c);
    if (value == std::string::npos) break;
    group = (group << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xff);
    }
  }
  return out;
}

int remote(const std::string& socketPath, const std::vector<std::string>& arguments,
           const std::optional<std::string>& input) {
  json invocation{{"arguments", arguments}};
  if (input) invocation["stdin"] = base64(*input);
  const json request{{"version", 2}, {"invocation", invocation}};
  int status = 1;
  std::map<std::string, std::FILE*> files;
  for (const std::string& text : ask(socketPath, request, std::numeric_limits<int>::max(), false)) {
    const json reply = json::parse(text, nullptr, false);
    if (!reply.is_object() || !reply.value("ok", false) || !reply.contains("output")) {
      std::fprintf(stderr, "%s\n", text.c_str());
      return 1;
    }
    const json& output = reply["output"];
    for (const auto& [key, stream] : {std::pair{"stdout", stdout}, std::pair{"stderr", stderr}}) {
      if (!output.contains(key)) continue;
      const std::string bytes = unbase64(output[key]);
      std::fwrite(bytes.data(), 1, bytes.size(), stream);
    }
    // A file handed back lands under its path here, chunk after chunk.
    if (output.contains("file")) {
      const json& file = output["file"];
      const std::string path = file.value("path", "");
      if (!files.contains(path)) files[path] = std::fopen(path.c_str(), "wb");
      const std::string bytes = unbase64(file.value("data", ""));
      if (files[path]) std::fwrite(bytes.data(), 1, bytes.size(), files[path]);
      if (file.value("last", false) && files[path]) {
        std::fclose(files[path]);
        files[path] = nullptr;
      }
    }
    if (output.contains("exit")) status = output["exit"];
  }
  for (const auto& [path, open] : files)
    if (open) std::fclose(open);
  return status;
}

// Becomes `program`; returns only when that fails.
int become(const std::vector<std::string>& program) {
  std::vector<char*> argv;
  for (const std::string& word : program) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  std::perror("exec");
  return 127;
}

// Connects for one request and leaves it to `program`: the connection on
// descriptor 3, the frame to send on descriptor 4.
int connectThenExec(const std::string& socketPath, const std::vector<std::string>& words,
                    const std::vector<std::string>& program) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  int frame[2];
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::pipe(frame) != 0) {
    std::puts(R"({"client":"cannot connect"})");
    return 1;
  }
  const std::string body = json{{"version", 2}, {"query", query(words)}}.dump();
  const uint32_t length = htonl(static_cast<uint32_t>(body.size()));
  if (!writeAll(frame[1], std::string(reinterpret_cast<const char*>(&length), 4) + body)) return 1;
  ::close(frame[1]);
  // Out of the way first, so that neither lands on the other's number.
  const int connection = ::fcntl(fd, F_DUPFD, 10);
  const int request = ::fcntl(frame[0], F_DUPFD, 10);
  if (connection < 0 || request < 0 || ::dup2(connection, 3) < 0 || ::dup2(request, 4) < 0) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return become(program);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> program;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--exec") continue;
    program.assign(argv + i + 1, argv + argc);
    argc = i;
    break;
  }
  if (argc > 1 && std::string(argv[1]) == "--bus-then-exec") {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
      std::puts(R"({"client":"no session bus"})");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return become(program);
  }
  const char* socketPath = std::getenv("ORVANE_SOCKET");
  if (socketPath == nullptr) {
    std::puts(R"({"client":"no ORVANE_SOCKET"})");
    return 2;
  }
  if (argc > 1 && std::string(argv[1]) == "--connect-then-exec")
    return connectThenExec(socketPath, std::vector<std::string>(argv + 2, argv + argc), program);
  std::optional<std::string> input;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("--stdin=", 0) == 0) input = word.substr(8);
    if (word == "--remote") return remote(socketPath, std::vector<std::string>(argv + i + 1, argv + argc), input);
  }
  double delay = 0;
  int repeat = 1;
  int frames = 1;
  bool together = false;
  std::vector<std::vector<std::string>> requests(1);
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("--delay=", 0) == 0) {
      delay = std::stod(word.substr(8));
    } else if (word.rfind("--repeat=", 0) == 0) {
      repeat = std::max(1, std::stoi(word.substr(9)));
    } else if (word.rfind("--frames=", 0) == 0) {
      frames = std::max(1, std::stoi(word.substr(9)));
    } else if (word == "--together") {
      together = true;
    } else if (word == "--") {
      requests.emplace_back();
    } else {
      requests.back().push_back(word);
    }
  }
  if (together) {
    std::vector<std::vector<std::string>> answers(requests.size());
    std::vector<std::thread> senders;
    for (size_t i = 0; i < requests.size(); ++i)
      if (!requests[i].empty())
        senders.emplace_back([&, i] {
          answers[i] = ask(socketPath, json{{"version", 2}, {"query", query(requests[i])}}, frames);
        });
    for (std::thread& sender : senders) sender.join();
    for (const auto& answer : answers)
      if (!answer.empty()) std::printf("%s\n", answer.back().c_str());
    std::fflush(stdout);
    return program.empty() ? 0 : become(program);
  }
  for (const auto& words : requests) {
    if (words.empty()) continue;
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    const json request{{"version", 2}, {"query", query(words)}};
    std::vector<std::string> replies;
    std::vector<double> trips;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeat; ++i) {
      const auto sent = std::chrono::steady_clock::now();
      replies = ask(socketPath, request, frames);
      trips.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (repeat > 1) {
      std::sort(trips.begin(), trips.end());
      std::fprintf(stderr, "%s: %d requests, median %.0f us, p99 %.0f us, %.0f requests/s\n", words[0].c_str(),
                   repeat, trips[trips.size() / 2], trips[trips.size() * 99 / 100], repeat / seconds);
    }
    // A stream's frames were printed as they came; the client's own lines were not.
    if (frames == 1 || replies.back().starts_with(R"({"client")")) std::printf("%s\n", replies.back().c_str());
    std::fflush(stdout);
  }
  return program.empty() ? 0 : become(program);
}
