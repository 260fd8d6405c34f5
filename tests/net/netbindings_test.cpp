/*
 * Drives the Lua bindings of the network classes with small scripts and checks both what the
 * scripts see and what goes over a loopback TCP connection. A test usually defines a global
 * `protocol` whose handlers store their results in Lua globals; the C++ side polls the shared I/O
 * context until such a global appears and then reads it with eval. Nothing is sent, received or
 * called back unless something polls, so each wait has to go through pollUntil, pollFor or
 * receivePolling. Where a peer takes part, it reads and writes raw bytes, with PacketFraming
 * standing in for the other end's protocol. Further tests need no connection and check that bad
 * sizes from scripts end as Lua errors.
 */
#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <string>

#include "foundation/crypt/crypt.h"
#include "framereader.h"
#include "support/loopbackpeer.h"
#include "lua/bindings/netbindings.h"
#include "lua/luainterface.h"
#include "net/connection.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/packetframing.h"
#include "netsupport.h"
#include "support/luaeval.h"
#include "support/testworld/worldrsakey.h"

using nettest::LogWatch;
using nettest::LoopbackPeer;
using nettest::pollUntil;

namespace {

// Used both for the fixture's GameScope and for the peer's framing calls; the two ends must agree
// on it, as the frame layout depends on the version.
constexpr uint16_t Version = 1100;

// Sets up the global Lua state anew for each test and takes it down afterwards, so globals left by
// one script do not reach the next test.
class NetBindings : public ::testing::Test
{
protected:
    NetBindings()
    {
        g_lua.init();
        registerNetLuaFunctions();
    }
    ~NetBindings() override
    {
        // Scripts keep their connection in the global `protocol`, so it is closed by that name
        // here. Dropping the reference and collecting garbage releases the Lua side's objects
        // while the state still exists.
        run("if protocol then protocol:disconnect() end protocol = nil collectgarbage()");
        // Lets handlers still waiting for the closed connection run before the Lua state they may
        // call into is gone.
        Connection::poll();
        g_lua.terminate();
    }

    void run(const std::string& code)
    {
        // The leading = makes Lua show the chunk name as it is, "test", in its error messages.
        g_lua.loadBuffer(code, "=test");
        g_lua.protectedCall(0, 0);
    }
    // What a script leaves, whether or not it failed: the tests check it.
    template<typename T>
    T eval(const std::string& code) { return evalLua<T>(code, luaeval::AnyOutcome); }
    // The error text of a script that must fail, or "no error".
    std::string failure(const std::string& code)
    {
        // The code is put on one line inside a function, so a Lua line comment at its end would
        // swallow the closing part. The text returned may carry more than the bare error, such as
        // a source position, so the tests search in it rather than compare it whole.
        return eval<std::string>("local ok, e = pcall(function() " + code + " end) return ok and 'no error' or e");
    }
    // An unset global is nil and reads as false. A string reads as true, which lets tests wait on
    // `received` or `echoed` as well as on plain flags.
    bool global(const char* name)
    {
        g_lua.getGlobal(name);
        return g_lua.popValue<bool>();
    }

    // Connects the script's `protocol` to a fresh peer and waits for its onConnect.
    void connectScriptProtocol(LoopbackPeer& peer)
    {
        run("protocol:connect('127.0.0.1', " + std::to_string(peer.port()) + ")");
        // Requires that the script's onConnect sets `connected`. The system completes a connection
        // to a listening socket by itself, so this can come true before the peer accepts. A failed
        // ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(pollUntil([&] { return global("connected"); }));
        ASSERT_TRUE(peer.accept());
    }

