#pragma once

#include <cstddef>

// What an HTTP answer carries outside its header and body: chunk-size lines with their
// extensions, and the trailer fields after the last chunk. The login and g_http read answers so.
namespace AnswerFraming {

// The parser takes a chunk-size line or the block of trailer fields only whole from the read
// buffer: a buffer of this size bounds the longest (the read then fails with a buffer overflow).
// It keeps a trailer field below the parser's own bound of a field (64 KB), past which the
// parser throws on the reading thread; the header, bounded apart, fits it.
constexpr std::size_t MaxPieceSize = 64u * 1024;

// What they may add up to over the whole body, so that endless short chunks cannot stretch it.
constexpr std::size_t MaxSize = 256u * 1024;

// Of the bytes the parser took after the header, `bodyBytes` were body.
constexpr bool pastBound(std::size_t takenAfterHeader, std::size_t bodyBytes) { return takenAfterHeader - bodyBytes > MaxSize; }

} // namespace AnswerFraming
