/*
 * Covers the value tree, its JSON text and the identifiers. Most cases build a value through the C
 * interface and compare what value_write_json appends with an exact string, which also pins down
 * member order. The others check getters and setters on mismatched types, reference counts across
 * a shared child, and the text form of an identifier. Each test releases the references it still
 * holds, since setters take over those passed to them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "pkg/sentry/sentry.h"
#include "pkg/sentry/value_json.h"

namespace {

// Only borrows the value; the caller still has to release it.
std::string json_of(sentry_value_t value) {
  std::string out;
  sentry::value_write_json(value, out);
  return out;
}

TEST(SentryValue, ObjectsKeepOrderAndReplaceByKey) {
  sentry_value_t event = sentry_value_new_object();
  sentry_value_set_by_key(event, "level", sentry_value_new_string("fatal"));
  sentry_value_set_by_key(event, "count", sentry_value_new_int32(-3));
  // Replaces the first member in place, so level still comes before count in the expected JSON and
  // the length is 3, not 4.
  sentry_value_set_by_key(event, "level", sentry_value_new_string("error"));
  sentry_value_t list = sentry_value_new_list();
  sentry_value_append(list, sentry_value_new_bool(true));
  sentry_value_append(list, sentry_value_new_null());
  // The list now belongs to the event, and releasing the event at the end releases it too.
  sentry_value_set_by_key(event, "list", list);

  EXPECT_STREQ(sentry_value_as_string(sentry_value_get_by_key(event, "level")), "error");
  EXPECT_EQ(sentry_value_as_int32(sentry_value_get_by_key(event, "count")), -3);
  EXPECT_TRUE(sentry_value_is_null(sentry_value_get_by_key(event, "missing")));
  EXPECT_EQ(sentry_value_get_length(event), 3u);
  EXPECT_EQ(json_of(event), R"({"level":"error","count":-3,"list":[true,null]})");
  sentry_value_decref(event);
}

TEST(SentryValue, SettersOnTheWrongTypeReleaseTheValue) {
  sentry_value_t text = sentry_value_new_string("not an object");
  // The new string has no other owner, so the failing setter has to release it; a leak would show
  // only under a leak checker.
  EXPECT_NE(sentry_value_set_by_key(text, "key", sentry_value_new_string("leaks if kept")), 0);
  EXPECT_NE(sentry_value_append(text, sentry_value_new_object()), 0);
  sentry_value_t number = sentry_value_new_int32(1);
  EXPECT_STREQ(sentry_value_as_string(number), "");
  sentry_value_decref(number);
  sentry_value_decref(text);
}

TEST(SentryValue, SharedValuesLiveUntilTheLastReference) {
  sentry_value_t tags = sentry_value_new_object();
  // Brings the count to 2: one reference for the event to take and one for the test.
  sentry_value_incref(tags);
  sentry_value_t event = sentry_value_new_object();
  sentry_value_set_by_key(event, "tags", tags);
  sentry_value_decref(event);
  // Releasing the event brought the count back to 1, so the object must still be alive and
  // writable.
  sentry_value_set_by_key(tags, "still", sentry_value_new_string("here"));
  EXPECT_EQ(json_of(tags), R"({"still":"here"})");
  sentry_value_decref(tags);
}

TEST(SentryValue, StringsAreEscapedForJson) {
  struct Case {
    std::string input;
    std::string json;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"quote \" and \\", R"("quote \" and \\")"},
      {"line\nfeed\ttab\r", R"("line\nfeed\ttab\r")"},
      {std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")"},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
  };
  for (const Case& c : cases) {
    // The explicit length carries the zero byte in the fourth case, whose 9 bytes would otherwise
    // stop after three.
    sentry_value_t value = sentry_value_new_string_n(c.input.data(), c.input.size());
    EXPECT_EQ(json_of(value), c.json) << c.json;
    sentry_value_decref(value);
  }
}

TEST(SentryUuid, IsVersionFourInItsTextForm) {
  sentry_uuid_t first = sentry_uuid_new_v4();
  sentry_uuid_t second = sentry_uuid_new_v4();
  char a[37];
  char b[37];
  sentry_uuid_as_string(&first, a);
  sentry_uuid_as_string(&second, b);
  // The fixed 4 opening the third group is the version, and the fourth group can only start with
  // 8, 9, a or b because of the variant bits.
  EXPECT_THAT(std::string(a),
                testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
  EXPECT_STRNE(a, b);
}

}  // namespace
