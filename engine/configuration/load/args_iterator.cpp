/*
 * Steps an index through the argument span, passing over words that begin with "+", and reports
 * that index as the place of the argument given last.
 */
#include "engine/configuration/load/args_iterator.h"

namespace plinket::config {

namespace {

std::optional<std::string_view> next(void* ctx) {
  auto& iterator = *static_cast<ArgsIterator*>(ctx);
  while (iterator.index < iterator.arguments.size()) {
    std::string_view argument = iterator.arguments[iterator.index++];
    if (!argument.starts_with('+')) return argument;
  }
  return std::nullopt;
}

Result<DiagnosticLocation> location(void* ctx, const Allocator&) {
  return DiagnosticLocation{DiagnosticLocationKind::cli, static_cast<ArgsIterator*>(ctx)->index, {}, 0};
}

}  // namespace

// The source keeps a pointer to the iterator, which must outlive it.
ArgumentSource args_iterator_source(ArgsIterator& iterator) { return ArgumentSource{&iterator, next, location}; }

}  // namespace plinket::config
