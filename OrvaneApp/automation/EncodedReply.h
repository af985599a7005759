// A result record as a query's reply data: its JSON, or, when the record
// cannot be encoded (text that is no UTF-8), the query's failure.
#pragma once

#include <exception>
#include <expected>

#include "OrvaneApp/automation/PermissionsHost.h"

namespace orvane {

template <class Record>
QueryResult encodedReply(const Record& record) {
  try {
    return record.toJSON().dump();
  } catch (const std::exception& error) {
    return std::unexpected(QueryFailure{ReplyCode::unavailable, error.what()});
  }
}

}  // namespace orvane
