/*
 * Maps table formats and column types to their titles and back, the way back comparing against the
 * forward titles, so each title is spelled once and a value left out of its array is not found.
 */
#include "OrvaneApp/output/TableOptions.h"

namespace orvane {

std::string_view tableFormatTitle(TableFormat format) {
  switch (format) {
    case TableFormat::automatic:
      return "Auto";
    case TableFormat::csv:
      return "CSV";
    case TableFormat::tsv:
      return "Tab-separated";
    case TableFormat::aligned:
      return "Aligned spaces";
    case TableFormat::markdown:
      return "Markdown";
    case TableFormat::sql:
      return "SQL table";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Auto";
}

// The first match wins, so titles must stay distinct. "CSV" gives csv, "csv" gives nothing.
std::optional<TableFormat> tableFormatFromTitle(std::string_view title) {
  for (TableFormat format : kTableFormats) {
    if (tableFormatTitle(format) == title) return format;
  }
  return std::nullopt;
}

std::string_view tableColumnTypeTitle(TableColumnType type) {
  switch (type) {
    case TableColumnType::automatic:
      return "Auto";
    case TableColumnType::text:
      return "Text";
    case TableColumnType::number:
      return "Number";
    case TableColumnType::date:
      return "Date";
  }
  return "Auto";
}

std::optional<TableColumnType> tableColumnTypeFromTitle(std::string_view title) {
  for (TableColumnType type : kTableColumnTypes) {
    if (tableColumnTypeTitle(type) == title) return type;
  }
  return std::nullopt;
}

}  // namespace orvane
