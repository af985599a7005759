#include "engine/bench/signpost.h"

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace plinket::bench {
namespace {

std::vector<char> read_self() {
  std::vector<char> bytes;
  const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  char chunk[1 << 16];
  ssize_t n;
  while (fd >= 0 && (n = read(fd, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  if (fd >= 0) close(fd);
  return bytes;
}

// "provider:name N", N its argument count, for each SystemTap probe note of this program, as
// perf, bpftrace and gdb read them.
std::set<std::string> usdt_probes() {
  const std::vector<char> file = read_self();
  std::set<std::string> probes;
  if (file.size() < sizeof(Elf64_Ehdr)) return probes;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
  for (size_t s = 0; s < header->e_shnum; ++s) {
    if (sections[s].sh_type != SHT_NOTE) continue;
    size_t at = sections[s].sh_offset;
    const size_t end = at + sections[s].sh_size;
    while (at + sizeof(Elf64_Nhdr) <= end) {
      const auto* note = reinterpret_cast<const Elf64_Nhdr*>(file.data() + at);
      const char* name = file.data() + at + sizeof(Elf64_Nhdr);
      const char* desc = name + ((note->n_namesz + 3) & ~3u);
      if (note->n_type == 3 && std::string(name) == "stapsdt") {
        const char* provider = desc + 3 * sizeof(uint64_t);  // location, base, semaphore
        const char* probe = provider + std::strlen(provider) + 1;
        const char* args = probe + std::strlen(probe) + 1;
        const std::string_view arguments = args;
        const size_t count =
            arguments.empty() ? 0 : 1 + size_t(std::count(arguments.begin(), arguments.end(), ' '));
        probes.insert(std::string(provider) + ":" + probe + " " + std::to_string(count));
      }
      at = size_t(desc - file.data()) + ((note->n_descsz + 3) & ~3u);
    }
  }
  return probes;
}

TEST(Signpost, TracingToolsSeeEachIntervalsBeginAndEndWithItsIdAndName) {
  const std::set<std::string> probes = usdt_probes();
  EXPECT_TRUE(probes.contains("plinket:interval_begin 2")) << probes.size();
  EXPECT_TRUE(probes.contains("plinket:interval_end 2")) << probes.size();
}

}  // namespace
}  // namespace plinket::bench
