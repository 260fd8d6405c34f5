/*
 * Checks what a recorder writes and what it refuses: the line format, the omission of messages
 * marked as credentials, the access rights of its files and the names it accepts. Messages are
 * handed to the recorder directly, with the clock set by hand, and the file is read once the
 * recorder has gone out of scope. The last test goes through a protocol instead, to show that a
 * message it cannot frame leaves no line.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/packetrecorder.h"
#include "net/protocol.h"
#include "netsupport.h"
#include "recordingprotocol.h"
#include "support/tempdir.h"

using nettest::GameScope;
using nettest::messageOf;

namespace {

// Reads the bytes unchanged. A missing file gives an empty string, just as an empty one does.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the permission bits alone. The structure starts zeroed, so a failed stat gives 0, which
// matches none of the expected modes.
unsigned modeOf(const std::filesystem::path& path)
{
    struct stat info{};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// A received message as the protocol leaves it: a 2-byte header in front of the plain body.
InputMessagePtr receivedOf(const std::string& body)
{
    auto message = InputMessage::create();
    // The room for the header is set before the buffer is filled.
    message->setHeaderSize(2);
    const std::string header("\x05\x00", 2);
    message->fillBuffer(reinterpret_cast<const uint8_t*>(header.data()), 2);
    // Reading the two header bytes leaves the body as the unread part, which is what the recorder
    // is expected to write. The size in the header stays 5 whatever the body is.
    message->getU16();
    message->fillBuffer(reinterpret_cast<const uint8_t*>(body.data()), static_cast<int>(body.size()));
    return message;
}

// The recorder takes its times straight from the cached clock, so at() sets that and polls
// nothing. The destructor refreshes it for the tests that follow.
class PacketRecorderTest : public ::testing::Test
{
protected:
    ~PacketRecorderTest() override { g_clock.update(); }
    static void at(int64_t millis) { g_clock.setCachedMicros(millis * 1000); }
    std::filesystem::path records() const { return dir / "records"; }

    TempDir dir;
};

} // namespace

TEST_F(PacketRecorderTest, WritesOneLinePerMessageWithItsTimeAndLowercaseHex)
{
    GameScope game{1100};
    at(10000);
    {
        // Created at 10000, the recorder writes the message added at 11234 with the time 1234. The
        // inner block ends its life before the file is read.
        const auto recorder = std::make_shared<PacketRecorder>("session.log", records());
        ASSERT_TRUE(recorder->isOpen());
        at(11234);
        recorder->addInputPacket(receivedOf(std::string("\x01\x02\x03", 3)));
        at(11300);
        const auto login = messageOf("\x0a login with credentials");
        login->markCredentials();
        recorder->addOutputPacket(login); // left out
        at(11400);
        recorder->addOutputPacket(messageOf(std::string("\x0a\xff\x00", 3)));
        at(11500);
        // An empty body still gets its line: mark, time and the blank after it.
        recorder->addInputPacket(receivedOf(""));
    }
    EXPECT_EQ(readFile(records() / "session.log"), "< 1234 010203\n> 1400 0aff00\n< 1500 \n");
}

TEST_F(PacketRecorderTest, LeavesOutTheMarkedLoginMessageWhereverItComes)
{
    struct Case
    {
        uint16_t version;
        int loginAt; // index of the marked message among the three sent
        const char* kept;
    };
    // The mark alone decides, not the place or the client version. With -1 no message is marked,
    // and the three lines are kept.
    for(const Case& c : {Case{1100, 0, "> 0 02\n> 0 03\n"}, Case{1100, 2, "> 0 01\n> 0 02\n"}, Case{1200, 1, "> 0 01\n> 0 03\n"},
                         Case{1412, 2, "> 0 01\n> 0 02\n"}, Case{1412, -1, "> 0 01\n> 0 02\n> 0 03\n"}}) {
        GameScope game{c.version};
        at(0);
        {
            // The cases share one file name, so each relies on the recorder emptying what the case
            // before it left.
            PacketRecorder recorder("out.log", records());
            int index = 0;
            for(const char* body : {"\x01", "\x02", "\x03"}) {
                const auto message = messageOf(body);
                if(index++ == c.loginAt)
                    message->markCredentials();
                recorder.addOutputPacket(message);
            }
        }
        EXPECT_EQ(readFile(records() / "out.log"), c.kept) << c.version << " login at " << c.loginAt;
    }
}

TEST_F(PacketRecorderTest, AResetMessageNoLongerCarriesTheMark)
{
    GameScope game{1100};
    const auto message = messageOf("\x01");
    message->markCredentials();
    message->reset();
    EXPECT_FALSE(message->carriesCredentials()) << "a reused message is recorded again";
}

TEST_F(PacketRecorderTest, RecordingsAreTheUsersAlone)
{
    GameScope game{1100};
    std::filesystem::create_directories(records());
    // Directory and file exist beforehand, open to everybody, so the test shows that the recorder
    // narrows existing rights too and not just those of what it creates. The rights are set
    // explicitly because the umask would limit those given at creation.
    std::filesystem::permissions(records(), std::filesystem::perms::all);
    std::ofstream(records() / "old.log") << "stale contents\n";
    std::filesystem::permissions(records() / "old.log", std::filesystem::perms::all);
    {
        PacketRecorder recorder("old.log", records());
        ASSERT_TRUE(recorder.isOpen());
    }
    EXPECT_EQ(modeOf(records()), 0700u);
    // A mode of 0600 also proves that the file exists, which the empty contents checked below
    // could not.
    EXPECT_EQ(modeOf(records() / "old.log"), 0600u);
    EXPECT_EQ(readFile(records() / "old.log"), "") << "an existing recording is emptied";
}

TEST_F(PacketRecorderTest, NamesNeverLeaveTheRecordsDirectory)
{
    GameScope game{1100};
    // The explicit length 8 keeps the zero byte inside the name; without it the string would end
    // at "nul".
    for(const std::string& name : std::vector<std::string>{"../escape.log", "sub/dir.log", "..", ".", "back\\slash.log", "", std::string("nul\0.log", 8),
                                   "/tmp/absolute.log"}) {
        PacketRecorder recorder(name, records());
        EXPECT_FALSE(recorder.isOpen()) << name;
        // Adding to a recorder that is not open must do nothing, and in particular must not create
        // the directory.
        recorder.addInputPacket(receivedOf("x"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.log"));
    EXPECT_FALSE(std::filesystem::exists(records())) << "nothing was made";
    EXPECT_FALSE(PacketRecords::resolve({}, "fine.log")) << "no directory, no recording";
    // Two dots within a longer name are allowed; it is the name ".." as a whole that is refused.
    EXPECT_EQ(PacketRecords::resolve(records(), "x..y.log"), records() / "x..y.log");
}

TEST_F(PacketRecorderTest, AMessageTheProtocolCannotFrameIsNotRecorded)
{
    GameScope game{1405};
    at(0);
    // Made before the version changes below, since the room in front of the body is settled when
    // the message is made.
    const auto tooLittleRoom = messageOf("\x01");
    {
        const auto protocol = Protocol::create();
        protocol->enableXteaEncryption();
        protocol->enableChecksum();
        protocol->setRecorder(std::make_shared<PacketRecorder>("refused.log", records()));
        // Made under the newer form, sent under the older one, whose frame needs more room.
        GameScope::set(1100, "Test");
        EXPECT_THROW(protocol->send(tooLittleRoom, false), stdext::exception);
        EXPECT_EQ(tooLittleRoom->getBuffer(), "\x01") << "left as it was";
        // Made after the change, so it has room enough. It is recorded although nothing is
        // connected, and in plain form although encryption is on.
        protocol->send(messageOf("\x02"), false);
    }
    EXPECT_EQ(readFile(records() / "refused.log"), "> 0 02\n");
}
