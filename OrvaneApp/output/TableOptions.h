// The user's choices for one table viewer: the format to read (or
// detection), the gap between space-aligned columns, whether the first
// record is a header, and a type per column; and the bounds of an analysis.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace orvane {

// `automatic` stands for the format the titles call "Auto".
enum class TableFormat : uint8_t { automatic, csv, tsv, aligned, markdown, sql };

inline constexpr std::array<TableFormat, 6> kTableFormats = {TableFormat::automatic, TableFormat::csv,
                                                             TableFormat::tsv,       TableFormat::aligned,
                                                             TableFormat::markdown,  TableFormat::sql};

std::string_view tableFormatTitle(TableFormat format);
// Exact titles only, letter case included.
std::optional<TableFormat> tableFormatFromTitle(std::string_view title);

enum class TableColumnType : uint8_t { automatic, text, number, date };

inline constexpr std::array<TableColumnType, 4> kTableColumnTypes = {
    TableColumnType::automatic, TableColumnType::text, TableColumnType::number, TableColumnType::date};

std::string_view tableColumnTypeTitle(TableColumnType type);
std::optional<TableColumnType> tableColumnTypeFromTitle(std::string_view title);

struct TableOptions {
  TableFormat format = TableFormat::automatic;
  int64_t spaces = 2;  // valid 2 to 8
  std::optional<bool> headers;
  std::map<int64_t, TableColumnType> columnTypes;
  friend bool operator==(const TableOptions&, const TableOptions&) = default;
};

struct TableLimits {
  int64_t bytes = 5242880;
  int64_t records = 50000;
  int64_t columns = 256;
  int64_t cells = 1000000;
  int64_t fieldBytes = 1048576;
};

}  // namespace orvane
