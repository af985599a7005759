/*
 * Feeds escape strings through a StreamFixture and checks the replies and renderer wakeups that
 * the APC handler causes. The later tests put a real process in the foreground of a
 * pseudo-terminal, because the handler asks the system which program runs there before it lets a
 * graphics command name shared memory. ProgramOnPty owns that process, its terminal and its link
 * on disk, and must outlive the fixture that borrows its master descriptor.
 */
#include "engine/termio/handler_apc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/termio/pty.h"
#include "engine/termio/termio_stream_test_util.h"

namespace plinket::termio {
namespace {

TEST(HandlerApcTest, GraphicsAnswerOnlyWithAnImageIdOrNumber) {
  StreamFixture f;
  // Four base64 digits decode to 3 bytes, exactly the one 24-bit pixel of a 1 by 1 image, so only
  // the missing id can account for the silence.
  f.feed("\x1b_Ga=q,s=1,v=1,f=24;AAAA\x1b\\");
  EXPECT_TRUE(f.replies().empty());
  f.feed("\x1b_Ga=q,i=7,s=1,v=1,f=24;AAAA\x1b\\");
  std::vector<std::string> replies = f.replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].starts_with("\x1b_Gi=7;")) << replies[0];
}

TEST(HandlerApcTest, GlyphRegistrationWakesTheRenderer) {
  StreamFixture f;
  // Reading the wakeups also resets their count, so whatever came before is discarded and the 2
  // below belongs to the registration's chunk alone.
  f.feed("");
  (void)StreamFixture::wakeups(f.renderer_wakeup);
  // Wakes once for the chunk, once more for the registration.
  f.feed("\x1b_25a1;r;cp=e000;AAAAAAAAAAAAAA==\x1b\\");
  EXPECT_EQ(StreamFixture::wakeups(f.renderer_wakeup), 2u);
  // Neither a registration nor a clear, so only the chunk's own wakeup remains.
  f.feed("\x1b_25a1;s\x1b\\");
  EXPECT_EQ(StreamFixture::wakeups(f.renderer_wakeup), 1u);
  (void)f.replies();
}

// A pseudo-terminal whose foreground is a program started under `name`
// (sleep, by a link of that name), as its own session.
struct ProgramOnPty {
  int master = -1, slave = -1;
  pid_t pid = -1;
  std::filesystem::path link;
  explicit ProgramOnPty(const std::string& name) {
    link = std::filesystem::temp_directory_path() / ("plinket-pty-" + std::to_string(getpid())) / name;
    std::filesystem::create_directories(link.parent_path());
    // create_symlink throws if the link exists. The tests reuse names in one directory per process
    // id, so the destructor has to remove it before the same name comes again.
    std::filesystem::create_symlink("/bin/sleep", link);
    char path[128] = {};
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) return;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session leader without a terminal acquires the first one it opens, and its group becomes
    // the foreground group that the tests look up through the master.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened after the new session, the terminal becomes its own.
    posix_spawn_file_actions_addopen(&actions, 0, path, O_RDWR, 0);
    const std::string program = link.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("60"), nullptr};
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~ProgramOnPty() {
    // The guard matters: kill with a pid of -1 would signal every process this user may signal.
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    std::error_code ignored;
    std::filesystem::remove_all(link.parent_path(), ignored);
  }
};

TEST(HandlerApcTest, TheForegroundGroupTellsARemoteClient) {
  for (const auto& [name, remote] : {std::pair{"ssh", true}, {"mosh-client", true}, {"sleep", false}}) {
    ProgramOnPty program(name);
    ASSERT_GT(program.pid, 0) << name;
    EXPECT_EQ(pty_foreground_runs_remote_client(program.master), remote) << name;
  }
  EXPECT_FALSE(pty_foreground_runs_remote_client(-1));
}

// A shared-memory object named by a remote client's program stays; the same
// name from a program of this computer is read and removed.
TEST(HandlerApcTest, ARemoteClientsImageNamesNoSharedMemoryHere) {
  std::string object = "/plinket-apc-" + std::to_string(getpid());
  // Rounds the length up to a multiple of 3 so that the base64 needs no padding: with a four-digit
  // pid the name has 17 characters, (17 + 2) / 3 * 3 is 18, and one 'x' is added.
  object.resize((object.size() + 2) / 3 * 3, 'x');
  for (const auto& [name, remote] : {std::pair{"ssh", true}, {"sleep", false}}) {
    const int made = shm_open(object.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(made, 0);
    close(made);
    ProgramOnPty program(name);
    ASSERT_GT(program.pid, 0);
    StreamFixture f;
    f.termio->stream.handler.pty_master = program.master;
    // Every medium is allowed here, so a refusal can only come from the remote-client check.
    f.t.terminal.active->images.loading_limits = {.temp_dir = "/tmp", .file = true, .shared_memory = true};
    // The base64 of the object's name, which is a whole number of groups.
    std::string encoded;
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < object.size(); i += 3) {
      // Three bytes make 24 bits, read as four 6-bit digits from the top: "/pl" is 0x2F706C,
      // giving 11, 55, 1 and 44, or "L3Bs".
      const uint32_t group = uint32_t(uint8_t(object[i])) << 16 | uint32_t(uint8_t(object[i + 1])) << 8 |
                             uint8_t(object[i + 2]);
      for (int k = 0; k < 4; ++k) encoded.push_back(kDigits[(group >> (18 - 6 * k)) & 63]);
    }
    f.feed("\x1b_Ga=q,i=5,t=s;" + encoded + "\x1b\\");
    const std::vector<std::string> replies = f.replies();
    ASSERT_EQ(replies.size(), 1u) << name;
    EXPECT_EQ(replies[0].find("unsupported medium") != std::string::npos, remote) << name << ": " << replies[0];
    const int left = shm_open(object.c_str(), O_RDONLY, 0);
    EXPECT_EQ(left >= 0, remote) << name;
    if (left >= 0) close(left);
    // The handler tightens the limits for one command only, so the accepted ones must be back
    // afterwards.
    EXPECT_TRUE(f.t.terminal.active->images.loading_limits.shared_memory) << name;
    // Removes the object that the remote pass leaves behind; after the local pass the name is
    // already gone.
    shm_unlink(object.c_str());
  }
}

}  // namespace
}  // namespace plinket::termio
