// The receive path of a protocol fed with server traffic: size fields, checksums and sequence
// numbers, XTEA payloads, padding counts and compressed bodies in both inflate modes. Malformed
// frames must be refused or raise the message reader's error, never crash or hang.
//
// Input: one byte of switches, then frames (size field first). The harness encrypts the whole
// blocks of each payload and can correct its checksum, so that the fuzzer reaches what lies
// behind them.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "foundation/log/logger.h"
#include "net/adler32.h"
#include "net/gamelink.h"
#include "net/inputmessage.h"
#include "net/packetframing.h"

namespace {

enum Switch : uint8_t {
    BlockForm = 1,
    Checksum = 2,
    Sequenced = 4,
    Encrypted = 8,
    FixChecksum = 16,
};

constexpr Xtea::Key FuzzKey{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

// Makes the frame what a server would send for the plain payload the fuzzer wrote.
void prepare(std::vector<uint8_t>& frame, uint8_t switches)
{
    const bool field = (switches & (Checksum | Sequenced)) != 0;
    const std::size_t payload = field ? 6 : 2;
    if(frame.size() <= payload)
        return;
    if(switches & Encrypted)
        Xtea::encrypt(frame.data() + payload, (frame.size() - payload) / 8 * 8, FuzzKey);
    if((switches & Checksum) && !(switches & Sequenced) && (switches & FixChecksum)) {
        const uint32_t sum = adler32Checksum(frame.data() + payload, frame.size() - payload);
        for(int i = 0; i < 4; ++i)
            frame[2 + i] = static_cast<uint8_t>(sum >> (8 * i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1)
        return 0;
    g_logger.setLevel(Fw::LogFatal);
    const uint8_t switches = data[0];
    const uint16_t version = (switches & BlockForm) ? 1405 : 1100;
    GameLink::setClientVersionSource([version] { return version; });

    PacketFraming framing;
    framing.setXteaKey(FuzzKey);
    if(switches & Checksum)
        framing.enableChecksum();
    if(switches & Sequenced)
        framing.enableSequencedPackets();
    if(switches & Encrypted)
        framing.enableXteaEncryption();

    InputMessage message;
    std::size_t offset = 1;
    std::vector<uint8_t> frame;
    frame.reserve(65536 + 2);
    while(offset + 2 <= size) {
        const auto sizeField = static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
        const int remaining = PacketFraming::remainingSize(sizeField, version);
        // A bad size, or a frame still incomplete, ends receiving as on a connection.
        if(!PacketFraming::isValidRemainingSize(remaining) || offset + 2 + remaining > size)
            break;
        frame.assign(data + offset, data + offset + 2 + remaining);
        offset += 2 + remaining;
        prepare(frame, switches);
        try {
            message.reset();
            message.setHeaderSize(framing.receiveHeaderSize(version));
            message.fillBuffer(frame.data(), 2);
            message.getU16();
            message.fillBuffer(frame.data() + 2, remaining);
            if(!framing.unframe(message, version))
                break;
            // What a parse handler would do with the body: read it to its end.
            while(!message.eof())
                message.getU8();
        } catch(const std::exception&) {
            break;
        }
    }
    return 0;
}
