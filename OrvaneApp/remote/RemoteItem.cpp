#include "OrvaneApp/remote/RemoteItem.h"

#include <charconv>
#include <vector>

namespace orvane {

namespace {

constexpr std::string_view kStart =
    "cd \"$1\" 2>/dev/null || cd || exit 1\n"
    "p=$2\n"
    "case $p in \"~\") p=$HOME ;; \"~/\"*) p=$HOME/${p#\"~/\"} ;; esac\n"
    "# Operands never start with \"-\", so no utility reads one as an option.\n"
    "case $p in /*) ;; *) p=./$p ;; esac\n";

constexpr std::string_view kLineSuffix =
    "if [ ! -e \"$p\" ]; then\n"
    "  q=$(printf '%s\\n' \"$p\" | sed 's/:[0-9][0-9]*\\(:[0-9][0-9]*\\)\\{0,1\\}$//')\n"
    "  [ -e \"$q\" ] && p=$q\n"
    "fi\n";

// Command substitution drops trailing newlines, so every name read back
// carries an "x" sentinel; a name that holds a newline cannot stand on
// one line of the answer and is refused rather than read as another file.
constexpr std::string_view kDescribe =
    "n=0\n"
    "while [ -L \"$p\" ] && [ $n -lt 40 ]; do\n"
    "  l=$(readlink \"$p\" && printf x) || break\n"
    "  l=${l%??}\n"
    "  case $l in /*) p=$l ;; *) p=${p%/*}/$l ;; esac\n"
    "  n=$((n + 1))\n"
    "done\n"
    "[ -e \"$p\" ] || { echo \"No such file or folder.\" >&2; exit 64; }\n"
    "[ -r \"$p\" ] || { echo \"Permission denied.\" >&2; exit 64; }\n"
    "if [ -d \"$p\" ]; then\n"
    "  k=d; s=0\n"
    "  r=$(cd \"$p\" && pwd -P && printf x) || exit 1\n"
    "  r=${r%??}\n"
    "elif [ -f \"$p\" ]; then\n"
    "  k=f\n"
    "  s=$(wc -c < \"$p\" | tr -d ' ')\n"
    "  r=$(cd \"${p%/*}/\" && pwd -P && printf x) || exit 1\n"
    "  r=${r%??}\n"
    "  r=${r%/}/${p##*/}\n"
    "else\n"
    "  echo \"Not a regular file or folder.\" >&2; exit 64\n"
    "fi\n"
    "case $r in *\"\n"
    "\"*) echo \"The remote file cannot be downloaded.\" >&2; exit 64 ;; esac\n"
    "printf '%s\\n%s\\n%s\\n' \"$k\" \"$s\" \"$r\"";

}  // namespace

std::string RemoteItem::name() const {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RemoteItem::resolveCommand(std::string_view path, std::string_view directory, bool exact) {
  std::string script(kStart);
  if (!exact) script += kLineSuffix;
  script += kDescribe;
  return RemoteTransfer::shellCommand(script, {std::string(directory), std::string(path)});
}

std::expected<RemoteItem, RemoteTransferFailure> RemoteItem::fromResolveOutput(std::string_view output) {
  const RemoteTransferFailure undescribed{"The remote host did not describe the file."};
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= output.size()) {
    const size_t end = std::min(output.find('\n', start), output.size());
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() < 3) return std::unexpected(undescribed);
  const auto kind = lines[lines.size() - 3];
  auto size = lines[lines.size() - 2];
  const auto path = lines[lines.size() - 1];
  if (kind != "d" && kind != "f") return std::unexpected(undescribed);
  if (size.starts_with('+')) size.remove_prefix(1);
  int64_t bytes = -1;
  const auto parsed = std::from_chars(size.data(), size.data() + size.size(), bytes);
  if (size.empty() || parsed.ec != std::errc() || parsed.ptr != size.data() + size.size() || bytes < 0) {
    return std::unexpected(undescribed);
  }
  if (!RemoteTransfer::isRemotePath(path) || path == "/") return std::unexpected(undescribed);
  RemoteItem item{std::string(path), kind == "d", bytes};
  const auto name = item.name();
  if (name.empty() || name == "." || name == "..") {
    return std::unexpected(RemoteTransferFailure{"The remote file cannot be downloaded."});
  }
  return item;
}

}  // namespace orvane
