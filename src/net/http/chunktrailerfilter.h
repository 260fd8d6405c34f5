#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// httplib reads a chunked body up to its last chunk and then wants the empty line at once, so a
// trailer field there ("0\r\nX-Trailer: 1\r\n\r\n", as HTTP/1.1 allows) fails the whole answer.
// This follows the chunked framing of the bytes as they are read and drops the trailer fields,
// which the login never uses: the library sees the last chunk and then the empty line. Framing it
// cannot follow (a size line past its bound, a size the library refuses) passes on unchanged for
// the library to judge.
class ChunkTrailerFilter
{
public:
    // Filters the bytes just read in place, in the order read; returns how many are left.
    std::size_t filter(char* data, std::size_t size);

    // The longest chunk-size line (extensions included) that is followed.
    static constexpr std::size_t MaxSizeLine = 1024;

private:
    enum class State { SizeLine, Data, DataEnd, TrailerLine, TrailerField, Passing };

    // The chunk size read as the library reads it; ends the following when it cannot be read.
    void sizeLineEnds();

    State m_state{State::SizeLine};
    std::string m_sizeLine;
    uint64_t m_remaining{0};
};
