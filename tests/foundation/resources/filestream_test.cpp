#include <gtest/gtest.h>

#include <functional>

#include <physfs.h>

#include "foundation/text/exception.h"
#include "foundation/resources/filestream.h"
#include "support/tempdir.h"

namespace {

using Bytes = std::string;

// A virtual file system over one temporary directory that is both mounted and the write directory.
class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PHYSFS_init(nullptr));
        ASSERT_TRUE(PHYSFS_setWriteDir(dir.str().c_str()));
        ASSERT_TRUE(PHYSFS_mount(dir.str().c_str(), nullptr, 1));
    }
    void TearDown() override { PHYSFS_deinit(); }

    FileStreamPtr openRead(const std::string& name, bool cached)
    {
        PHYSFS_File* file = PHYSFS_openRead(name.c_str());
        EXPECT_NE(file, nullptr) << name;
        auto stream = std::make_shared<FileStream>(name, file, false);
        if(cached)
            stream->cache();
        return stream;
    }
    FileStreamPtr openWrite(const std::string& name, bool cached)
    {
        PHYSFS_File* file = PHYSFS_openWrite(name.c_str());
        EXPECT_NE(file, nullptr) << name;
        auto stream = std::make_shared<FileStream>(name, file, true);
        if(cached)
            stream->cache();
        return stream;
    }

    TempDir dir;
};

struct ByteCase
{
    const char* label;
    std::function<void(FileStream&)> write;
    Bytes bytes;
    std::function<void(FileStream&)> readBack;
};

const std::vector<ByteCase>& byteCases()
{
    static const std::vector<ByteCase> cases = {
        {"addU8", [](FileStream& s) { s.addU8(0xab); }, Bytes("\xab"),
         [](FileStream& s) { EXPECT_EQ(s.getU8(), 0xab); }},
        {"addU16", [](FileStream& s) { s.addU16(0x1234); }, Bytes("\x34\x12"),
         [](FileStream& s) { EXPECT_EQ(s.getU16(), 0x1234); }},
        {"addU32", [](FileStream& s) { s.addU32(0x12345678); }, Bytes("\x78\x56\x34\x12"),
         [](FileStream& s) { EXPECT_EQ(s.getU32(), 0x12345678u); }},
        {"get32 positive", [](FileStream& s) { s.addU32(32768); }, Bytes("\x00\x80\x00\x00", 4),
         [](FileStream& s) { EXPECT_EQ(s.get32(), 32768); }},
        {"get32 negative", [](FileStream& s) { s.addU32(0xffffffff); }, Bytes("\xff\xff\xff\xff"),
         [](FileStream& s) { EXPECT_EQ(s.get32(), -1); }},
        {"addString", [](FileStream& s) { s.addString("abc"); }, Bytes("\x03\x00" "abc", 5),
         [](FileStream& s) { EXPECT_EQ(s.getString(), "abc"); }},
        {"empty string", [](FileStream& s) { s.addString(""); }, Bytes("\x00\x00", 2),
         [](FileStream& s) {
             EXPECT_EQ(s.getString(), "");
             EXPECT_EQ(s.tell(), 2u);
         }},
        {"write", [](FileStream& s) { s.write("xyz", 3); }, Bytes("xyz"),
         [](FileStream& s) {
             char buffer[3];
             EXPECT_EQ(s.read(buffer, 3), 1u);
             EXPECT_EQ(Bytes(buffer, 3), "xyz");
         }},
    };
    return cases;
}

} // namespace

TEST_F(FileStreamTest, TypedValuesAreLittleEndianInBothModes)
{
    for(const bool cachedWrite : {false, true}) {
        for(const bool cachedRead : {false, true}) {
            for(const ByteCase& c : byteCases()) {
                SCOPED_TRACE(std::string(c.label) + (cachedWrite ? " cached write" : " direct write") +
                             (cachedRead ? ", cached read" : ", direct read"));
                auto out = openWrite("case.bin", cachedWrite);
                c.write(*out);
                out->flush();
                out->close();
                EXPECT_EQ(dir.read("case.bin"), c.bytes);

                auto in = openRead("case.bin", cachedRead);
                c.readBack(*in);
                EXPECT_EQ(in->tell(), in->size());
            }
        }
    }
}

TEST_F(FileStreamTest, StringLengthLimit)
{
    for(const bool cached : {false, true}) {
        const std::string longest(FileStream::MaxStringLength, 'q');
        auto out = openWrite("strings.bin", false);
        out->addString(longest);
        out->addString(longest + "q");
        out->close();

        auto in = openRead("strings.bin", cached);
        EXPECT_EQ(in->getString(), longest);
        try {
            in->getString();
            FAIL() << "a string of 8192 bytes must be refused";
        } catch(const stdext::exception& e) {
            EXPECT_STREQ(e.what(), "in file 'strings.bin': [FileStream::getString] - Read failed because string is too big");
        }
    }
}

