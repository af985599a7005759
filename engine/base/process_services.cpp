/*
 * Looks up the temporary directory in an environment block and translates the regex library's
 * status numbers into engine errors. tmp_dir first asks whether a variable is present and then
 * fetches its value, both by scanning for a "NAME=" prefix. regex_error_from_code searches a fixed
 * table that pairs each known negative status with an error. Neither half keeps any state.
 */
#include "engine/base/process_services.h"

#include <array>
#include <utility>

namespace plinket {

namespace {

// Returns a view into the matching entry, so it is readable only as long as that string is. The
// first match wins and later duplicates are ignored. The prefix has to include the "=", or
// "TMPDIR" would also match "TMPDIRX=/nope".
std::string_view env_value_with_prefix(std::span<char* const> environment, std::string_view prefix) {
  for (const char* entry : environment) {
    // A null entry ends the list even when the span goes on, as in a C environment block.
    if (entry == nullptr) break;
    std::string_view text(entry);
    if (!text.starts_with(prefix)) continue;
    text.remove_prefix(prefix.size());
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return text;
  }
  return {};
}

// Tells an absent variable from an empty one, which env_value_with_prefix cannot do: it returns an
// empty view for both.
bool env_has_prefix(std::span<char* const> environment, std::string_view prefix) {
  for (const char* entry : environment) {
    if (entry == nullptr) break;
    if (std::string_view(entry).starts_with(prefix)) return true;
  }
  return false;
}

// One row of the status table. The lookup compares codes for equality, so the order of rows does
// not matter as long as each code appears once.
struct RegexStatus {
  int32_t code;
  Error error;
};

// The library's published status codes (ONIGERR_*).
constexpr RegexStatus kRegexStatuses[] = {
    {-1, Error::Mismatch},
    {-2, Error::NoSupportConfig},
    {-3, Error::Abort},
    {-5, Error::Memory},
    {-6, Error::TypeBug},
    {-11, Error::ParserBug},
    {-12, Error::StackBug},
    {-13, Error::UndefinedBytecode},
    {-14, Error::UnexpectedBytecode},
    {-15, Error::MatchStackLimitOver},
    {-16, Error::ParseDepthLimitOver},
    {-17, Error::RetryLimitInMatchOver},
    {-18, Error::RetryLimitInSearchOver},
    {-19, Error::SubexpCallLimitInSearchOver},
    {-21, Error::DefaultEncodingIsNotSet},
    {-22, Error::SpecifiedEncodingCantConvertToWideChar},
    {-23, Error::FailToInitialize},
    {-30, Error::InvalidArgument},
    {-100, Error::EndPatternAtLeftBrace},
    {-101, Error::EndPatternAtLeftBracket},
    {-102, Error::EmptyCharClass},
    {-103, Error::PrematureEndOfCharClass},
    {-104, Error::EndPatternAtEscape},
    {-105, Error::EndPatternAtMeta},
    {-106, Error::EndPatternAtControl},
    {-108, Error::MetaCodeSyntax},
    {-109, Error::ControlCodeSyntax},
    {-110, Error::CharClassValueAtEndOfRange},
    {-111, Error::CharClassValueAtStartOfRange},
    {-112, Error::UnmatchedRangeSpecifierInCharClass},
    {-113, Error::TargetOfRepeatOperatorNotSpecified},
    {-114, Error::TargetOfRepeatOperatorInvalid},
    {-115, Error::NestedRepeatOperator},
    {-116, Error::UnmatchedCloseParenthesis},
    {-117, Error::EndPatternWithUnmatchedParenthesis},
    {-118, Error::EndPatternInGroup},
    {-119, Error::UndefinedGroupOption},
    {-120, Error::InvalidGroupOption},
    {-121, Error::InvalidPosixBracketType},
    {-122, Error::InvalidLookBehindPattern},
    {-123, Error::InvalidRepeatRangePattern},
    {-200, Error::TooBigNumber},
    {-201, Error::TooBigNumberForRepeatRange},
    {-202, Error::UpperSmallerThanLowerInRepeatRange},
    {-203, Error::EmptyRangeInCharClass},
    {-204, Error::MismatchCodeLengthInClassRange},
    {-205, Error::TooManyMultiByteRanges},
    {-206, Error::TooShortMultiByteString},
    {-207, Error::TooBigBackrefNumber},
    {-208, Error::InvalidBackref},
    {-209, Error::NumberedBackrefOrCallNotAllowed},
    {-210, Error::TooManyCaptures},
    {-212, Error::TooLongWideCharValue},
    {-213, Error::UndefinedOperator},
    {-214, Error::EmptyGroupName},
    {-215, Error::InvalidGroupName},
    {-216, Error::InvalidCharInGroupName},
    {-217, Error::UndefinedNameReference},
    {-218, Error::UndefinedGroupReference},
    {-219, Error::MultiplexDefinedName},
    {-220, Error::MultiplexDefinitionNameCall},
    {-221, Error::NeverEndingRecursion},
    {-222, Error::GroupNumberOverForCaptureHistory},
    {-223, Error::InvalidCharPropertyName},
    {-224, Error::InvalidIfElseSyntax},
    {-225, Error::InvalidAbsentGroupPattern},
    {-226, Error::InvalidAbsentGroupGeneratorPattern},
    {-227, Error::InvalidCalloutPattern},
    {-228, Error::InvalidCalloutName},
    {-229, Error::UndefinedCalloutName},
    {-230, Error::InvalidCalloutBody},
    {-231, Error::InvalidCalloutTagName},
    {-232, Error::InvalidCalloutArg},
    {-400, Error::InvalidCodePointValue},
    {-401, Error::TooBigWideCharValue},
    {-402, Error::NotSupportedEncodingCombination},
    {-403, Error::InvalidCombinationOfOptions},
    {-404, Error::TooManyUserDefinedObjects},
    {-405, Error::TooLongPropertyName},
    {-406, Error::VeryInefficientPattern},
    {-500, Error::LibraryIsNotInitialized},
};

}  // namespace

std::string_view tmp_dir(std::span<char* const> environment) {
  // Presence decides, not content: "TMPDIR=" or "TMPDIR=///" gives an empty result and does not
  // move on to TMP. The order of entries does not matter either, so TMPDIR wins even when TMP
  // comes first in the block.
  if (env_has_prefix(environment, "TMPDIR=")) return env_value_with_prefix(environment, "TMPDIR=");
  if (env_has_prefix(environment, "TMP=")) return env_value_with_prefix(environment, "TMP=");
  return "/tmp";
}

Result<int32_t> regex_error_from_code(int32_t status) {
  // Non-negative statuses skip the table, so a successful call pays nothing for the search: 3
  // comes back as 3.
  if (status >= 0) return status;
  for (const RegexStatus& known : kRegexStatuses) {
    if (known.code == status) return fail(known.error);
  }
  // The table has gaps, and a negative status in one of them still has to be an error: -5 becomes
  // Memory, while -4 has no row and becomes Unknown.
  return fail(Error::Unknown);
}

}  // namespace plinket
