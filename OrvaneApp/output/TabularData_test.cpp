/*
 * Pins the behaviour of the table pipeline from raw text to sorted rows and serialized output,
 * using literal inputs and exact results. The early tests call single stages directly: size and
 * encoding checks, cell parsing, line splitting and the delimited, aligned and pipe readers. Later
 * ones go through analyze, which picks a format, decides on headers, and infers column kinds,
 * before retyping and sorting the result. Failure messages are compared word for word, so
 * rewording one means changing its expectation here. A TableWork is passed to the longer
 * operations and carries cancellation, so it can be shared between calls until it is cancelled.
 */
#include "OrvaneApp/output/TabularData.h"

#include <gtest/gtest.h>

#include "OrvaneApp/output/TableSelection.h"

namespace orvane {
namespace {

// Turns the error variant into its message, so a test can compare the text, record and field
// position included, without unpacking an alternative.
std::string failureOf(const TableError& error) { return tableErrorMessage(error); }

TEST(TabularDataTest, EntryChecks) {
  TableLimits limits;
  // The default limit is inclusive: 5 * 1024 * 1024 = 5242880 bytes pass and one more byte fails.
  EXPECT_TRUE(TabularData::checkSize(std::string(5242880, 'a'), limits));
  auto over = TabularData::checkSize(std::string(5242881, 'a'), limits);
  ASSERT_FALSE(over);
  EXPECT_EQ(std::get<TableFailure>(over.error()),
            (TableFailure{"Selection exceeds the 5 MiB input limit.", true}));

  // Only the first byte order mark is removed; the second is kept as content. The literals are
  // split before "a" because a hex escape takes in every hex digit that follows, so "\xBFa" would
  // be read as one escape.
  EXPECT_EQ(*TabularData::decode("\xEF\xBB\xBF\xEF\xBB\xBF"
                                 "a"),
            "\xEF\xBB\xBF"
            "a");
  // The byte 0xFF cannot occur anywhere in UTF-8.
  auto invalid = TabularData::decode("a\xff");
  ASSERT_FALSE(invalid);
  EXPECT_EQ(std::get<TableFailure>(invalid.error()), (TableFailure{"Selection is not valid UTF-8.", true}));
}

TEST(TabularDataTest, SelectionMovesWithinTheGrid) {
  TableSelection s{{2, 1}, {2, 1}};
  // The grid has 3 rows and 4 columns. Row 2 - 5 is clamped to 0, and with the last argument false
  // the anchor follows the extent, collapsing the selection to one cell.
  s.move(-5, 0, 3, 4, false);
  EXPECT_EQ(s.extent, (TableCell{0, 1}));
  EXPECT_EQ(s.anchor, s.extent);
  // With the last argument true the anchor stays where it was and only the extent moves, clamped
  // here to the last cell, row 2 and column 3.
  s.move(10, 10, 3, 4, true);
  EXPECT_EQ(s.extent, (TableCell{2, 3}));
  EXPECT_EQ(s.anchor, (TableCell{0, 1}));
  // With zero rows there is no cell to clamp to, so the move changes nothing.
  s.move(-1, 0, 0, 4, false);
  EXPECT_EQ(s.extent, (TableCell{2, 3}));

  // The anchor may lie below and to the right of the extent. The spans are put in ascending order
  // and include both ends, so rows 5 and 1 become 1 to 5.
  TableSelection reversed{{5, 4}, {1, 2}};
  EXPECT_EQ(reversed.rows(), (TableSpan{1, 5}));
  EXPECT_EQ(reversed.columns(), (TableSpan{2, 4}));
  EXPECT_TRUE(reversed.contains(3, 3));
  EXPECT_FALSE(reversed.contains(0, 3));
}

// Cancelling is permanent and may be repeated. An analysis given a cancelled work reports the
// cancellation, although its text is a valid table.
TEST(TabularDataTest, WorkCancelsForGood) {
  TableWork work;
  EXPECT_TRUE(work.check());
  work.cancel();
  work.cancel();
  ASSERT_FALSE(work.check());
  EXPECT_TRUE(tableCancelled(work.check().error()));
  auto analysed = TabularData::analyze("a,b\nc,d", {}, {}, work);
  ASSERT_FALSE(analysed);
  EXPECT_TRUE(tableCancelled(analysed.error()));
}

TEST(TabularDataTest, Numbers) {
  struct Case {
    std::string_view cell;
    bool leadingZeros;
    std::optional<std::string_view> value;
  };
  // Both strings have 39 digits. The first has one significant digit and is accepted; the second
  // has 39 significant digits, one over the limit.
  const std::string big = "1" + std::string(38, '0');
  const std::string tooMany(39, '7');
  // An empty expected value means the cell is not a number. Accepted values are described in a
  // normal form without trailing zeros, so "-0.50" reads "-5e-1" and "01.5" reads "15e-1".
  const Case cases[] = {
      {"  42 ", false, "42"}, {"1e3", false, "1e3"},  {"-0.50", false, "-5e-1"}, {".", false, {}},
      {"e5", false, {}},      {"1,000", false, {}},   {"12 345", false, {}},     {"$5", false, {}},
      {"5%", false, {}},      {"007", false, {}},     {"00", false, {}},         {"-012", false, {}},
      {"007", true, "7"},     {"0", false, "0"},      {"0.5", false, "5e-1"},    {"01.5", false, "15e-1"},
      {"0e3", false, "0"},    {big, false, "1e38"},   {tooMany, false, {}},      {"1e-200", false, {}},
      {"1e200", false, {}},   {"+.5", false, "5e-1"}, {"1.", false, "1"},
  };
  for (const auto& c : cases) {
    auto value = TabularData::number(c.cell, c.leadingZeros);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.cell;
    if (value) {
      EXPECT_EQ(value->description(), *c.value) << c.cell;
    }
  }
  // Ordering is by value; compared as text, "9" would come after "10".
  EXPECT_LT(*TabularData::number("9", false), *TabularData::number("10", false));
  EXPECT_LT(*TabularData::number("-10", false), *TabularData::number("-9", false));
  EXPECT_EQ(*TabularData::number("1.0", false), *TabularData::number("1", false));
  EXPECT_LT(*TabularData::number("0.25", false), *TabularData::number("0.3", false));
  EXPECT_LT(*TabularData::number("-1e-3", false), TableDecimal{});
}

TEST(TabularDataTest, Dates) {
  // The two February cases differ only in the leap year. A time needs both the 'T' and a zone, so
  // the versions with a space or without "Z" are refused, while whitespace around the cell is
  // ignored.
  const std::pair<std::string_view, bool> cases[] = {
      {"2024-02-29", true},
      {"2023-02-29", false},
      {"2024-13-01", false},
      {"2024-00-10", false},
      {"2024-05-01T10:20:30Z", true},
      {"2024-05-01T10:20:30.125+02:00", true},
      {"2024-05-01T10:20:30", false},
      {"2024-05-01 10:20:30Z", false},
      {"24-05-01", false},
      {" 2024-05-01\n", true},
      {"2024-05-01T25:00:00Z", false},
  };
  for (auto [cell, isDate] : cases) EXPECT_EQ(TabularData::date(cell).has_value(), isDate) << cell;
  EXPECT_NE(*TabularData::date("2024-05-01"), *TabularData::date("2024-05-01T10:20:30Z"));
  EXPECT_EQ(*TabularData::date("2024-05-01T10:20:30.125+02:00"),
            *TabularData::date("2024-05-01T08:20:30.125Z"));
  // One day is 24 * 60 * 60 * 1000 = 86400000, which fixes the unit at milliseconds and the origin
  // at 1970-01-01 UTC.
  EXPECT_EQ(TabularData::date("1970-01-02")->time_since_epoch().count(), 86400000);
}

TEST(TabularDataTest, TableLines) {
  TableWork work;
  // With the flag true, reaching the limit ends the reading: the two leading blank lines are
  // skipped without being counted, then "A" and the blank line after it fill the limit of 2.
  EXPECT_EQ(*TabularData::tableLines("\n\nA\n\nB\nC", 2, true, work), (std::vector<std::string>{"A", ""}));
  // LF, CRLF and a lone CR each end a line. Blank lines at either end are dropped, even one
  // holding a space, but the one between "A" and "B" is kept.
  EXPECT_EQ(*TabularData::tableLines("\n \nA\r\n\nB\rC\n\n", 10, false, work),
            (std::vector<std::string>{"A", "", "B", "C"}));
  // With the flag false the same limit is an error. The inner blank line counts, which makes three
  // lines against a limit of 2.
  auto over = TabularData::tableLines("A\n\nB", 2, false, work);
  ASSERT_FALSE(over);
  EXPECT_EQ(failureOf(over.error()), "Table exceeds the record limit.");
  EXPECT_TRUE(TabularData::underlineRule("--- ==="));
  // Three near misses: a run mixing two characters, a run of a single dash, and a line with no run
  // at all.
  EXPECT_FALSE(TabularData::underlineRule("-="));
  EXPECT_FALSE(TabularData::underlineRule("- --"));
  EXPECT_FALSE(TabularData::underlineRule("   "));
}

struct ReadCase {
  std::string_view text;
  TableRecords records;
};

// Owns its text because some inputs are built by concatenation; a view of such a temporary would
// dangle once the array was initialized.
struct FailCase {
  std::string text;
  std::string message;
};

TEST(TabularDataTest, DelimitedRecords) {
  TableWork work;
  // Outer blank lines vanish, but an inner one becomes a record with one empty field. Spaces
  // around a quoted field are dropped, while those around an unquoted field are data. A quote
  // inside an unquoted field is an ordinary character, and a trailing comma adds an empty last
  // field.
  const ReadCase cases[] = {
      {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
      {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"\n\na,b\nc,d\n\n\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\n\nc,d", {{"a", "b"}, {""}, {"c", "d"}}},
      {"\"x,\ny\",z\n\"q\"\"\",w", {{"x,\ny", "z"}, {"q\"", "w"}}},
      {"  \"a\"  ,b", {{"a", "b"}}},
      {"  a  ,b", {{"  a  ", "b"}}},
      {"ab\"c,d", {{"ab\"c", "d"}}},
      {"a,", {{"a", ""}}},
  };
  for (const auto& c : cases) {
    auto records = TabularData::delimited(c.text, ',', {}, work);
    ASSERT_TRUE(records) << c.text << ": " << failureOf(records.error());
    EXPECT_EQ(*records, c.records) << c.text;
  }
  // The default limit allows 256 columns, so the same line with one more field is the smallest
  // input over it.
  std::string fields256, fields257;
  for (int i = 0; i < 256; ++i) fields256 += (i ? "," : "") + std::string("x");
  fields257 = fields256 + ",x";
  EXPECT_TRUE(TabularData::delimited(fields256, ',', {}, work));
  // Each message gives the one-based record and field where reading stopped. The long row comes
  // second to show that the record number advances, and the last input is one byte over 1048576.
  const FailCase failures[] = {
      {"\"a\"x,b", "Record 1, field 1: unexpected text after closing quote."},
      {"a,\"b", "Record 1, field 2: unclosed quoted field."},
      {"q,r\n" + fields257, "Record 2, field 257: more than 256 columns."},
      {std::string(1048577, 'f'), "Record 1, field 1: field exceeds 1048576 bytes."},
  };
  for (const auto& f : failures) {
    auto records = TabularData::delimited(f.text, ',', {}, work);
    ASSERT_FALSE(records) << f.message;
    EXPECT_EQ(failureOf(records.error()), f.message);
  }
  TableLimits few;
  // Limits are passed with each call, so lowering this one lets two one-letter lines reach the
  // check.
  few.records = 1;
  EXPECT_EQ(failureOf(TabularData::delimited("a\nb", ',', few, work).error()),
            "Record 2, field 2: table exceeds the record or cell limit.");
}

TEST(TabularDataTest, AlignedRecords) {
  TableWork work;
  // With a minimum gap of 2, the single space in "bar baz" stays inside the cell.
  EXPECT_EQ(*TabularData::aligned("NAME  SIZE\nfoo   12\nbar baz  7", 2, {}, work),
            (TableRecords{{"NAME", "SIZE"}, {"foo", "12"}, {"bar baz", "7"}}));
  // The header has only two spaces, so a gap of 3 leaves it as one cell while the wider row still
  // splits. Rows of unequal width are not an error at this stage.
  EXPECT_EQ(*TabularData::aligned("NAME  SIZE\nfoo   12", 3, {}, work),
            (TableRecords{{"NAME  SIZE"}, {"foo", "12"}}));
  // A line made of underline runs is dropped and yields no record, unlike the blank line in the
  // next case.
  EXPECT_EQ(*TabularData::aligned("A  B\n--  --\n1  2", 2, {}, work), (TableRecords{{"A", "B"}, {"1", "2"}}));
  EXPECT_EQ(*TabularData::aligned("A  B\n\n1  2", 2, {}, work), (TableRecords{{"A", "B"}, {""}, {"1", "2"}}));
  // The values just outside the accepted range of 2 to 8.
  for (int gap : {1, 9}) {
    EXPECT_EQ(failureOf(TabularData::aligned("A  B", gap, {}, work).error()),
              "Choose a minimum gap from 2 to 8 spaces.");
  }
  EXPECT_EQ(failureOf(TabularData::aligned("A  B\t", 2, {}, work).error()),
            "Mixed tabs and spaces cannot be inferred. Choose Tab-separated or produce CSV output.");
  TableLimits narrow;
  narrow.columns = 2;
  EXPECT_EQ(failureOf(TabularData::aligned("a  b  c", 2, narrow, work).error()),
            "Record 1 exceeds the column limit.");
}

TEST(TabularDataTest, PipeCellsAndBorders) {
  EXPECT_EQ(*TabularData::pipeFields("| 1 | x \\| y |", true, false),
            (std::vector<std::string>{"1", "x | y"}));
  // Backslashes are read in pairs: the text ends in two backslashes and a pipe, so the first
  // escapes the second and the pipe still closes the cell. In the next case each pipe has its own
  // backslash, so the whole line is one cell.
  EXPECT_EQ(*TabularData::pipeFields("a | b\\\\|", true, false), (std::vector<std::string>{"a", "b\\"}));
  EXPECT_EQ(*TabularData::pipeFields("a \\| b \\|", true, false), (std::vector<std::string>{"a | b |"}));
  // An empty line gives one empty field, not an empty list.
  EXPECT_EQ(*TabularData::pipeFields("", true, false), (std::vector<std::string>{""}));
  EXPECT_EQ(*TabularData::pipeFields("\u2502 a \u2502 b \u2502", false, true),
            (std::vector<std::string>{"a", "b"}));
  // In the calls with these flags the outer bars are mandatory, so a row without its closing bar
  // is refused; the Markdown calls above accept rows without them.
  EXPECT_EQ(failureOf(TabularData::pipeFields("| a | b", false, true).error()),
            "SQL rows must retain their outer borders.");
  for (std::string_view rule : {"---", ":--", "--:", ":-:"}) {
    EXPECT_TRUE(TabularData::markdownRule(std::vector<std::string>{std::string(rule), "-"})) << rule;
  }
  // A separator cell needs at least one dash, with colons allowed only at its ends.
  for (std::string_view rule : {":", "::", "-x-"}) {
    EXPECT_FALSE(TabularData::markdownRule(std::vector<std::string>{std::string(rule), "-"})) << rule;
  }
  // One column of dashes is not enough to count as a Markdown separator.
  EXPECT_FALSE(TabularData::markdownRule(std::vector<std::string>{"---"}));
  // Returns the width of each segment between joints, which lets the borders of one table be
  // compared: four dashes and six dashes give 4 and 6.
  EXPECT_EQ(*TabularData::border("+----+------+", '+', '+', '+', '-'), (std::vector<int64_t>{4, 6}));
  EXPECT_EQ(*TabularData::border("\u251C\u2500\u253C\u2500\u2500\u2524", U'\u251C', U'\u253C', U'\u2524',
                                 U'\u2500'),
            (std::vector<int64_t>{1, 2}));
  // A line with no joint is not a border, and neither is one with an empty segment between two
  // joints.
  EXPECT_FALSE(TabularData::border("----", std::nullopt, '+', std::nullopt, '-'));
  EXPECT_FALSE(TabularData::border("--++--", std::nullopt, '+', std::nullopt, '-'));
}

TEST(TabularDataTest, StructuredTables) {
  TableWork work;
  const TableRecords idName = {{"id", "name"}, {"1", "a"}, {"2", "b"}};
  struct Case {
    std::string_view text;
    TableFormat format;
    TableRecords records;
  };
  // The same two columns and rows appear with ASCII rules, full ASCII borders and two box-drawing
  // styles, with and without a row count line. They must all read to the same records, with cells
  // trimmed and borders and footers gone.
  const Case cases[] = {
      {" id | name\n----+------\n  1 | a\n  2 | b\n(2 rows)\n", TableFormat::sql, idName},
      {" id | name\n----+------\n  1 | a\n  2 | b", TableFormat::sql, idName},
      {"+----+------+\n| id | name |\n+----+------+\n| 1  | a    |\n| 2  | b    |\n+----+------+\n"
       "2 rows in set (0.00 sec)",
       TableFormat::sql, idName},
      {"+----+------+\n| id | name |\n+----+------+\n| 1  | a    |\n| 2  | b    |\n+----+------+\n"
       "2 rows in set, 1 warning (0.01 sec)",
       TableFormat::sql, idName},
      {"\u250C\u2500\u2500\u252C\u2500\u2510\n\u2502id\u2502name\u2502\n\u255E\u2550\u2550\u256A\u2550\u2561"
       "\n"
       "\u25021\u2502a\u2502\n\u25022\u2502b\u2502\n\u2514\u2500\u2500\u2534\u2500\u2518",
       TableFormat::sql, idName},
      {"\u256D\u2500\u252C\u2500\u256E\n\u2502id\u2502name\u2502\n\u251C\u2500\u253C\u2500\u2524\n"
       "\u25021\u2502a\u2502\n\u25022\u2502b\u2502\n\u2570\u2500\u2534\u2500\u256F",
       TableFormat::sql, idName},
      {"| a | b |\n|:--|--:|\n| 1 | x \\| y |", TableFormat::markdown, {{"a", "b"}, {"1", "x | y"}}},
      {"a | b\n--- | ---\n1 | 2", TableFormat::markdown, {{"a", "b"}, {"1", "2"}}},
  };
  for (const auto& c : cases) {
    auto format = TabularData::structuredFormat(c.text, work);
    // Two layers are checked before the double dereference: the call may fail, and it may succeed
    // with no format found.
    ASSERT_TRUE(format && *format) << c.text;
    EXPECT_EQ(**format, c.format) << c.text;
    auto records = TabularData::structured(c.text, c.format, {}, work);
    ASSERT_TRUE(records) << c.text << ": " << failureOf(records.error());
    EXPECT_EQ(*records, c.records) << c.text;
  }
  // Each text is still recognised as a structured table, and only the full read refuses it. Among
  // them are a count of 3 over two rows, a closing border of 5 dashes where the others have 4, and
  // a body with no rows.
  const std::pair<std::string_view, std::string_view> failures[] = {
      {" id | name\n----+------\n  1 | a\n  2 | b\n(3 rows)",
       "SQL row count does not match the selected data. Select the complete result."},
      {"+----+------+\n| id | name |\n+----+------+\n| 1  | a    |\n+-----+------+",
       "SQL borders are incomplete or inconsistent. Select one complete table."},
      {"+----+------+\n| id | name |\n+----+------+\n+----+------+",
       "SQL borders are incomplete or inconsistent. Select one complete table."},
      {"+----+------+\n| id | name |\n+----+------+\n  1  | a  \n+----+------+",
       "SQL rows must retain their outer borders."},
      {"| a | b |\n|---|---|\n| 1 | 2 |\n|---|---|\n| 3 | 4 |",
       "Select a single Markdown table; repeated separators are not supported."},
      {"| a | b |\n|---|---|\n| 1 |",
       "Table row has 1 fields; expected 2. Wrapped rows and unescaped pipes are not supported."},
      {"| a | b |\n|---|---|---|\n| 1 | 2 |", "Markdown header and separator have different column counts."},
      {"| a | b |\n|---|---|", "Select a complete table, including its header and separator."},
  };
  for (auto [text, message] : failures) {
    auto format = TabularData::structuredFormat(text, work);
    ASSERT_TRUE(format && *format) << text;
    auto records = TabularData::structured(text, **format, {}, work);
    ASSERT_FALSE(records) << text;
    EXPECT_EQ(failureOf(records.error()), message);
  }
  // The separator on the second line decides: the header may have no pipe at all, or may start
  // like an ASCII border without being one.
  EXPECT_EQ(**TabularData::structuredFormat("x\n--|--", work), TableFormat::markdown);
  EXPECT_EQ(**TabularData::structuredFormat("+-x\n|--|--|", work), TableFormat::markdown);
  // Comma-separated text is a successful answer of "no structured format", not an error.
  EXPECT_FALSE(*TabularData::structuredFormat("a,b\n1,2", work));
}

// Uses EXPECT_TRUE because a fatal assertion cannot be used in a function that returns a value.
// After a failure the caller goes on with an empty table.
TabularData analyzed(std::string_view text, TableOptions options = {}) {
  TableWork work;
  auto table = TabularData::analyze(text, options, {}, work);
  EXPECT_TRUE(table) << text << ": " << (table ? "" : failureOf(table.error()));
  return table ? *table : TabularData{};
}

// Gives an empty string when the analysis succeeds, so an unexpected success shows up as a
// mismatch with the expected message.
std::string analysisFailure(std::string_view text, TableOptions options = {}) {
  TableWork work;
  auto table = TabularData::analyze(text, options, {}, work);
  return table ? "" : failureOf(table.error());
}

TEST(TabularDataTest, DetectsFormatsAndHeaders) {
  using K = TabularData::Kind;
  struct Case {
    std::string_view text;
    TableFormat format;
    bool headers;
    std::vector<std::string> labels;
    std::vector<K> kinds;
  };
  // A first row of numbers above numbers is data, so the labels become "Column 1" and "Column 2".
  // A repeated name also rules out a header: "x,x" then counts as data, which turns both columns
  // into text although the rows below hold numbers.
  const Case cases[] = {
      {"name,size\nfoo,12\nbar,7", TableFormat::csv, true, {"name", "size"}, {K::text, K::number}},
      {"1,2\n3,4\n5,6", TableFormat::csv, false, {"Column 1", "Column 2"}, {K::number, K::number}},
      {"a,b\nc,d\ne,f", TableFormat::csv, true, {"a", "b"}, {K::text, K::text}},
      {"x,x\n1,2\n3,4", TableFormat::csv, false, {"Column 1", "Column 2"}, {K::text, K::text}},
      {"a,b\n1,2", TableFormat::csv, true, {"a", "b"}, {K::number, K::number}},
      {"a\tb\n1\t2024-01-01\n2\t2024-01-02", TableFormat::tsv, true, {"a", "b"}, {K::number, K::date}},
      {"NAME  SIZE\n----  ----\nfoo   x\nbar   y",
       TableFormat::aligned,
       true,
       {"NAME", "SIZE"},
       {K::text, K::text}},
      {"a,b,c\na,x,b", TableFormat::csv, true, {"a", "b", "c"}, {K::text, K::text, K::text}},
  };
  for (const auto& c : cases) {
    auto table = analyzed(c.text);
    EXPECT_EQ(table.format, c.format) << c.text;
    EXPECT_EQ(table.headers, c.headers) << c.text;
    EXPECT_EQ(table.labels, c.labels) << c.text;
    EXPECT_EQ(table.inferredKinds, c.kinds) << c.text;
    EXPECT_EQ(table.columnTypes.size(), c.labels.size());
  }
  // A comma in one line of prose does not make the text CSV.
  auto prose = analyzed("NAME   NOTE\nfoo    big, old\nbar    small");
  EXPECT_EQ(prose.format, TableFormat::aligned);
  EXPECT_EQ(prose.records, (TableRecords{{"NAME", "NOTE"}, {"foo", "big, old"}, {"bar", "small"}}));
  // An explicit header choice overrides the guess, so the numeric first row supplies the labels.
  EXPECT_EQ(analyzed("1,2\n3,4\n5,6", {.headers = true}).labels, (std::vector<std::string>{"1", "2"}));
}

TEST(TabularDataTest, AnalysisFailures) {
  EXPECT_EQ(
      analysisFailure("a,b,c\nd,e,f\ng,h"),
      "Not valid CSV output. Record 3 has 2 fields; expected 3. No rows were removed. Adjust the format or "
      "select only the table.");
  // Each line splits into two fields on the comma and three on the tabs. Both readings are
  // rectangular, so neither is preferred.
  EXPECT_EQ(analysisFailure("a,b\tc\td\ne,f\tg\th"),
            "Both CSV and tab-separated formats are valid. Choose a format explicitly to preview it.");
  EXPECT_EQ(analysisFailure("one line only"),
            "Select at least two records with two columns. For space-aligned output, adjust the minimum gap; "
            "single spaces and empty fixed-width columns cannot be recovered. Producing CSV output is more "
            "reliable.");
  // Once a text looks like a Markdown table, its own failure is reported and no other format is
  // tried in its place.
  EXPECT_EQ(analysisFailure("| a | b |\n|---|---|\n| 1 |"),
            "Table row has 1 fields; expected 2. Wrapped rows and unescaped pipes are not supported.");
  // Read as tab-separated, each line has a single field, so the result is the same advice as for
  // one line, whose wording is pinned above.
  EXPECT_EQ(analysisFailure("a,b\nc,d", {.format = TableFormat::tsv}), analysisFailure("one line only"));
}

TEST(TabularDataTest, LabelsAreUnique) {
  // The second "a" takes the name "a (2)", so the third column, which really has that name, must
  // move on to "a (2) (2)".
  EXPECT_EQ(TabularData::makeLabels({{"a", "a", "a (2)"}}, true),
            (std::vector<std::string>{"a", "a (2)", "a (2) (2)"}));
  // An empty header gets its positional name first, and the real "Column 1" after it receives the
  // suffix.
  EXPECT_EQ(TabularData::makeLabels({{"", "Column 1"}}, true),
            (std::vector<std::string>{"Column 1", "Column 1 (2)"}));
  EXPECT_TRUE(TabularData::makeLabels({}, true).empty());
}

TEST(TabularDataTest, ColumnTypes) {
  // Codes with leading zeros do not make a column numeric by inference. Once the number type is
  // chosen by hand they are accepted, and only "x" counts as invalid.
  auto table = analyzed("id,v\n1,007\n2,012\n3,x");
  EXPECT_EQ(table.inferredKinds[1], TabularData::Kind::text);
  TableWork work;
  EXPECT_EQ(table.settingType(TableColumnType::number, 1, work)->invalidCounts, (std::vector<int64_t>{0, 1}));

  // The empty cell in the last row is not counted as invalid, nor is "007", which leaves "abc"
  // alone.
  auto mixed = analyzed("id,v\n1,10\n2,abc\n3,007\n4,");
  EXPECT_EQ(mixed.settingType(TableColumnType::number, 1, work)->invalidCounts[1], 1);
  EXPECT_EQ(mixed.settingType(TableColumnType::text, 1, work)->invalidCounts[1], 0);
  // 30 February is invalid as a date, while the cell holding only a space counts as empty.
  // Automatic typing reports no invalid cells.
  auto dates = analyzed("id,v\n1,2024-01-31\n2,2024-02-30\n3, ");
  EXPECT_EQ(dates.settingType(TableColumnType::date, 1, work)->invalidCounts[1], 1);
  EXPECT_EQ(dates.settingType(TableColumnType::automatic, 1, work)->invalidCounts[1], 0);
  // The indexes just outside a table with two columns.
  for (int64_t column : {-1, 2}) {
    EXPECT_EQ(failureOf(mixed.settingType(TableColumnType::number, column, work).error()),
              "Column is no longer available.");
  }
  TableOptions options;
  // Types are keyed by column index. The entry for column 99 matches nothing and is ignored, and
  // column 0 keeps the automatic type.
  options.columnTypes = {{1, TableColumnType::number}, {99, TableColumnType::date}};
  auto typed = analyzed("id,v\n1,10\n2,abc\n3,007\n4,", options);
  EXPECT_EQ(typed.columnTypes,
            (std::vector<TableColumnType>{TableColumnType::automatic, TableColumnType::number}));
  EXPECT_EQ(typed.invalidCounts, (std::vector<int64_t>{0, 1}));
}

// The sort returns record ids and leaves the table as it is; the ids index `records` directly, so
// with a header row the data starts at id 1. The result is dereferenced unchecked, so the column
// must exist.
std::vector<std::string> sortedColumn(const TabularData& table, int64_t column, bool ascending) {
  TableWork work;
  std::vector<std::string> out;
  auto ids = table.sorted(column, ascending, work);
  for (int64_t id : *ids) out.push_back(table.records[size_t(id)][size_t(column)]);
  return out;
}

TEST(TabularDataTest, Sorting) {
  TableWork work;
  auto table = *analyzed("id,v\n1,10\n2,9\n3,x\n4,").settingType(TableColumnType::number, 1, work);
  // Only valid numbers change places with the direction. The invalid "x" and then the empty cell
  // stay last both ways.
  EXPECT_EQ(sortedColumn(table, 1, true), (std::vector<std::string>{"9", "10", "x", ""}));
  EXPECT_EQ(sortedColumn(table, 1, false), (std::vector<std::string>{"10", "9", "x", ""}));

  auto text = analyzed("id,v\n1,b\n2,A\n3,a\n4, b");
  // Text is compared with its spaces, so " b" comes first instead of next to "b".
  EXPECT_EQ(sortedColumn(text, 1, true), (std::vector<std::string>{" b", "A", "a", "b"}));
  auto equal = analyzed("id,v\n1,1.0\n2,1\n3,0");
  // "1.0" and "1" are equal and keep their input order in both directions. The descending result
  // is therefore not the ascending one reversed, which would put id 2 before id 1.
  EXPECT_EQ(*equal.sorted(1, true, work), (std::vector<int64_t>{3, 1, 2}));
  EXPECT_EQ(*equal.sorted(1, false, work), (std::vector<int64_t>{1, 2, 3}));
  auto dated = analyzed("id,v\n1,2024-05-01T10:00:00Z\n2,2024-05-01\n3,");
  // The bare date stands for midnight, so id 2 comes before 10:00 on the same day.
  EXPECT_EQ(*dated.sorted(1, true, work), (std::vector<int64_t>{2, 1, 3}));
}

TEST(TabularDataTest, Serializing) {
  TableWork work;
  const TableRecords rows = {{"a", "b"}, {"c", ""}};
  // By default fields are separated by commas, lines end in CRLF including the last, and an empty
  // field is written as a pair of quotes.
  EXPECT_EQ(*TabularData::serialize(rows, {}, work), "a,b\r\nc,\"\"\r\n");
  EXPECT_EQ(*TabularData::serialize(rows, {.quoteEmpty = false, .finalLineEnding = false}, work),
            "a,b\r\nc,");
  // Quotes are doubled, and a line feed inside a field is kept as it is instead of becoming the
  // CRLF used between records.
  EXPECT_EQ(*TabularData::serialize(TableRecords{{"x\"y", "l\nm"}}, {}, work), "\"x\"\"y\",\"l\nm\"\r\n");
  // Quoting follows the delimiter in use: with tabs, "a,b" stays bare and the field holding a tab
  // is quoted.
  const TabularData::SerializeOptions tabs{"\t", "\n", false, false};
  EXPECT_EQ(*TabularData::serialize(TableRecords{{"a,b", "c\td"}, {"1", ""}}, tabs, work),
            "a,b\t\"c\td\"\n1\t");
  // The delimiter may be longer than one character; a field that contains it is quoted.
  EXPECT_EQ(*TabularData::serialize(TableRecords{{"a::b", "c"}}, {.delimiter = "::"}, work),
            "\"a::b\"::c\r\n");
}

}  // namespace
}  // namespace orvane