TEST_F(FileStreamTest, TruncatedDataRaisesAndKeepsThePosition)
{
    dir.write("short.bin", Bytes("\x01\x02\x03", 3));
    auto cached = openRead("short.bin", true);
    EXPECT_THROW(cached->getU32(), stdext::exception);
    EXPECT_EQ(cached->tell(), 0u);
    EXPECT_EQ(cached->getU8(), 1);

    auto direct = openRead("short.bin", false);
    EXPECT_THROW(direct->getU32(), stdext::exception);

    dir.write("shortstring.bin", Bytes("\x05\x00" "ab", 4));
    auto body = openRead("shortstring.bin", true);
    try {
        body->getString();
        FAIL() << "a string body past the end must be refused";
    } catch(const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "in file 'shortstring.bin': [FileStream::getString] - Read failed");
    }
    auto directBody = openRead("shortstring.bin", false);
    EXPECT_THROW(directBody->getString(), stdext::exception);
}

TEST_F(FileStreamTest, SeekAndSkipLimits)
{
    dir.write("ten.bin", Bytes(10, 'x'));
    auto in = openRead("ten.bin", true);
    in->seek(10);
    EXPECT_EQ(in->tell(), 10u);
    try {
        in->seek(11);
        FAIL() << "seeking past the end must be refused";
    } catch(const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "in file 'ten.bin': seek failed");
    }
    EXPECT_EQ(in->tell(), 10u);
    in->seek(4);
    in->skip(6);
    EXPECT_EQ(in->tell(), 10u);
    EXPECT_THROW(in->skip(1), stdext::exception);
    EXPECT_THROW(in->skip(0xffffffffu), stdext::exception);
}

TEST_F(FileStreamTest, ADirectStreamTellsWhereItsHandleIs)
{
    dir.write("ten.bin", Bytes("0123456789"));
    auto in = openRead("ten.bin", false);
    EXPECT_EQ(in->getU8(), '0');
    EXPECT_EQ(in->tell(), 1u);
    char buffer[16];
    EXPECT_EQ(in->read(buffer, 4, 4), 2u);
    EXPECT_EQ(in->tell(), 10u) << "the handle moves by the bytes read, a part of an element among them";
    in->seek(3);
    EXPECT_EQ(in->getU32(), 0x36353433u);
    EXPECT_EQ(in->tell(), 7u);
    EXPECT_THROW(in->getU32(), stdext::exception);
    EXPECT_EQ(in->tell(), 10u) << "a short read still took the bytes that were there";
    in->skip(0);
    in->seek(8);
    EXPECT_EQ(in->getU16(), 0x3938u);
    in->cache();
    EXPECT_EQ(in->tell(), 10u);

    auto out = openWrite("out.bin", false);
    out->addU32(1);
    out->addString("ab");
    EXPECT_EQ(out->tell(), 8u);
    out->seek(2);
    out->addU8(7);
    EXPECT_EQ(out->tell(), 3u);
}

TEST_F(FileStreamTest, ReadCountsElementsInBothModes)
{
    dir.write("elements.bin", Bytes(10, 'e'));
    for(const bool cached : {false, true}) {
        auto in = openRead("elements.bin", cached);
        char buffer[16];
        EXPECT_EQ(in->read(buffer, 4, 4), 2u) << cached; // two whole 4-byte elements of 10 bytes
        EXPECT_EQ(in->read(buffer, 4, 4), 0u) << cached;
    }
}

TEST_F(FileStreamTest, CacheKeepsTheCurrentPosition)
{
    dir.write("pos.bin", Bytes("\x01\x02\x03\x04", 4));
    auto in = openRead("pos.bin", false);
    EXPECT_EQ(in->getU8(), 1);
    in->cache();
    EXPECT_TRUE(in->isCaching());
    EXPECT_EQ(in->tell(), 1u);
    EXPECT_EQ(in->getU8(), 2);
    EXPECT_EQ(in->size(), 4u);
    in->close();
    EXPECT_EQ(in->size(), 0u);
    EXPECT_EQ(in->tell(), 0u);
}

TEST_F(FileStreamTest, OverwritingAfterSeekBackKeepsTheLength)
{
    auto out = openWrite("over.bin", true);
    out->addU8(1);
    out->addU16(0x0203);
    out->addU32(0x04050607);
    out->addString("ab");
    const uint32_t length = out->tell();
    out->seek(1);
    out->addU8(0xee);
    out->flush();
    out->close();
    EXPECT_EQ(dir.read("over.bin"), Bytes("\x01\xee\x02\x07\x06\x05\x04\x02\x00" "ab", 11));
    EXPECT_EQ(length, 11u);
}

TEST_F(FileStreamTest, FlushOfAReadStreamIsRefused)
{
    dir.write("x", "data");
    auto in = openRead("x", false);
    try {
        in->flush();
        FAIL() << "a read stream cannot be flushed";
    } catch(const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "in file 'x': filestream is not writeable");
    }
}

TEST_F(FileStreamTest, DirectErrorsCarryTheFileSystemText)
{
    auto out = openWrite("w.bin", false);
    try {
        out->getU8();
        FAIL() << "reading a write-only handle must fail";
    } catch(const stdext::exception& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("in file 'w.bin': read failed: ")) << e.what();
    }
}

TEST_F(FileStreamTest, StreamOutlivingTheFileSystemIsHarmless)
{
    dir.write("late.bin", "x");
    auto in = openRead("late.bin", false);
    PHYSFS_deinit();
    in.reset();
    ASSERT_TRUE(PHYSFS_init(nullptr)); // for TearDown
}
