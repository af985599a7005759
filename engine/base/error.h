// The engine's one error set. Every fallible engine function returns
// std::expected<T, Error>; logs show an error as "error." + its name.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

namespace plinket {

// Add new names at the end of their group; the order carries no meaning
// beyond the name table derived from it.
#define PLINKET_ERRORS(X)                                                       \
  /* general */                                                                 \
  X(OutOfMemory) X(OutOfSpace) X(NoSpaceLeft) X(InvalidValue) X(Overflow)       \
  X(Unexpected) X(SystemResources) X(AccessDenied) X(FileNotFound)              \
  X(NoHomeDir) X(AppleAPIFailed) X(EndOfStream) X(WriteFailed) X(TooLong)       \
  X(InvalidArgument) X(InvalidState)                                            \
  X(IsDir) X(NotDir) X(SymLinkLoop) X(NameTooLong) X(FileChanged)              \
  X(BufferTooSmall) X(OutOfRange)                                              \
  /* process start */                                                           \
  X(InvalidAction) X(MultipleActions) X(GlslangInitFailed) X(SentryInitFailed)  \
  /* command-line actions */                                                    \
  X(ActionHelpRequested)                                                        \
  X(InvalidCachePath) X(InvalidCacheKey) X(CacheLocked) X(StreamTooLong)       \
  X(XdgLookupFailed) X(InstallFailed) X(ChildFailed)                           \
  /* URIs */                                                                     \
  X(UnexpectedCharacter) X(InvalidPort) X(InvalidHostName) X(UriMissingHost)   \
  /* event loop */                                                              \
  X(EventfdFailed) X(EpollFailed)                                               \
  X(EventfdWriteFailed) X(AsyncReleased) X(ProcessFdQuotaExceeded)              \
  X(SystemFdQuotaExceeded) X(ThreadPoolRequired) X(ProcessNotFound)             \
  X(EventNotFound) X(Canceled) X(MissingEpollEvent) X(PermissionDenied)        \
  X(Eof) /* end of file; EOF itself is a C macro */                             \
  X(BrokenPipe) X(ConnectionResetByPeer) X(ConnectionRefused) X(InputOutput)    \
  /* surfaces */                                                                \
  X(InvalidEnumTag) X(NSViewMustBeSet) X(UIViewMustBeSet)                      \
  /* terminal I/O */                                                             \
  X(InputNotFound) X(InputFailed) X(OpenptyFailed) X(ProcessGroupFailed)        \
  X(SetControllingTerminalFailed) X(KillFailed) X(IoctlFailed)                  \
  X(GetModeFailed) X(DeadLock) X(Locked) X(FileBusy)                            \
  X(LockedRegionLimitExceeded)                                                  \
  /* pages and the page list */                                                 \
  X(StyleSetOutOfMemory) X(StyleSetNeedsRehash) X(HyperlinkSetOutOfMemory)      \
  X(HyperlinkSetNeedsRehash) X(HyperlinkMapOutOfMemory)                         \
  X(GraphemeMapOutOfMemory) X(GraphemeAllocOutOfMemory) X(StringsOutOfMemory)   \
  X(TooManyGraphemes) X(NeedsRehash) X(InvalidPageDimensions)                   \
  X(PageCountOverflow) X(DecompressionFailed) X(StringAllocOutOfMemory)        \
  X(SetOutOfMemory) X(SetNeedsRehash)                                           \
  X(InputTooLarge) X(OutputTooSmall) X(TruncatedInput) X(InvalidOffset)        \
  X(OutputSizeMismatch)                                                         \
  /* snapshots and decoders */                                                  \
  X(InvalidChecksum) X(ChecksumMismatch) X(InvalidMagic) X(UnsupportedVersion)  \
  X(InvalidData) X(InvalidFormat) X(FormatError) X(InsufficientData)            \
  X(UnexpectedRecordTag) X(MissingEntry) X(ExtraEntry) X(DuplicateHistory)      \
  X(UnexpectedHistoryKey) X(UnexpectedKittyKey) X(NonCanonicalContinuation)     \
  X(DecoderNotReady) X(NoPendingState) X(ReplayWouldCommit)                     \
  X(NestedRunsNotAllowed)                                                       \
  X(InvalidExplicitId) X(StringTooLong) X(InvalidDimensions)                   \
  X(InvalidScrollingRegion) X(InvalidActiveScreenKey)                          \
  X(InvalidPreviousCodepoint) X(InvalidTabStops) X(InvalidPalette)             \
  X(InvalidWideCell) X(PageTooLarge) X(InvalidDestinationCapacity)             \
  X(InvalidColorKind) X(InvalidColor) X(InvalidFlags) X(InvalidUnderline)      \
  X(InvalidReserved) X(InvalidKind) X(InvalidRowCellCount)                     \
  X(PayloadNotExhausted) X(ReadFailed) X(InvalidScreenCount)                   \
  X(InvalidPageCount) X(NoPages) X(InsufficientRows)                           \
  X(ContinuationLimitExceeded) X(DecoderFailed) X(RowCountOverflow)            \
  X(PageSizeOverflow) X(DuplicateScreen) X(UnexpectedScreenKey)                \
  /* text and parsing */                                                        \
  X(InvalidCharacter) X(InvalidText) X(InvalidUri) X(InvalidKey) X(InvalidId)   \
  X(InvalidOptions) X(SyntaxError) X(InvalidLayout) X(InvalidUtf8)              \
  /* configuration values */                                                    \
  X(ValueRequired) X(UnclosedQuote) X(UnfinishedEscape) X(IllegalEscape)        \
  X(InvalidString) X(Utf8CannotEncodeSurrogateHalf) X(MissingUnit)              \
  X(TooManyArguments) X(NotImplemented)                                        \
  /* configuration files */                                                     \
  X(FileOpenFailed) X(NotAFile) X(FileIsEmpty) X(HomeDetectionFailed)          \
  /* key bindings */                                                            \
  X(SequenceUnbind) X(NoChainParent) X(UnexpectedEndOfInput)                    \
  X(InvalidChainAction) X(InvalidMod) X(InvalidField)                           \
  /* paste */                                                                   \
  X(UnsafePaste) X(UnauthorizedPaste) X(UntrustedLink)                         \
  /* images */                                                                  \
  X(DimensionsRequired) X(DimensionsTooLarge) X(UnsupportedFormat)              \
  X(UnsupportedMedium) X(CompositeUnsupported) X(HintingUnsupported)            \
  X(MalformedPayload) X(PayloadTooLarge) X(OutOfNamespace) X(WuffsError)        \
  X(TemporaryFileNotInTempDir) X(TemporaryFileNotNamedCorrectly)                \
  X(PlacementGridOutOfBounds)                                                   \
  /* terminal UI toolkit */                                                    \
  X(NotATerminal) X(ProcessOrphaned) X(NotInPrimaryScreen) X(NoDevice)         \
  X(CursorPositionQueriesPending) X(IoctlError)                              \
  X(InvalidColorSpec) X(WouldBlock) X(Closed)                                  \
  /* fonts */                                                                   \
  X(FontInitFailure) X(InvalidSVGTable) X(OS2VersionNotSupported)              \
  X(CollectionFull) X(SetSizeFailed) X(DeferredLoadingUnavailable)             \
  X(SpecialHasNoFace) X(IndexOutOfBounds) X(DefaultUnavailable)                \
  X(CodepointTooLarge) X(CannotLoadPrimaryFont)                               \
  X(AtlasFull) X(InvalidAtlasFormat)                                            \
  /* rasterizer */                                                              \
  X(InvalidWidth) X(InvalidHeight) X(NoCurrentPoint) X(InvalidMatrix)           \
  X(PathNotClosed) X(PixelSourceNotPreMultiplied)                               \
  /* GPU */                                                                     \
  X(OpenGLFailed) X(NoOpenGLDevice) X(UploadFailed) X(ImageConversionError)     \
  X(GlslangFailed) X(SpvcFailed) X(CreationFailed) X(InvalidOperation)          \
  /* scrollback search steps */                                                 \
  X(FeedRequired) X(SearchComplete)                                             \
  /* benchmarks */                                                              \
  X(BenchmarkFailed) X(InvalidEntries) X(UnexpectedCapacity) X(FileTooBig)     \
  X(InvalidLoops) X(InvalidPageSize) X(InvalidRetainedPages) X(OutOfRows)      \
  X(RoundTripMismatch) X(RoundtripMismatch)                                     \
  /* regular-expression library statuses, from -1 downwards */                  \
  X(Mismatch) X(NoSupportConfig) X(Abort) X(Memory) X(TypeBug) X(ParserBug)     \
  X(StackBug) X(UndefinedBytecode) X(UnexpectedBytecode)                        \
  X(MatchStackLimitOver) X(ParseDepthLimitOver) X(RetryLimitInMatchOver)        \
  X(RetryLimitInSearchOver) X(SubexpCallLimitInSearchOver)                      \
  X(DefaultEncodingIsNotSet) X(SpecifiedEncodingCantConvertToWideChar)          \
  X(FailToInitialize) X(EndPatternAtLeftBrace)                                  \
  X(EndPatternAtLeftBracket) X(EmptyCharClass) X(PrematureEndOfCharClass)       \
  X(EndPatternAtEscape) X(EndPatternAtMeta) X(EndPatternAtControl)              \
  X(MetaCodeSyntax) X(ControlCodeSyntax) X(CharClassValueAtEndOfRange)          \
  X(CharClassValueAtStartOfRange) X(UnmatchedRangeSpecifierInCharClass)         \
  X(TargetOfRepeatOperatorNotSpecified) X(TargetOfRepeatOperatorInvalid)        \
  X(NestedRepeatOperator) X(UnmatchedCloseParenthesis)                          \
  X(EndPatternWithUnmatchedParenthesis) X(EndPatternInGroup)                    \
  X(UndefinedGroupOption) X(InvalidGroupOption) X(InvalidPosixBracketType)      \
  X(InvalidLookBehindPattern) X(InvalidRepeatRangePattern) X(TooBigNumber)      \
  X(TooBigNumberForRepeatRange) X(UpperSmallerThanLowerInRepeatRange)           \
  X(EmptyRangeInCharClass) X(MismatchCodeLengthInClassRange)                    \
  X(TooManyMultiByteRanges) X(TooShortMultiByteString) X(TooBigBackrefNumber)   \
  X(InvalidBackref) X(NumberedBackrefOrCallNotAllowed) X(TooManyCaptures)       \
  X(TooLongWideCharValue) X(UndefinedOperator) X(EmptyGroupName)                \
  X(InvalidGroupName) X(InvalidCharInGroupName) X(UndefinedNameReference)       \
  X(UndefinedGroupReference) X(MultiplexDefinedName)                            \
  X(MultiplexDefinitionNameCall) X(NeverEndingRecursion)                        \
  X(GroupNumberOverForCaptureHistory) X(InvalidCharPropertyName)                \
  X(InvalidIfElseSyntax) X(InvalidAbsentGroupPattern)                           \
  X(InvalidAbsentGroupGeneratorPattern) X(InvalidCalloutPattern)                \
  X(InvalidCalloutName) X(UndefinedCalloutName) X(InvalidCalloutBody)           \
  X(InvalidCalloutTagName) X(InvalidCalloutArg) X(InvalidCodePointValue)        \
  X(TooBigWideCharValue) X(NotSupportedEncodingCombination)                     \
  X(InvalidCombinationOfOptions) X(TooManyUserDefinedObjects)                   \
  X(TooLongPropertyName) X(VeryInefficientPattern) X(LibraryIsNotInitialized)   \
  X(Unknown)

// Values count up from 0 in list order, so OutOfMemory is 0, OutOfSpace is 1 and NoSpaceLeft is 2.
// Zero is therefore a real error and not a mark of success: a value-initialized Error reads as
// OutOfMemory, and success has to be told by the Result around it. A name added inside a group
// shifts the number of every later name, so a number is only good within one build, and the name
// is the thing to store or compare across builds. Sixteen bits leave room for 65536 names.
enum class Error : uint16_t {
// Turns each X(Name) of the list into one enumerator and a comma; the comma after the last one is
// legal in an enum. The parameter is used without #, so an argument that is itself a macro is
// expanded first: EOF would turn into an expression and break the enum, while the #name in
// error.cpp would still give the text "EOF". A new name must therefore not be a macro in a file
// that includes this header. Names that differ only in case, such as RoundTripMismatch and
// RoundtripMismatch, are separate enumerators, but an exact repeat does not compile.
#define PLINKET_ERROR_ENUM(name) name,
  // Unknown has to stay the last name in the list, since error.cpp sizes its name table as
  // Unknown's value plus one. With a name after it the table would have more initializers than
  // elements and would not compile. PLINKET_ERRORS stays defined for that second expansion, while
  // the helper macro is dropped right after use. The list is one logical line joined by
  // backslashes, so its group headings are block comments: a // comment would swallow every name
  // after it, and a line without its backslash would end the macro there.
  PLINKET_ERRORS(PLINKET_ERROR_ENUM)
#undef PLINKET_ERROR_ENUM
};

// The bare name ("OutOfMemory"); logs prefix it with "error.".
std::string_view error_name(Error error);

// Tests true on success whatever the value is, so a Result<bool> holding false still tests true
// and the value has to be read with *. A Result of an optional likewise has three states: failed,
// succeeded with nothing, and succeeded with a value. Result<void> carries no value and succeeds
// with "return {}". Using * on a failed Result, or error() on a successful one, is undefined
// behaviour, so test first. A failed Result<void> can be handed on as it is from another
// Result<void> function, as diag_write_invalid_value does; with an unrelated T the error goes
// through fail.
template <typename T>
using Result = std::expected<T, Error>;

// The caller's T does not appear here: std::unexpected converts to a Result of whatever T, so the
// same "return fail(Error::BufferTooSmall)" works for Result<void> and Result<size_t>. The wrapper
// is needed because std::expected takes a bare value as the success value, so a plain Error does
// not become a failed Result by itself. The call only builds the object; nothing leaves the
// function without the return. errno_answer gives a plain Error, so its answer has to be wrapped
// this way before it is returned as a failure.
inline std::unexpected<Error> fail(Error error) { return std::unexpected<Error>(error); }

}  // namespace plinket