    // As a member it is constructed before the constructor's body runs, so the version is already
    // set when Lua is initialised, and it stays set until the destructor's body is done.
    nettest::GameScope game{Version};
};

// Writes leave during polls of the shared I/O context: poll while the peer reads.
std::string receivePolling(LoopbackPeer& peer, std::size_t count)
{
    std::string received;
    pollUntil([&] {
        // Asks only for what is still missing, so bytes past count stay in the socket. The short
        // wait returns control to the polling, without which the rest would never be written. If
        // the polling gives up, the result is shorter than count and the caller's comparison
        // fails.
        received += peer.receive(count - received.size(), std::chrono::milliseconds(5));
        return received.size() == count;
    });
    return received;
}

// The script's end of the encrypted session. onConnect sends a framed message (false means not
// raw) and starts reading. onRecv asks for the next message again, which keeps a read pending;
// that read is what later notices the peer closing and leads to onError. onError records
// isConnected() during the event, so that the state then can be told from the state after it.
constexpr const char* ScriptProtocol = R"(
protocol = Protocol.create()
protocol:setXteaKey(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210)
protocol:enableXteaEncryption()
protocol:enableChecksum()
function protocol.onConnect(self)
  connected = true
  local message = OutputMessage.create()
  message:addU8(0x0A)
  message:addString('hello')
  message:addU32(0xDEADBEEF)
  message:addU64(0x0010203040506070)
  self:send(message, false)
  self:recv()
end
function protocol.onRecv(self, message)
  opcode, text, number = message:getU8(), message:getString(), message:getU16()
  received = true
  self:recv()
end
function protocol.onError(self, text, value)
  errorText, errorValue, stillConnected = text, value, self:isConnected()
end
)";

// Mirrors the key and switches of ScriptProtocol. They must be changed together, or the two ends
// no longer understand each other's frames.
void setUpPeerFraming(PacketFraming& framing)
{
    framing.setXteaKey({0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210});
    framing.enableXteaEncryption();
    framing.enableChecksum();
}

} // namespace

