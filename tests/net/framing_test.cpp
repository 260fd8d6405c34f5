/*
 * Holds PacketFraming to fixed byte strings in both directions: bodies are framed and compared
 * with expected frames, and the same frames are read back through readFrame to their bodies. One
 * table feeds both directions, so changing a case changes what sending and receiving must do.
 * Switches and sequence count live in the framing object, so tests build their own with
 * framingWith; the game version is global and must be set before a message is made. The remaining
 * tests cover malformed, short and repeated frames and messages without spare room.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/text/exception.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/packetframing.h"
#include "framereader.h"
#include "netsupport.h"

using nettest::FrameResult;
using nettest::GameScope;
using nettest::readFrame;
using nettest::unreadBytes;

namespace {

// The key the expected frames below were made with, by an independent implementation.
constexpr Xtea::Key TestKey{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

struct Switches
{
    bool xtea;
    bool checksum;
    bool sequenced;
};

// The key is set whatever the switches say, so the cases with xtea false also show that a key
// alone encrypts nothing.
std::unique_ptr<PacketFraming> framingWith(Switches s)
{
    auto framing = std::make_unique<PacketFraming>();
    framing->setXteaKey(TestKey);
    if(s.xtea)
        framing->enableXteaEncryption();
    if(s.checksum)
        framing->enableChecksum();
    if(s.sequenced)
        framing->enableSequencedPackets();
    return framing;
}

// The GameScope must come before the message, because the header room of an OutputMessage depends
// on the version in force when it is made. The sequence count belongs to the caller's framing and
// runs on between calls.
std::string frameOf(PacketFraming& framing, uint16_t version, const std::string& body)
{
    GameScope game(version);
    OutputMessage message;
    message.addBytes(body);
    framing.frame(message, version);
    return message.getBuffer();
}

struct FrameCase
{
    const char* name;
    uint16_t version;
    Switches switches;
    std::string body;
    std::string expected;
};

// Frames hold zero bytes, so the strings are built with explicit lengths. Below 1405 the size
// field counts bytes: 0x0c in the first case is 4 of checksum plus one 8-byte block, holding a
// 2-byte length, 5 bytes of body and 1 of padding. From 1405 it counts blocks: 8 bytes of body and
// the padding count make 9, padded to 16, so the field is 2 and 2 * 8 + 4 = 20 bytes follow.
const std::vector<FrameCase>& frameCases()
{
    static const std::vector<FrameCase> cases = {
        {"1100 xtea checksum", 1100, {true, true, false}, std::string("\x01\x02\x03\x04\x05", 5),
         std::string("\x0c\x00\x37\x04\xb8\x0f\x32\x89\x46\xd7\x2b\x59\xf9\xe1", 14)},
        {"1100 checksum", 1100, {false, true, false}, "hello", std::string("\x09\x00\x15\x02\x2c\x06\x68\x65\x6c\x6c\x6f", 11)},
        {"1100 plain", 1100, {false, false, false}, "hello", std::string("\x05\x00\x68\x65\x6c\x6c\x6f", 7)},
        {"1100 xtea", 1100, {true, false, false}, "hello world",
         std::string("\x10\x00\x3a\xda\x68\xc6\x7a\xff\xe1\x10\xf2\x57\xa9\xc1\xe4\xa1\x65\x1d", 18)},
        {"1200 xtea sequenced", 1200, {true, false, true}, "abcdefgh",
         std::string("\x14\x00\x00\x00\x00\x00\x38\x6b\xf9\xf9\x5e\x27\xf5\x89\x40\x63\x0f\x22\x9f\xf8\x6a\x4f", 22)},
        {"1405 xtea sequenced", 1405, {true, false, true}, "ABCDEFGH",
         std::string("\x02\x00\x00\x00\x00\x00\xe9\x1a\x25\xcb\x88\xfd\xc6\xc8\x60\xc2\xa3\x7b\x48\xed\xc6\x99", 22)},
        {"1405 seven-byte body", 1405, {true, false, true}, "1234567", std::string("\x01\x00\x00\x00\x00\x00\x95\x93\x9e\x10\x35\x7d\xe6\x0d", 14)},
        {"1405 xtea checksum", 1405, {true, true, false}, "checksummed",
         std::string("\x02\x00\x80\x07\xba\x38\xa5\x16\x33\x05\x18\xb0\x9d\x99\xda\x6a\xf2\x5b\xad\x39\x33\xe4", 22)},
    };
    return cases;
}

} // namespace

TEST(Framing, SendsByteExactFramesInBothForms)
{
    for(const auto& c : frameCases()) {
        const auto owned = framingWith(c.switches);
        PacketFraming& framing = *owned;
        EXPECT_EQ(frameOf(framing, c.version, c.body), c.expected) << c.name;
    }
}

// The second frame differs from the first only in its sequence field, now 1: no state of the
// cipher carries over between frames, so equal bodies give equal blocks. The packet number read
// afterwards is the next one to be sent.
TEST(Framing, SequenceNumbersCountPerProtocol)
{
    const auto owned = framingWith({true, false, true});
    PacketFraming& framing = *owned;
    frameOf(framing, 1405, "ABCDEFGH");
    const std::string second = frameOf(framing, 1405, "ABCDEFGH");
    EXPECT_EQ(second, std::string("\x02\x00\x01\x00\x00\x00\xe9\x1a\x25\xcb\x88\xfd\xc6\xc8\x60\xc2\xa3\x7b\x48\xed\xc6\x99", 22));
    EXPECT_EQ(framing.getPacketNumber(), 2u);
}

TEST(Framing, ReceivesTheSameFramesBackToTheirBodies)
{
    for(const auto& c : frameCases()) {
        GameScope game(c.version);
        const auto owned = framingWith(c.switches);
        PacketFraming& framing = *owned;
        InputMessage message;
        ASSERT_EQ(readFrame(framing, message, c.expected, c.version), FrameResult::Accepted) << c.name;
        // Without XTEA below 1405 nothing strips the payload, which is the body itself here.
        EXPECT_EQ(unreadBytes(message), c.body) << c.name;
        // The forms have headers of different lengths, yet the body must begin at the same offset
        // in each of them.
        EXPECT_EQ(message.getReadPos(), message.getMaxHeaderSize()) << c.name;
    }
}

namespace {

// A frame around an already encrypted payload, as a faulty or hostile server could send it.
std::string encryptedFrame(uint16_t version, std::string plain, bool sequenced)
{
    // Encrypts the by-value copy in place. The caller must pass whole 8-byte blocks that already
    // hold the inner length or padding count.
    Xtea::encrypt(reinterpret_cast<uint8_t*>(plain.data()), plain.size(), TestKey);
    std::string fields = sequenced ? std::string(4, '\0') + plain : plain;
    // In the block form the 4 bytes of the sequence field are not counted: (12 - 4) / 8 = 1. A
    // 1405 frame therefore has to be made with sequenced set; without it, one block would give a
    // size of 0.
    const int size = version >= 1405 ? (static_cast<int>(fields.size()) - 4) / 8 : static_cast<int>(fields.size());
    return std::string{static_cast<char>(size), static_cast<char>(size >> 8)} + fields;
}

} // namespace

TEST(Framing, RefusesMalformedFramesWithTheirTexts)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        Switches switches;
        std::string frame;
        FrameResult result;
        std::vector<std::string> logged;
    };
    std::string badChecksum = frameCases()[0].expected;
    // Flips one bit of the second checksum byte, 04 to 05, and leaves the size field alone, so the
    // frame gets as far as the checksum comparison.
    badChecksum[3] ^= 1;
    // Each frame breaks one rule. 8192 blocks would be 8192 * 8 + 4 = 65540 bytes, and 5 bytes are
    // no whole block. The inner length claims 7 bytes where 6 follow, and the padding count claims
    // 8 where 7 follow.
    const std::vector<Case> cases = {
        {"size 0", 1100, {false, false, false}, std::string("\x00\x00", 2), FrameResult::BadSize, {}},
        {"block count 8192", 1405, {true, false, true}, std::string("\x00\x20", 2), FrameResult::BadSize, {}},
        {"checksum", 1100, {true, true, false}, badChecksum, FrameResult::Refused,
         {"got a network message with invalid checksum, header: 0C 00 37 05 B8 0F 32 89 , size: 14"}},
        {"partial block", 1100, {true, false, false}, std::string("\x05\x00\x01\x02\x03\x04\x05", 7), FrameResult::Refused,
         {"invalid encrypted network message", "failed to decrypt message"}},
        {"inner length", 1100, {true, false, false}, encryptedFrame(1100, std::string("\x07\x00" "abcdef", 8), false), FrameResult::Refused,
         {"invalid decrypted network message", "failed to decrypt message"}},
        {"padding count", 1405, {true, false, true}, encryptedFrame(1405, std::string("\x08" "abcdefg", 8), true), FrameResult::Refused,
         {"invalid decrypted network message", "failed to decrypt message"}},
    };
    for(const auto& c : cases) {
        GameScope game(c.version);
        // Made anew for each case: three of them log the same "failed to decrypt message", and
        // each must count it exactly once.
        nettest::LogWatch log;
        const auto owned = framingWith(c.switches);
        PacketFraming& framing = *owned;
        InputMessage message;
        EXPECT_EQ(readFrame(framing, message, c.frame, c.version), c.result) << c.name;
        for(const auto& text : c.logged)
            EXPECT_EQ(log.count(text), 1) << c.name << ": " << text;
    }
}

TEST(Framing, EdgeSizesOfTheBlockForm)
{
    GameScope game(1405);
    const auto owned = framingWith({true, false, true});
    PacketFraming& framing = *owned;
    InputMessage message;
    // The largest block count fills the buffer up to its last bytes.
    EXPECT_EQ(PacketFraming::remainingSize(8191, 1405), 65532);
    EXPECT_TRUE(PacketFraming::isValidRemainingSize(65532));
    // A padding count of length - 1 leaves an empty body, which is accepted.
    ASSERT_EQ(readFrame(framing, message, encryptedFrame(1405, std::string("\x07" "abcdefg", 8), true), 1405), FrameResult::Accepted);
    EXPECT_EQ(message.getUnreadSize(), 0);
    EXPECT_EQ(message.getPaddingCount(), 7);
}

// Both frames pass the size check and then end inside a field, so the reader's exception leaves
// readFrame in place of a Refused result. In the second, 2 bytes follow where the checksum takes
// 4.
TEST(Framing, FramesShorterThanTheirHeaderFieldsRaise)
{
    {
        GameScope game(1405);
        const auto owned = framingWith({true, false, true});
        PacketFraming& framing = *owned;
        InputMessage message;
        // Block count 0: only the sequence number follows, and no padding byte.
        EXPECT_THROW(readFrame(framing, message, std::string("\x00\x00\x00\x00\x00\x00", 6), 1405), stdext::exception);
    }
    {
        GameScope game(1100);
        const auto owned = framingWith({false, true, false});
        PacketFraming& framing = *owned;
        InputMessage message;
        EXPECT_THROW(readFrame(framing, message, std::string("\x02\x00\x01\x02", 4), 1100), stdext::exception);
    }
}

TEST(Framing, AnOptionalCheckRefusesSequencesThatDoNotIncrease)
{
    GameScope game(1405);
    const auto serverOwned = framingWith({true, false, true});
    PacketFraming& server = *serverOwned;
    const auto clientOwned = framingWith({true, false, true});
    PacketFraming& client = *clientOwned;
    client.enableSequenceCheck();
    InputMessage message;
    // Both frames are made ahead, numbered 0 and 1, so that the first can be delivered again after
    // the second.
    const std::string first = frameOf(server, 1405, "one");
    const std::string second = frameOf(server, 1405, "two");
    EXPECT_EQ(readFrame(client, message, first, 1405), FrameResult::Accepted);
    EXPECT_EQ(readFrame(client, message, second, 1405), FrameResult::Accepted);
    nettest::LogWatch log;
    EXPECT_EQ(readFrame(client, message, first, 1405), FrameResult::Refused);
    EXPECT_EQ(log.count("network message out of sequence: 0 after 1"), 1);
    // Without the check, the field is never looked at.
    const auto uncheckedOwned = framingWith({true, false, true});
    EXPECT_EQ(readFrame(*uncheckedOwned, message, second, 1405), FrameResult::Accepted);
    EXPECT_EQ(readFrame(*uncheckedOwned, message, first, 1405), FrameResult::Accepted);
}

TEST(Framing, AMessageWithoutRoomForItsFrameIsRefusedUntouched)
{
    struct Case
    {
        const char* name;
        uint16_t madeUnder;
        uint16_t framedUnder;
        Switches switches;
        std::size_t bodySize;
        const char* raised; // empty: framed
    };
    // The older form needs 2 bytes of size, 4 of checksum or sequence and 2 of inner length, 8 in
    // all; without XTEA the inner length goes and 6 fit into 7. In the full cases header room and
    // body add up to 65536, as 8 + 65528 or 7 + 65529, which leaves nothing for padding.
    const std::vector<Case> cases = {
        // Made with the newer form's 7 bytes of room, framed in the older form that needs 8.
        {"older form, xtea and checksum", 1405, 1100, {true, true, false}, 5, "OutputMessage header room exhausted"},
        {"older form, xtea and sequenced", 1405, 1100, {true, false, true}, 5, "OutputMessage header room exhausted"},
        {"older form, checksum only", 1405, 1100, {false, true, false}, 5, ""},
        // Full messages: the padding has no room behind the body.
        {"full, older form with xtea", 1100, 1100, {true, false, false}, 65528, "OutputMessage max buffer size reached"},
        {"full, block form", 1405, 1405, {false, false, true}, 65529, "OutputMessage max buffer size reached"},
        {"full, older form without xtea", 1100, 1100, {false, true, false}, 65528, ""},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScope game(c.madeUnder);
        OutputMessage message;
        message.addBytes(std::string(c.bodySize, 'b'));
        const std::string before = message.getBuffer();
        const int writePos = message.getWritePos();
        // Switches the version only after the message exists, so its header room stays that of
        // madeUnder.
        GameScope::set(c.framedUnder, "Test");
        const auto owned = framingWith(c.switches);
        std::string error;
        try {
            owned->frame(message, c.framedUnder);
        } catch(const stdext::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.raised);
        if(*c.raised == '\0') {
            EXPECT_GT(message.getMessageSize(), c.bodySize);
            continue;
        }
        // Both kinds of room must be checked before the first write: a frame that fails halfway
        // would leave a changed message and a gap in the sequence.
        EXPECT_EQ(message.getBuffer(), before) << "nothing framed, padded or encrypted";
        EXPECT_EQ(message.getWritePos(), writePos);
        EXPECT_EQ(owned->getPacketNumber(), 0u) << "no sequence number spent";
    }
}
