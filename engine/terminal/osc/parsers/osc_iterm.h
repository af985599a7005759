// OSC 1337: iTerm2's key=value extensions. Of its keys only Copy (a
// clipboard write) and CurrentDir (the working directory) make commands;
// every other key, known or not, is ignored without a word.
#pragma once

#include "engine/terminal/osc/osc_parser.h"

namespace plinket::terminal {

#define PLINKET_OSC_1337_KEYS(X)                                                        \
  X(AddAnnotation) X(AddHiddenAnnotation) X(Block) X(Button) X(ClearCapturedOutput)     \
  X(ClearScrollback) X(Copy) X(CopyToClipboard) X(CurrentDir) X(CursorShape) X(Custom)  \
  X(Disinter) X(EndCopy) X(File) X(FileEnd) X(FilePart) X(HighlightCursorLine)          \
  X(MultipartFile) X(OpenURL) X(PopKeyLabels) X(PushKeyLabels) X(RemoteHost)            \
  X(ReportCellSize) X(ReportVariable) X(RequestAttention) X(RequestUpload)              \
  X(SetBackgroundImageFile) X(SetBadgeFormat) X(SetColors) X(SetKeyLabel) X(SetMark)    \
  X(SetProfile) X(SetUserVar) X(ShellIntegrationVersion) X(StealFocus) X(UnicodeVersion)

enum class Osc1337Key : uint8_t {
#define PLINKET_OSC_1337_KEY_ENUM(name) name,
  PLINKET_OSC_1337_KEYS(PLINKET_OSC_1337_KEY_ENUM)
#undef PLINKET_OSC_1337_KEY_ENUM
};

// Same length, ASCII case ignored.
std::optional<Osc1337Key> osc_1337_key_lookup(std::string_view key);

const OscCommand* osc_parse_osc1337(OscParser& parser);

}  // namespace plinket::terminal
