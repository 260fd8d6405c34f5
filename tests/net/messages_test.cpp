/*
 * Checks the byte buffers behind network messages: InputMessage reads and skips within what was
 * received, and OutputMessage appends behind the body or prepends in front of it. Both share one
 * layout, a 65536-byte buffer whose first 7 or 8 bytes are kept free for the frame header, so body
 * limits here are 65529 or 65528. The room comes from the client version in force when a message
 * is created, so each test opens a GameScope first. Failures are compared by their text through
 * raised(), and then the message is checked for being left as it was, or emptied.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/text/exception.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "netsupport.h"

using nettest::GameScope;

namespace {

// Gives the text of the stdext::exception the action throws. An exception of another type is not
// caught here and fails the test that called.
std::string raised(const std::function<void()>& action)
{
    try {
        action();
    } catch(const stdext::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(InputMessage, HeaderRoomFollowsTheClientVersion)
{
    // 1404 and 1405 are the two sides of the change from 8 bytes of room to 7. The message has to
    // be created inside the loop, after the GameScope has set the version.
    for(const auto& [version, room] : {std::pair{1100, 8}, {1404, 8}, {1405, 7}, {1500, 7}}) {
        GameScope game(version);
        const auto message = InputMessage::create();
        EXPECT_EQ(message->getHeaderPos(), room) << version;
        EXPECT_EQ(message->getReadPos(), room) << version;
        EXPECT_EQ(message->getMessageSize(), 0);
        EXPECT_TRUE(message->eof());
    }
}

TEST(InputMessage, ReadsAreLittleEndianAndChecked)
{
    GameScope game(1100);
    InputMessage message;
    message.setBuffer(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10));
    EXPECT_EQ(message.getUnreadSize(), 10);
    EXPECT_EQ(message.peekU16(), 0x0201);
    EXPECT_EQ(message.getReadSize(), 0);
    EXPECT_EQ(message.getU8(), 0x01);
    EXPECT_EQ(message.getU16(), 0x0302);
    EXPECT_EQ(message.getU32(), 0x07060504u);

    // Three bytes are left (08 09 0a), so a four-byte read must fail without moving: the next
    // getU16 still starts at 08 and gives 0x0908.
    const int before = message.getReadPos();
    EXPECT_EQ(raised([&] { message.getU32(); }), "InputMessage eof reached");
    EXPECT_EQ(message.getReadPos(), before);
    EXPECT_EQ(message.getU16(), 0x0908);
    EXPECT_EQ(message.peekU8(), 0x0a);
    EXPECT_EQ(raised([&] { message.peekU16(); }), "InputMessage eof reached");
}

TEST(InputMessage, GetStringFailsAfterItsLength)
{
    GameScope game(1100);
    InputMessage message;
    // The literal is split because a hex escape takes in every hex digit that follows, and a, b
    // and c are hex digits. The second string claims 5 bytes where only 2 remain.
    message.setBuffer(std::string("\x03\x00" "abc" "\x05\x00" "xy", 9));
    EXPECT_EQ(message.getString(), "abc");
    EXPECT_EQ(raised([&] { message.getString(); }), "InputMessage eof reached");
    EXPECT_EQ(message.getUnreadSize(), 2); // the length field was read
}

TEST(InputMessage, SetBufferLimitsDependOnTheRoom)
{
    // The limit is the buffer less the room: 65536 - 7 = 65529 and 65536 - 8 = 65528.
    for(const auto& [version, limit] : {std::pair{1405, 65529}, {1100, 65528}}) {
        GameScope game(version);
        InputMessage message;
        message.setBuffer(std::string(limit, 'x'));
        EXPECT_EQ(message.getMessageSize(), limit);
        EXPECT_EQ(raised([&] { message.setBuffer(std::string(limit + 1, 'x')); }), "InputMessage max buffer size reached");
        // A refused setBuffer does not bring back the earlier body; the message ends up empty.
        EXPECT_EQ(message.getMessageSize(), 0);
        EXPECT_TRUE(message.eof());
    }
}

// The wire form is a precision byte and a 32-bit value; the result is (value - 0x7FFFFFFF) /
// 10^precision. With precision 2, an offset of 1234 above the middle gives 12.34. For 0xFFFFFFFF
// the difference is 0x80000000, which is taken as a signed number and comes out negative.
TEST(InputMessage, GetDoubleCentresOnTheMiddleValue)
{
    GameScope game(1100);
    struct Case
    {
        uint8_t precision;
        uint32_t value;
        double expected;
    };
    for(const Case& c : {Case{2, 0x7FFFFFFFu + 1234, 12.34}, Case{2, 0x7FFFFFFF, 0.0}, Case{3, 0, -2147483647 / 1000.0},
                         Case{1, 0xFFFFFFFFu, -2147483648.0 / 10.0}}) {
        std::string bytes(1, static_cast<char>(c.precision));
        for(int i = 0; i < 4; ++i)
            bytes += static_cast<char>(c.value >> (8 * i));
        InputMessage message;
        message.setBuffer(bytes);
        EXPECT_DOUBLE_EQ(message.getDouble(), c.expected) << c.value;
    }
}

TEST(InputMessage, ASkipPastTheEndFailsAsTheReadWouldAndMovesNothing)
{
    GameScope game(1100);
    struct Case
    {
        int readFirst;
        int skip;
        bool fails;
        // In the failing rows this equals 4 - readFirst, since a refused skip moves nothing: after
        // reading 2 of 4 bytes, a skip of 3 still leaves 2.
        int unreadAfter;
    };
    const Case cases[] = {
        {0, 0, false, 4},      {0, 4, false, 0}, // to the exact end
        {1, 3, false, 0},      {0, 5, true, 4},       {0, 100, true, 4}, // would leave -96 unread
        {2, 3, true, 2},       {0, -1, true, 4},      {0, 65537, true, 4}, // no longer wraps to 1
        {0, 65536, true, 4},   {4, 1, true, 0},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "read " << c.readFirst << ", skip " << c.skip);
        InputMessage message;
        message.setBuffer("abcd");
        for(int i = 0; i < c.readFirst; ++i)
            message.getU8();
        EXPECT_EQ(raised([&] { message.skipBytes(c.skip); }), c.fails ? "InputMessage eof reached" : "");
        EXPECT_EQ(message.getUnreadSize(), c.unreadAfter);
    }
}

TEST(InputMessage, FillBufferStoresWhereTheReaderContinues)
{
    GameScope game(1100);
    InputMessage message;
    // A header as large as the room puts its start at the front of the buffer, 8 - 8 = 0.
    message.setHeaderSize(8);
    EXPECT_EQ(message.getHeaderPos(), 0);
    const uint8_t bytes[] = {0x34, 0x12, 0xAA};
    message.fillBuffer(bytes, 2);
    EXPECT_EQ(message.getU16(), 0x1234);
    // The second fill comes after the first two bytes were read, and its byte is the next one the
    // reader gets, while the message size grows to 3.
    message.fillBuffer(bytes + 2, 1);
    EXPECT_EQ(message.getMessageSize(), 3);
    EXPECT_EQ(message.getU8(), 0xAA);

    // With 3 bytes stored from position 0, another 65534 would make 65537, one more than the
    // buffer holds.
    std::string big(65535, 'x');
    EXPECT_EQ(raised([&] { message.fillBuffer(reinterpret_cast<const uint8_t*>(big.data()), 65534); }),
              "InputMessage max buffer size reached");
    EXPECT_EQ(message.getMessageSize(), 3);
}

TEST(OutputMessage, AppendsAndPrependsAroundTheBody)
{
    GameScope game(1100);
    OutputMessage message;
    message.addU8(1);
    message.addU16(0x0302);
    message.addU32(0x07060504);
    message.addU64(0x0f0e0d0c0b0a0908ull);
    message.addString("hi");
    // Zero and negative padding counts add nothing, so only the two 0xEE bytes show up in the
    // result.
    message.addPaddingBytes(0, 0xFF);
    message.addPaddingBytes(-3, 0xFF);
    message.addPaddingBytes(2, 0xEE);
    message.prependU16(0xBBAA);
    EXPECT_EQ(message.getBuffer(), std::string("\xAA\xBB\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x02\x00hi\xEE\xEE", 23));
    // The body is 1 + 2 + 4 + 8 + (2 + 2) + 2 = 21 bytes behind the room of 8. The prepended two
    // bytes lengthen the buffer to 23 but do not move the write position.
    EXPECT_EQ(message.getWritePos(), 8 + 21);
    message.reset();
    EXPECT_EQ(message.getBuffer(), "");
}

TEST(OutputMessage, FailedAppendsWriteNothing)
{
    GameScope game(1405);
    OutputMessage message;
    EXPECT_EQ(raised([&] { message.addString(std::string(65537, 'x')); }), "string length > 65536");
    EXPECT_EQ(raised([&] { message.addString(std::string(65530, 'x')); }), "OutputMessage max buffer size reached");
    // A string is a two-byte length and its text. A size of 0 shows that the length was not
    // written ahead of the text that did not fit.
    EXPECT_EQ(message.getMessageSize(), 0);
    EXPECT_EQ(message.getWritePos(), 7);
    message.addBytes(std::string(65529, 'x'));
    EXPECT_EQ(raised([&] { message.addU8(0); }), "OutputMessage max buffer size reached");
}

TEST(OutputMessage, KeepsItsRoomUntilReset)
{
    nettest::GameScope game(1405);
    OutputMessage message;
    // The version changes while the message exists, but its room of 7 stays. One prependU32 leaves
    // 3 bytes, too few for a second.
    game.set(1100, "");
    EXPECT_EQ(message.getMaxHeaderSize(), 7);
    // A frame of the older form needs 8 bytes in front; it must not write before the buffer.
    message.prependU32(0);
    EXPECT_EQ(raised([&] { message.prependU32(0); }), "OutputMessage header room exhausted");
    message.reset();
    EXPECT_EQ(message.getMaxHeaderSize(), 8);
}

TEST(OutputMessage, ScriptSetSizesNeverReachPastTheBuffer)
{
    GameScope game(1100);
    OutputMessage message;
    // 8 + 65535 would end at 65543, past the buffer. getBuffer cuts the body at the buffer's end,
    // whereas frameBytes refuses.
    message.setMessageSize(65535);
    EXPECT_EQ(message.getBuffer().size(), 65536u - 8);
    EXPECT_EQ(raised([&] { message.frameBytes(); }), "OutputMessage max buffer size reached");
}

TEST(OutputMessage, RsaNeedsAWholeBlock)
{
    GameScope game(1100);
    OutputMessage message;
    message.addBytes("short");
    // Only the failure itself is checked, not its text; the five bytes must come out unencrypted.
    EXPECT_NE(raised([&] { message.encryptRsa(); }), "");
    EXPECT_EQ(message.getBuffer(), "short");
}