TEST_F(NetBindings, AScriptSpeaksAnEncryptedChecksummedProtocolOverTcp)
{
    LoopbackPeer peer;
    run(ScriptProtocol);
    EXPECT_FALSE(eval<bool>("return protocol:isConnected() or protocol:isConnecting() or protocol:getConnection() ~= nil"));
    connectScriptProtocol(peer);
    EXPECT_TRUE(eval<bool>("return protocol:isConnected() and not protocol:isConnecting()"));
    // The address is held with its first octet in the lowest byte: 127 is 0x7F at the bottom and
    // the final 1 is 0x01 at the top.
    EXPECT_EQ(eval<uint32_t>("return protocol:getConnection():getIp()"), 0x0100007Fu);

    // A body of 20 bytes pads to 24; with size and checksum the frame has 30.
    PacketFraming framing;
    setUpPeerFraming(framing);
    InputMessage sent;
    // The body is 1 byte, then 2 + 5 for 'hello', then 4 and 8, which makes the 20. Reading must
    // be accepted before the fields below mean anything.
    ASSERT_EQ(nettest::readFrame(framing, sent, receivePolling(peer, 30), Version), nettest::FrameResult::Accepted);
    EXPECT_EQ(sent.getU8(), 0x0A);
    EXPECT_EQ(sent.getString(), "hello");
    EXPECT_EQ(sent.getU32(), 0xDEADBEEFu);
    EXPECT_EQ(sent.getU64(), 0x0010203040506070u);

    OutputMessage reply;
    reply.addU8(0x1F);
    reply.addString("world");
    reply.addU16(4242);
    // The same framing object that unpacked the script's message packs the answer, so one set of
    // keys serves both directions.
    framing.frame(reply, Version);
    const auto bytes = reply.frameBytes();
    peer.send(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(pollUntil([&] { return global("received"); }));
    EXPECT_EQ(eval<int>("return opcode"), 0x1F);
    EXPECT_EQ(eval<std::string>("return text"), "world");
    EXPECT_EQ(eval<int>("return number"), 4242);

    peer.closePeer();
    ASSERT_TRUE(pollUntil([&] { return eval<bool>("return errorText ~= nil"); }));
    // The script gets the text and number of asio's end-of-file error. Both are taken from asio
    // here, as they are not the same on each platform.
    const std::error_code eof = asio::error::make_error_code(asio::error::eof);
    EXPECT_EQ(eval<std::string>("return errorText"), eof.message());
    EXPECT_EQ(eval<int>("return errorValue"), eof.value());
    // Recorded inside onError, before the disconnect that follows the event.
    EXPECT_TRUE(eval<bool>("return stillConnected"));
    // The default error event disconnects after informing the script.
    EXPECT_FALSE(eval<bool>("return protocol:isConnected() or protocol:getConnection() ~= nil"));
}

TEST_F(NetBindings, ARecvAskedForAgainWhileOneIsPendingIsRefusedWithALoggedError)
{
    LoopbackPeer peer;
    run(R"(
protocol = Protocol.create()
function protocol.onConnect(self) connected = true self:recv() self:recv() end
function protocol.onRecv(self, message) received = (received or '') .. message:getString() .. ';' end
)");
    // Must exist before connecting: the second recv runs inside onConnect, so the error is logged
    // while connectScriptProtocol is still polling.
    LogWatch log;
    connectScriptProtocol(peer);
    EXPECT_EQ(log.count("Connection::read: a read is already pending"), 1);
    // Left without key or checksum because this script switches neither on.
    PacketFraming framing;
    OutputMessage message;
    message.addString("one");
    framing.frame(message, Version);
    const auto bytes = message.frameBytes();
    peer.send(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(pollUntil([&] { return global("received"); }));
    // Leaves time for a second delivery to show up. The handler appends, so a message delivered
    // twice would read "one;one;".
    nettest::pollFor(std::chrono::milliseconds(50));
    EXPECT_EQ(eval<std::string>("return received"), "one;");
}

TEST_F(NetBindings, ARawSendPutsExactlyTheBufferOnTheWire)
{
    LoopbackPeer peer;
    run("protocol = Protocol.create()\n"
        "protocol:enableChecksum()\n"
        "function protocol.onConnect(self)\n"
        "  connected = true\n"
        "  local message = OutputMessage.create()\n"
        "  message:addBytes('World\\n')\n"
        "  message:addPaddingBytes(0, 0x33)\n"
        "  message:addPaddingBytes(2, 0x33)\n"
        "  sentBytes = message:getBuffer()\n"
        "  self:send(message, true)\n"
        "end\n");
    connectScriptProtocol(peer);
    EXPECT_EQ(eval<std::string>("return sentBytes"), "World\n33");
    // The checksum is switched on, yet a raw send adds neither size nor checksum. The 8 bytes are
    // the six of "World" with its newline and two padding bytes 0x33, the character 3; the padding
    // call with count 0 adds none.
    EXPECT_EQ(receivePolling(peer, 8), "World\n33");
}

TEST_F(NetBindings, AScriptReadingPastTheMessageEndGetsALuaError)
{
    LoopbackPeer peer;
    // The handler does not guard its reads: the error ends the handler, not the program.
    run("protocol = Protocol.create()\n"
        "function protocol.onConnect(self) connected = true self:recv() end\n"
        "function protocol.onRecv(self, message)\n"
        "  first = message:getU16()\n"
        "  left = message:getUnreadSize()\n"
        "  message:getU32()\n"
        "  reachedTheEnd = true\n"
        "end\n");
    connectScriptProtocol(peer);
    LogWatch log;
    // A frame written by hand: the size 4, low byte first, then four body bytes. With no
    // encryption or checksum switched on, nothing stands between them.
    peer.send(std::string("\x04\x00\x01\x02\x03\x04", 6));
    // `left` is set just before the failing read in the same handler call, so once the poll sees
    // it, the handler has already ended with its error.
    ASSERT_TRUE(pollUntil([&] { return eval<bool>("return left ~= nil"); }));
    EXPECT_EQ(eval<int>("return first"), 0x0201);
    EXPECT_EQ(eval<int>("return left"), 2);
    EXPECT_FALSE(global("reachedTheEnd"));
    EXPECT_GE(log.count("InputMessage eof reached"), 1);
    // An error in a handler does not close the connection.
    EXPECT_TRUE(eval<bool>("return protocol:isConnected()"));
}

TEST_F(NetBindings, InputMessageReadsAreCheckedAndLeaveThePositionOnFailure)
{
    run("message = InputMessage.create() message:setBuffer('\\1\\2\\3\\5\\0abcde')");
    EXPECT_EQ(eval<int>("return message:getMessageSize()"), 10);
    EXPECT_EQ(eval<std::string>("return message:getBuffer()"), std::string("\x01\x02\x03\x05\x00", 5) + "abcde");
    // The peek supplies the value; the read is multiplied by 0 and only moves the position. The
    // read size of 2 on the next line shows that the peek did not move it as well.
    EXPECT_EQ(eval<int>("return message:peekU16() + message:getU16() * 0"), 0x0201);
    EXPECT_EQ(eval<int>("return message:getReadSize()"), 2);
    EXPECT_EQ(eval<int>("return message:getU8()"), 3);
    EXPECT_EQ(eval<std::string>("return message:getString()"), "abcde");
    EXPECT_TRUE(eval<bool>("return message:eof()"));

    struct Case
    {
        const char* script;
        const char* error;
    };
    // The first two rows count on the message having been read to its end above, so they must stay
    // first. The others set their own buffer. In the getString row the length field claims 9 bytes
    // and 2 follow.
    const Case cases[] = {
        {"message:getU8()", "InputMessage eof reached"},
        {"message:peekU64()", "InputMessage eof reached"},
        {"message:setBuffer('ab') message:getU32()", "InputMessage eof reached"},
        {"message:setBuffer('\\9\\0ab') message:getString()", "InputMessage eof reached"},
        {"message:setBuffer('ab') message:skipBytes(65535)", "InputMessage eof reached"},
        {"message:setBuffer('abcd') message:skipBytes(100)", "InputMessage eof reached"},
        {"message:setBuffer('abcd') message:skipBytes(65537)", "InputMessage eof reached"},
        {"message:setBuffer('abcd') message:skipBytes(-1)", "InputMessage eof reached"},
        {"message:setBuffer('ab') message:decryptRsa(-1)", "InputMessage eof reached"},
        {"message:setBuffer('ab') message:decryptRsa(100000)", "InputMessage eof reached"},
        {"message:setBuffer(string.rep('x', 65536))", "InputMessage max buffer size reached"},
        // The header space comes first: one byte past what fits behind it is refused.
        {"message:setBuffer(string.rep('x', 65529))", "InputMessage max buffer size reached"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_NE(failure(c.script).find(c.error), std::string::npos);
    }
    EXPECT_EQ(eval<int>("message:setBuffer(string.rep('x', 65528)) return message:getMessageSize()"), 65528);
    // A refused buffer leaves the message empty instead of keeping the 65528 bytes set on the line
    // before.
    EXPECT_EQ(eval<int>("pcall(message.setBuffer, message, string.rep('x', 65529)) return message:getMessageSize()"), 0);
    // The failed four-byte read left the two bytes to read.
    run("message:setBuffer('ab') pcall(message.getU32, message)");
    EXPECT_EQ(eval<int>("return message:getUnreadSize()"), 2);
    // 'a' is 0x61 and 'b' is 0x62; with the low byte first they read as 0x6261.
    EXPECT_EQ(eval<int>("return message:getU16()"), 0x6261);
    // A skip past the end fails by itself and leaves the message as it was; one to the end does not.
    EXPECT_EQ(eval<int>("message:setBuffer('ab') pcall(message.skipBytes, message, 5) return message:getUnreadSize()"), 2);
    EXPECT_EQ(eval<int>("message:setBuffer('ab') message:skipBytes(2) return message:getUnreadSize()"), 0);
}

TEST_F(NetBindings, OutputMessageSizesAndPositionsFromScriptsCannotPassTheBuffer)
{
    run("message = OutputMessage.create()");
    struct Case
    {
        const char* script;
        const char* error;
    };
    // Write positions count from the start of the buffer, header room included. A two-byte write
    // at 65535 would end at 65537, and 'abcdef' with its length at 65530 would end at 65538, both
    // past 65536. Each row begins with reset, so the position or size forced by one row does not
    // carry over to the next.
    const Case cases[] = {
        {"message:reset() message:setWritePos(65535) message:addU16(1)", "OutputMessage max buffer size reached"},
        {"message:reset() message:setWritePos(65530) message:addBytes('12345678')", "OutputMessage max buffer size reached"},
        {"message:reset() message:setWritePos(65000) message:addPaddingBytes(1000, 7)", "OutputMessage max buffer size reached"},
        {"message:reset() message:setWritePos(65530) message:addString('abcdef')", "OutputMessage max buffer size reached"},
        {"message:reset() message:addString(string.rep('x', 65537))", "string length > 65536"},
        {"message:reset() message:setBuffer(string.rep('x', 65536))", "OutputMessage max buffer size reached"},
        {"message:reset() message:setMessageSize(65535) message:addU8(1)", "OutputMessage max buffer size reached"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_NE(failure(c.script).find(c.error), std::string::npos);
    }
    // Shorter than the key, or a key block reaching in front of the buffer.
    const testworld::WorldRsaKey key;
    // The key is set first, so that the refusals below are about the bytes in the message. The
    // first script has one byte, less than a key block; the second has 200 bytes, but with the
    // write position at 0 a block ending there would have to start before the buffer.
    ASSERT_TRUE(g_crypt.rsaSetPublicKey(key.modulus(), key.exponent()));
    for(const char* script : {"message:reset() message:addU8(1) message:encryptRsa()",
                              "message:reset() message:addBytes(string.rep('x', 200)) message:setWritePos(0) message:encryptRsa()"}) {
        SCOPED_TRACE(script);
        EXPECT_NE(failure(script).find("insufficient bytes in buffer to encrypt"), std::string::npos);
    }

    // Bodies are bytes: zero bytes in a script's string are kept.
    EXPECT_EQ(eval<std::string>("message:setBuffer('\\0\\1') message:addBytes('a\\0b') message:addString('c\\0d') return message:getBuffer()"),
              std::string("\0\1a\0b\3\0c\0d", 10));
    // A nil object is skipped, not a crash.
    EXPECT_EQ(failure("OutputMessage.addBytes(nil, 'x') InputMessage.setBuffer(nil, 'x')"), "no error");

    // The last byte of the buffer can be written; the buffer read back stops at its end.
    EXPECT_EQ(eval<int>("message:reset() message:setWritePos(65535) message:addU8(9) return message:getWritePos()"), 65536);
    // The size asked for is 65535, but only 65528 bytes lie behind the room of 8, and the string
    // is cut to those.
    EXPECT_EQ(eval<int>("message:reset() message:setMessageSize(65535) return #message:getBuffer()"), 65536 - 8);
    // The size alone decides what is read back: at 0, the two bytes written before are no longer
    // part of the body.
    EXPECT_EQ(eval<int>("message:reset() message:addU16(1) message:setMessageSize(0) return #message:getBuffer()"), 0);
}

TEST_F(NetBindings, SendingAMessageWhoseSizePassesTheBufferIsALuaError)
{
    LoopbackPeer peer;
    run("protocol = Protocol.create()\n"
        "function protocol.onConnect(self) connected = true end\n");
    connectScriptProtocol(peer);
    // Both ways of sending have to refuse the size, the raw one that skips the framing and the
    // framed one.
    for(const char* raw : {"true", "false"}) {
        SCOPED_TRACE(raw);
        EXPECT_NE(failure(std::string("local m = OutputMessage.create() m:setMessageSize(65535) protocol:send(m, ") + raw + ")"), "no error");
    }
    // Nothing was written, and the session still works.
    run("local m = OutputMessage.create() m:addBytes('ok') protocol:send(m, true)");
    // The first two bytes the peer gets are "ok"; had either refused send written something, it
    // would have arrived ahead of them.
    EXPECT_EQ(receivePolling(peer, 2), "ok");
}

TEST_F(NetBindings, XteaKeysAndSwitchesReachTheProtocol)
{
    run("protocol = Protocol.create() protocol:setXteaKey(1, 2, 3, 0xFFFFFFFF)");
    // A key word with its top bit set must come back unsigned, as 4294967295 and not as -1.
    EXPECT_EQ(eval<std::string>("return table.concat(protocol:getXteaKey(), ',')"), "1,2,3,4294967295");
    EXPECT_TRUE(eval<bool>("protocol:generateXteaKey() local a = table.concat(protocol:getXteaKey(), ',')\n"
                           "protocol:generateXteaKey() return #protocol:getXteaKey() == 4 and a ~= table.concat(protocol:getXteaKey(), ',')"));

    // Sequence numbers in place of the checksum: the frame carries packet number 0.
    LoopbackPeer peer;
    run("protocol:enabledSequencedPackets()\n"
        "function protocol.onConnect(self) connected = true local m = OutputMessage.create() m:addBytes('hi') self:send(m) end\n");
    connectScriptProtocol(peer);
    // The size field is 6, counting the four bytes of the packet number and the two of the body
    // but not itself. A key is set, but encryption was never switched on, so 'hi' is readable.
    EXPECT_EQ(receivePolling(peer, 8), std::string("\x06\x00\x00\x00\x00\x00hi", 8));
}

// Both ends are scripts: a server's accepted connection carries a protocol of its own, which
// echoes what the connecting protocol sends, framed with XTEA and the checksum both ways.
TEST_F(NetBindings, AScriptServerEchoesAScriptProtocolOverLoopback)
{
    // Port 0 lets the system choose a free port, which the client side asks for with getPort. The
    // server calls acceptNext before the client connects. secure() gives both protocols the same
    // key and switches. `echo` is a global, so the accepted side's protocol stays referenced after
    // onAccept returns.
    run(R"(
        function secure(p)
          p:setXteaKey(0x0BADF00D, 0x12345678, 0x9ABCDEF0, 0x0FEDCBA9)
          p:enableXteaEncryption()
          p:enableChecksum()
        end
        server = Server.create(0)
        function server.onAccept(self, connection, text, value)
          echo = Protocol.create()
          secure(echo)
          echo:setConnection(connection)
          function echo.onRecv(self, message)
            local reply = OutputMessage.create()
            reply:addString(message:getString() .. ' back')
            reply:addU32(message:getU32() + 1)
            self:send(reply)
          end
          echo:recv()
        end
        server:acceptNext()

        protocol = Protocol.create()
        secure(protocol)
        function protocol.onConnect(self)
          local message = OutputMessage.create()
          message:addString('ping')
          message:addU32(41)
          self:send(message)
          self:recv()
        end
        function protocol.onRecv(self, message) echoed = message:getString() .. ' ' .. message:getU32() end
        protocol:connect('127.0.0.1', server:getPort())
    )");
    // Both ends live in this process and advance in the same polling: accept, ping, echo and
    // answer. 'ping' and 41 go out, the echo appends ' back' and adds 1, and the client joins them
    // to "ping back 42".
    ASSERT_TRUE(pollUntil([&] { return global("echoed"); }));
    EXPECT_EQ(eval<std::string>("return echoed"), "ping back 42");
    // The fixture's destructor disconnects only `protocol`, so the accepted side and the server
    // are closed here.
    run("echo:disconnect() echo = nil server:close() server = nil");
}
