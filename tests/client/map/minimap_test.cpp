/*
 * Drives the global g_minimap through its default answers, its block textures, its ZRMM files and
 * its import of pictures. The fixture points the resource write directory at a temporary
 * directory, so what saveZrmm writes can be read raw with readFile, and what a test writes there
 * can be loaded back. The static helpers compose a ZRMM stream by hand in file order: header, one
 * record per block, end. Tests damage such a stream at one point or compare it with what the
 * minimap itself wrote. Blocks span 64 by 64 tiles on one floor.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <zlib.h>

#include "client/things/support/bytewriter.h"
#include "graphics/image/image.h"
#include "mapfixture.h"
#include "support/luaeval.h"

using namespace maptest;
using assetgen::ByteWriter;

namespace {

class MinimapTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to save
        // files without this directory.
        ASSERT_TRUE(g_resources.setWriteDir(dir.path().string()));
    }

    static std::string compressed(const std::string& bytes, int level = 3)
    {
        // compressBound is the worst case for this input. length goes into compress2 as the
        // capacity and comes out as the bytes used, so the resize cuts off the unused zero tail.
        std::string out(compressBound(uLong(bytes.size())), '\0');
        uLongf length = out.size();
        compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), level);
        out.resize(length);
        return out;
    }
    // 4096 tiles, every one (flags, colour, speed).
    static std::string blockBytes(uint8_t flags, uint8_t color, uint8_t speed)
    {
        std::string bytes;
        // Three bytes a tile give 4096 * 3 = 12288 bytes, the exact size a record has to inflate
        // to.
        for(int i = 0; i < MinimapBlock::TileCount; ++i)
            bytes += std::string{char(flags), char(color), char(speed)};
        return bytes;
    }
    static ByteWriter header(uint16_t version = 1)
    {
        ByteWriter w;
        // The second field is the offset where the records begin: 4 + 2 + 2 + 4 bytes, then a
        // 2-byte length and 8 characters, make 22. A change to the text must change that number
        // too.
        w.raw("ZRMM").u16(22).u16(version).u32(0).str("ZRMM 1.0");
        return w;
    }
    static void record(ByteWriter& w, uint16_t x, uint16_t y, uint8_t z, const std::string& data)
    {
        // Seven bytes of position and length come before the compressed data. The length has 16
        // bits, so data must stay below 65536 bytes.
        w.u16(x).u16(y).u8(z).u16(uint16_t(data.size())).raw(data);
    }
    // The end record is a bare position of five 0xFF bytes, with no length or data after it.
    static void end(ByteWriter& w) { w.u16(0xFFFF).u16(0xFFFF).u8(0xFF); }

    std::string readFile(const std::string& name) const
    {
        std::ifstream in(dir.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(MinimapTest, FreshBlocksAndMissingTiles)
{
    const Position pos(1000, 2000, 7);
    EXPECT_FALSE(g_minimap.hasBlock(pos));
    EXPECT_EQ(g_minimap.getTile(pos), (MinimapTile{0, 255, 10}));
    // Still null after the getTile above: reading a missing tile gives the default and creates no
    // block. getBlock below does create one.
    EXPECT_EQ(g_minimap.getTileInfo(pos).block, nullptr);
    MinimapBlock& block = g_minimap.getBlock(pos);
    EXPECT_TRUE(g_minimap.hasBlock(pos));
    EXPECT_TRUE(block.mustUpdate());
    EXPECT_FALSE(block.wasSeen());
    block.updatePicture();
    EXPECT_EQ(block.getTexture(), nullptr) << "no colour, no texture";

    // A null tile is stored as well, with flags 6 and the default colour and speed, and it marks
    // the block as seen.
    g_minimap.updateTile(pos, nullptr);
    EXPECT_EQ(g_minimap.getTileInfo(pos).tile, (MinimapTile{6, 255, 10}));
    EXPECT_TRUE(block.wasSeen());
    EXPECT_EQ(g_minimap.getTile(Position(1000, 2000, 16)), (MinimapTile{0, 255, 10})) << "past the last floor";
}

TEST_F(MinimapTest, BlockPictures)
{
    MinimapBlock& block = g_minimap.getBlock(Position(0, 0, 7));
    const struct
    {
        uint8_t color;
        // The values fit a cube of six steps of 0x33 per channel, index = 36 * red + 6 * green +
        // blue: 40 = 36 + 4 gives red 0x33 and blue 0xCC. Index 0 and those from 216 to 254 tested
        // here are transparent, while 255 is opaque black.
        uint32_t rgba; // red in the lowest byte
    } cases[] = {{255, 0xFF000000}, {215, 0xFFFFFFFF}, {40, 0xFFCC0033}, {1, 0xFF330000}, {0, 0}, {216, 0}, {254, 0}};
    for(int i = 0; i < int(std::size(cases)); ++i)
        block.getTile(i, 0).color = cases[i].color;
    block.updatePicture();
    EXPECT_NE(block.getTexture(), nullptr);
    EXPECT_FALSE(block.mustUpdate());
    for(int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(int(cases[i].color));
        const uint8_t* p = block.getImage()->getPixel(i, 0);
        // The bytes are put together by shifts, so the comparison does not depend on the machine's
        // byte order. The last one is widened first because a shift by 24 could reach an int's
        // sign bit.
        EXPECT_EQ(uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24), cases[i].rgba);
    }
}

TEST_F(MinimapTest, WrittenFilesReadBackEqual)
{
    // 70000 % 65535 is 4465. The two seen tiles lie on different floors, so the file has to carry
    // the floor of each block.
    const Position seenA(100, 100, 7), seenB(70000 % 65535, 64, 0), imageOnly(5000, 5000, 7);
    g_minimap.updateTile(seenA, groundTile(seenA));
    g_minimap.updateTile(seenB, nullptr);
    g_minimap.getBlock(imageOnly).getTile(5000, 5000).color = 40; // never seen: not written
    // A copy, since clean() below drops the block these bytes belong to.
    const std::vector<uint8_t> before(g_minimap.getBlock(seenA).data(), g_minimap.getBlock(seenA).data() + MinimapBlock::ByteCount);

    g_minimap.saveZrmm("/map.zrmm");
    const std::string file = readFile("map.zrmm");
    EXPECT_EQ(file.substr(0, 4), "ZRMM");
    // The literal needs its explicit length of 10, as the length prefix 08 00 contains a zero byte
    // that would end it early.
    EXPECT_EQ(file.substr(12, 10), std::string("\x08\x00ZRMM 1.0", 10));
    EXPECT_EQ(file.substr(file.size() - 5), std::string("\xFF\xFF\xFF\xFF\xFF", 5));

    g_minimap.clean();
    EXPECT_TRUE(g_minimap.loadZrmm("/map.zrmm"));
    // Counted before getBlock is called again, because getBlock would create a missing block and
    // hide a failed load.
    EXPECT_EQ(g_minimap.blockCount(7) + g_minimap.blockCount(0), 2u);
    EXPECT_FALSE(g_minimap.hasBlock(imageOnly));
    const MinimapBlock& read = g_minimap.getBlock(seenA);
    EXPECT_TRUE(read.wasSeen());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), read.data()));
    EXPECT_EQ(g_minimap.getTile(seenA), (MinimapTile{MinimapFlagSeen, 30, 15}));
    EXPECT_EQ(g_minimap.getTile(seenB), (MinimapTile{6, 255, 10}));

    EXPECT_EQ(evalLua<bool>("g_minimap.clean() g_minimap.saveZrmm('/empty.zrmm') return g_minimap.loadZrmm('/empty.zrmm')"), true);
    // An empty minimap still writes the 22-byte header and the 5-byte end record, and that file
    // loads successfully.
    EXPECT_EQ(readFile("empty.zrmm").size(), 22u + 5u);
}

TEST_F(MinimapTest, DamagedFilesAreRefused)
{
    const std::string good = compressed(blockBytes(1, 86, 10));
    // The undamaged block at (64, 64, 7) comes first, which shows whether blocks read before the
    // damage survive. No end record is added, so second has to bring its own.
    const auto withBlocks = [&](const std::string& second) {
        ByteWriter w = header();
        record(w, 64, 64, 7, good);
        w.raw(second);
        return w.bytes;
    };
    const auto oneRecord = [&](uint16_t x, uint16_t y, uint8_t z, const std::string& data) {
        ByteWriter w;
        record(w, x, y, z, data);
        end(w);
        return w.bytes;
    };
    // All 12400 bytes are present, so the refusal comes from the stated length and not from the
    // file ending early.
    std::string tooLong = ByteWriter{}.u16(128).u16(64).u8(7).u16(12400).bytes + std::string(12400, 'x');
    const struct
    {
        const char* name;
        std::string bytes;
        const char* error; // the text after "Failed to load ZRMM minimap: "
        bool keepsFirstBlock;
    } cases[] = {
        {"bad signature", "ZRMX" + header().bytes.substr(4), "invalid ZRMM file", false},
        {"version 2", header(2).bytes, "ZRMM version not supported", false},
        {"cut in the header", header().bytes.substr(0, 9), "read failed", false},
        {"data start past the end", ByteWriter{}.raw("ZRMM").u16(900).u16(1).u32(0).str("ZRMM 1.0").bytes, "seek failed", false},
        {"no end record", withBlocks(""), "read failed", true},
        {"floor past the last", withBlocks(oneRecord(0, 0, 16, good)), "beyond the last floor", true},
        {"length past the bound", withBlocks(tooLong), "too large", true},
        {"cut in a block", withBlocks(ByteWriter{}.u16(128).u16(64).u8(7).u16(500).raw("abc").bytes), "cut short", true},
        {"not zlib", withBlocks(oneRecord(128, 64, 7, std::string(100, 'x'))), "does not inflate", true},
        {"too few tiles", withBlocks(oneRecord(128, 64, 7, compressed(std::string(12287, '\1')))), "does not inflate", true},
        {"too many tiles", withBlocks(oneRecord(128, 64, 7, compressed(std::string(12289, '\1')))), "does not inflate", true},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the first block kept by one case would still be there in the next.
        g_minimap.clean();
        write("bad.zrmm", c.bytes);
        const std::size_t before = errors().size();
        EXPECT_FALSE(g_minimap.loadZrmm("/bad.zrmm"));
        const auto after = errors();
        // A refused load logs exactly one error. The text is then checked in two parts, the common
        // prefix at position 0 and the cause anywhere after it.
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.back().rfind("Failed to load ZRMM minimap: ", 0), 0u) << after.back();
        EXPECT_NE(after.back().find(c.error), std::string::npos) << after.back();
        EXPECT_EQ(g_minimap.hasBlock(Position(64, 64, 7)), c.keepsFirstBlock);
        EXPECT_FALSE(g_minimap.hasBlock(Position(128, 64, 7))) << "a damaged record leaves no block";
    }
    EXPECT_FALSE(g_minimap.loadZrmm("/missing.zrmm"));
}

TEST_F(MinimapTest, TheEndRecordEndsTheList)
{
    ByteWriter w = header();
    record(w, 64, 64, 7, compressed(blockBytes(1, 86, 10)));
    end(w);
    // A complete, valid record behind the end record: it would load if the reader went on to the
    // end of the file.
    record(w, 128, 64, 7, compressed(blockBytes(1, 86, 10)));
    write("map.zrmm", w.bytes);
    EXPECT_TRUE(g_minimap.loadZrmm("/map.zrmm"));
    EXPECT_TRUE(g_minimap.hasBlock(Position(64, 64, 7)));
    EXPECT_FALSE(g_minimap.hasBlock(Position(128, 64, 7)));
    // (70, 70) lies in the block that starts at (64, 64), and each of its tiles carries the same
    // values.
    EXPECT_EQ(g_minimap.getTile(Position(70, 70, 7)), (MinimapTile{1, 86, 10}));
}

TEST_F(MinimapTest, ImagesColourUnseenTiles)
{
    // Row 0: red, water, transparent red, black; row 1: white.
    const auto image = std::make_shared<Image>(Size(4, 2));
    const uint8_t pixels[8][4] = {{255, 0, 0, 255}, {0x33, 0, 0xcc, 255}, {255, 0, 0, 0}, {0, 0, 0, 255},
                                  {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    std::memcpy(image->getPixelData(), pixels, sizeof(pixels));
    write("picture.png", image->encodePNG());

    // Seen before the picture arrives, so the white pixel that falls on (11, 21) must not replace
    // its colour 30 with 215.
    groundTile(Position(11, 21, 7));
    EXPECT_TRUE(g_minimap.loadImage("/picture.png", Position(10, 20, 7), 0));
    const struct
    {
        Position pos;
        MinimapTile want;
    } cases[] = {
        {{10, 20, 7}, {0, 180, 10}}, // red
        {{11, 20, 7}, {0, 255, 10}}, // water keeps the default
        {{12, 20, 7}, {0, 255, 10}}, // transparent
        {{13, 20, 7}, {0, 0, 10}},   // black
        {{10, 21, 7}, {0, 215, 10}},
        {{11, 21, 7}, {MinimapFlagSeen, 30, 15}}, // seen
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.pos.x * 100 + c.pos.y);
        EXPECT_EQ(g_minimap.getTile(c.pos), c.want);
    }

    // Pixels past the map's edge are skipped instead of landing in the next row's blocks.
    EXPECT_TRUE(g_minimap.loadImage("/picture.png", Position(65533, 0, 7), 1.0f));
    EXPECT_EQ(g_minimap.getTile(Position(65534, 0, 7)).color, 255);
    EXPECT_FALSE(g_minimap.hasBlock(Position(0, 64, 7)));
    EXPECT_EQ(g_minimap.getTile(Position(0, 0, 7)).color, 255);

    EXPECT_FALSE(g_minimap.loadImage("/none.png", Position(0, 0, 7), 1.0f));
    EXPECT_NE(errors().back().find("Failed to load ZRMM minimap: "), std::string::npos);
}
