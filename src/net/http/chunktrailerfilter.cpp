/*
 * Follows a chunked body byte by byte with a state that outlives each call, so a size line, a
 * chunk or a trailer field may be split over several reads. Kept bytes are moved down inside the
 * caller's buffer. The end of a size line decides whether data, trailers or plain passing comes
 * next, and no state leads out of Passing.
 */
#include "net/http/chunktrailerfilter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

std::size_t ChunkTrailerFilter::filter(char* data, std::size_t size)
{
    std::size_t kept = 0;
    for(std::size_t i = 0; i < size; ++i) {
        const char byte = data[i];
        bool keep = true;
        switch(m_state) {
            case State::SizeLine:
                if(m_sizeLine.size() == MaxSizeLine) {
                    m_state = State::Passing;
                    break;
                }
                m_sizeLine += byte;
                if(byte == '\n')
                    sizeLineEnds();
                break;
            case State::Data: {
                // With 10 bytes remaining and 4 left in the buffer, the run is 4 and 6 wait for
                // the next call. It is at least 1, since a zero length never enters Data; i stops
                // on the run's last byte for the loop to step past.
                const std::size_t run = static_cast<std::size_t>(std::min<uint64_t>(m_remaining, size - i));
                std::memmove(data + kept, data + i, run);
                kept += run;
                i += run - 1;
                m_remaining -= run;
                if(m_remaining == 0)
                    m_state = State::DataEnd;
                continue;
            }
            case State::DataEnd:
                if(byte == '\n')
                    m_state = State::SizeLine;
                break;
            case State::TrailerLine:
                // "\r" begins the empty line that ends the body; what follows it is the library's to judge.
                if(byte == '\r' || byte == '\n') {
                    m_state = State::Passing;
                } else {
                    keep = false;
                    m_state = State::TrailerField;
                }
                break;
            case State::TrailerField:
                keep = false;
                if(byte == '\n')
                    m_state = State::TrailerLine;
                break;
            case State::Passing: break;
        }
        if(keep)
            data[kept++] = byte;
    }
    return kept;
}

void ChunkTrailerFilter::sizeLineEnds()
{
    // strtoul from the line's start, as the library reads it: leading blanks, a sign and "0x" included.
    char* end = nullptr;
    const unsigned long length = std::strtoul(m_sizeLine.c_str(), &end, 16);
    // "1a;x" reads as 26, stopping at the semicolon. ULONG_MAX is also what strtoul gives on
    // overflow.
    const bool readable = end != m_sizeLine.c_str() && length != ULONG_MAX;
    m_sizeLine.clear();
    if(!readable)
        m_state = State::Passing;
    else if(length == 0)
        m_state = State::TrailerLine;
    else {
        m_remaining = length;
        m_state = State::Data;
    }
}
