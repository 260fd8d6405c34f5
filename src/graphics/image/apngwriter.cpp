/*
 * Builds an animated PNG from RGBA frames of one size. Each frame is encoded in memory by writePng
 * and taken apart again by splitApngChunks; the first supplies the header and plain IDAT chunks,
 * which viewers without animation support still show, and later ones become fdAT chunks.
 * Everything gathers in one string that reaches the stream last, so an encoding error leaves the
 * stream untouched.
 */
#include <sstream>

#include "graphics/image/apng.h"
#include "graphics/image/apngchunks.h"

namespace {

std::string frameControl(uint32_t sequence, uint32_t width, uint32_t height, uint16_t delayMs)
{
    std::string data;
    appendU32(data, sequence);
    appendU32(data, width);
    appendU32(data, height);
    appendU32(data, 0); // x offset
    appendU32(data, 0); // y offset
    // High byte first, as PNG stores numbers: 300 ms becomes 0x01, 0x2c.
    data.push_back(char(delayMs >> 8));
    data.push_back(char(delayMs));
    data.push_back(char(1000 >> 8)); // delays count in thousandths of a second
    data.push_back(char(1000 & 0xff));
    data.push_back(0); // dispose none
    data.push_back(0); // blend source
    return data;
}

} // namespace

void writeApng(std::ostream& out, uint32_t width, uint32_t height, const std::vector<const uint8_t*>& frames,
               const std::vector<uint16_t>& delays, uint32_t plays)
{
    if(frames.empty() || delays.size() != frames.size())
        throw PngError("invalid animation");
    // libpng encodes each frame; its image data moves into the animation's chunks
    std::string file(PngSignature);
    uint32_t sequence = 0;
    for(std::size_t i = 0; i < frames.size(); ++i) {
        std::ostringstream encoded;
        writePng(encoded, width, height, 4, frames[i]);
        const std::string png = std::move(encoded).str();
        const ApngChunks still = splitApngChunks(png);
        if(i == 0) {
            appendChunk(file, "IHDR", still.header);
            std::string control;
            appendU32(control, uint32_t(frames.size()));
            appendU32(control, plays);
            appendChunk(file, "acTL", control);
        }
        // fcTL and fdAT share one counter, and IDAT takes no number. Two frames of one piece each
        // give fcTL 0, IDAT, fcTL 1, fdAT 2.
        appendChunk(file, "fcTL", frameControl(sequence++, width, height, delays[i]));
        for(const std::string_view piece : still.frames[0].data) {
            if(i == 0) {
                appendChunk(file, "IDAT", piece);
                continue;
            }
            std::string data;
            appendU32(data, sequence++);
            data.append(piece);
            appendChunk(file, "fdAT", data);
        }
    }
    appendChunk(file, "IEND", {});
    out.write(file.data(), std::streamsize(file.size()));
    if(out.fail())
        throw PngError("png writer failure");
}
