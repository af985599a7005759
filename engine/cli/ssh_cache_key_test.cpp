// Which destinations may key the SSH cache, and how host and port split.
#include "engine/cli/ssh_cache_key.h"

#include <gtest/gtest.h>

#include <string>

namespace plinket::cli {
namespace {

// Runs user, split, host and port through the one outer check. "user@::1" passes and "user@[::1]"
// fails, since brackets are accepted only together with a port.
TEST(SshCacheKey, Validity) {
  // Lengths on both sides of the limits: 63 and 64 for a label, 64 and 65 for a user.
  const std::string label63(63, 'a');
  const std::string label64(64, 'a');
  const std::string user64(64, 'u');
  const std::string user65(65, 'u');
  struct Case {
    // Owns its text because some rows are built by concatenation; a view of such a temporary would
    // dangle.
    std::string key;
    bool valid;
  } cases[] = {
      {"host", true},
      {"host.", true},
      {"user@host", true},
      {"u.s_e-r@sub.example.com", true},
      {"user@host:65535", true},
      {"user@host:1", true},
      {"user@192.168.0.1:22", true},
      {"user@[::1]:2222", true},
      {"user@::1", true},
      {"::ffff:10.0.0.1", true},
      {user64 + "@host", true},
      {label63 + ".com", true},
      {"", false},
      {"user@host:0", false},
      {"user@host:022", false},
      {"user@host:65536", false},
      {"user@host:", false},
      {"user@host:2x", false},
      {"user@[host]:22", false},
      {"user@[::1]", false},
      {"user@fe80::1%en0", false},
      {user65 + "@host", false},
      {"@host", false},
      {"us+er@host", false},
      {"user@-a", false},
      {"user@a-", false},
      {"user@" + label64, false},
      {"user@a..b", false},
      {"user@", false},
      {"user@host name", false},
      {"a@b@c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ssh_cache_key_is_valid(c.key), c.valid) << c.key;
}

// The split rejects nothing. "fe80::1:22" is all host, as a port could not be told from the
// address's last group.
TEST(SshCacheKey, HostAndPortSplit) {
  struct Case {
    std::string_view text;
    std::string_view host;
    // An absent port and an empty one differ: "host" gives nullopt, "host:" gives "".
    std::optional<std::string_view> port;
  } cases[] = {
      {"", "", std::nullopt},
      {"host", "host", std::nullopt},
      {"host:22", "host", "22"},
      {"host:", "host", ""},
      {"[::1]:2222", "::1", "2222"},
      {"[::1]", "[::1]", std::nullopt},
      {"::1", "::1", std::nullopt},
      {"fe80::1:22", "fe80::1:22", std::nullopt},
  };
  for (const Case& c : cases) {
    const SshHostPort parts = ssh_destination_parse(c.text);
    EXPECT_EQ(parts.host, c.host) << c.text;
    EXPECT_EQ(parts.port, c.port) << c.text;
  }
}

}  // namespace
}  // namespace plinket::cli
