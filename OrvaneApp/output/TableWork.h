// The cancellation token of one run of table work, and the errors every
// table operation answers with: a failure with a sentence for the user, or
// the cancellation, for which callers show nothing.
#pragma once

#include <expected>
#include <mutex>
#include <string>
#include <variant>

namespace orvane {

// Why a selection could not be read as a table. `permanent` failures come
// from the bytes themselves, which no other choice of options can cure.
struct TableFailure {
  std::string message;
  bool permanent = false;
  friend bool operator==(const TableFailure&, const TableFailure&) = default;
};

struct TableCancelled {
  friend bool operator==(const TableCancelled&, const TableCancelled&) = default;
};

using TableError = std::variant<TableFailure, TableCancelled>;

template <class T>
using TableResult = std::expected<T, TableError>;

inline std::unexpected<TableError> tableFailure(std::string message, bool permanent = false) {
  return std::unexpected<TableError>(TableFailure{std::move(message), permanent});
}

inline bool tableCancelled(const TableError& error) { return std::holds_alternative<TableCancelled>(error); }

// The failure's sentence; empty for a cancellation.
inline std::string tableErrorMessage(const TableError& error) {
  const auto* failure = std::get_if<TableFailure>(&error);
  return failure ? failure->message : std::string();
}

// Shared by the thread that asks for the work and the one doing it; the
// flag is set once and never reset.
class TableWork {
 public:
  void cancel() {
    std::lock_guard guard(lock_);
    stopped_ = true;
  }
  TableResult<void> check() const {
    std::lock_guard guard(lock_);
    if (stopped_) return std::unexpected<TableError>(TableCancelled{});
    return {};
  }

 private:
  mutable std::mutex lock_;
  bool stopped_ = false;
};

}  // namespace orvane
