/*
 * Takes downloads through decoding, checking and installing, using the manager and helpers of
 * DownloadFixture. Entries placed in store act as finished downloads, which are written to the
 * write directory, to the work directory or beside the program. The tests read results back from
 * disk and count log lines to tell one refusal from another. Counts add up within a test, so a
 * second failure of the same kind expects 2. The two helpers supply xz streams, for ordinary text
 * and for a huge run of zeros.
 */
#include "downloadfixture.h"

#include <sys/stat.h>

#include <chrono>

#include <lzma.h>

#include "foundation/crypt/crypt.h"
#include "foundation/app/relaunch.h"

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

namespace {

// The buffer starts at the worst-case size for this input, so encoding cannot run out of room; it
// is then cut to the bytes really produced.
std::string xzCompress(const std::string& data)
{
    std::string out(lzma_stream_buffer_bound(data.size()), '\0');
    std::size_t position = 0;
    const lzma_ret result = lzma_easy_buffer_encode(0, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                                                    data.size(), reinterpret_cast<uint8_t*>(out.data()), &position, out.size());
    EXPECT_EQ(result, LZMA_OK);
    out.resize(position);
    return out;
}

// An xz stream of `size` zero bytes, encoded a megabyte at a time.
std::string xzZeros(std::size_t size)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(lzma_easy_encoder(&stream, 0, LZMA_CHECK_NONE), LZMA_OK);
    const std::string zeros(1 << 20, '\0');
    std::string out(1 << 16, '\0');
    std::size_t produced = 0;
    std::size_t fed = 0;
    lzma_ret result = LZMA_OK;
    while(result != LZMA_STREAM_END) {
        // New input is supplied only once the last chunk is used up. The same block of zeros
        // serves every time, so the full size is never held in memory.
        if(stream.avail_in == 0 && fed < size) {
            // The last chunk may be shorter: for 268435457 bytes there are 256 full ones and then
            // a single byte.
            const std::size_t chunk = std::min(zeros.size(), size - fed);
            stream.next_in = reinterpret_cast<const uint8_t*>(zeros.data());
            stream.avail_in = chunk;
            fed += chunk;
        }
        if(produced == out.size())
            out.resize(out.size() * 2);
        // The pointer is computed anew in each round because growing the string can move its
        // buffer.
        stream.next_out = reinterpret_cast<uint8_t*>(out.data()) + produced;
        stream.avail_out = out.size() - produced;
        // Once everything has been fed, the call is repeated with LZMA_FINISH until the encoder
        // reports the end of the stream, since output may still be pending.
        result = lzma_code(&stream, fed < size ? LZMA_RUN : LZMA_FINISH);
        produced = out.size() - stream.avail_out;
        EXPECT_TRUE(result == LZMA_OK || result == LZMA_STREAM_END);
    }
    lzma_end(&stream);
    out.resize(produced);
    return out;
}

using UpdateTest = DownloadFixture;

} // namespace

TEST_F(UpdateTest, LzmaDecodesXzAndRefusesOtherData)
{
    std::string original;
    for(int i = 0; i < 5000; ++i)
        original += "line " + std::to_string(i) + "\n";
    std::string decoded;
    EXPECT_TRUE(ResourceManager::decompressLzma(xzCompress(original), decoded));
    EXPECT_EQ(decoded, original);

    EXPECT_FALSE(ResourceManager::decompressLzma("plain text, not a stream", decoded));
    EXPECT_EQ(logged("LZMA decompression failed:"), 1);
    // The first 40 bytes still begin like a real stream, so the decoder has to treat the missing
    // end as a failure.
    const std::string truncated = xzCompress(original).substr(0, 40);
    EXPECT_FALSE(ResourceManager::decompressLzma(truncated, decoded));
    EXPECT_EQ(logged("LZMA decompression failed:"), 2);
}

TEST_F(UpdateTest, LzmaBombStopsAtTheOutputLimit)
{
    // One byte more than the limit is the smallest output that must be refused.
    const std::string bomb = xzZeros(ResourceManager::LzmaOutputLimit + 1);
    // Guards the test itself: less than 200 kB of input has to stand for more than 256 MiB of
    // output.
    ASSERT_LT(bomb.size(), 200000u);
    std::string decoded;
    EXPECT_FALSE(ResourceManager::decompressLzma(bomb, decoded));
    EXPECT_EQ(logged("LZMA decompression output exceeded limit (268435456 bytes)"), 1);
    EXPECT_LE(decoded.size(), ResourceManager::LzmaOutputLimit);
}

TEST_F(UpdateTest, WriteDownloadedFileDecodesAndStaysInsideTheWriteDir)
{
    store["/data.xz"] = xzCompress("unpacked");
    store["/raw.bin"] = "raw bytes";

    // The source name works with or without the "/downloads" prefix, and the last argument chooses
    // whether the data is decoded.
    EXPECT_TRUE(resources.writeDownloadedFile("/downloads/data.xz", "sub/data.txt", true));
    EXPECT_TRUE(resources.writeDownloadedFile("raw.bin", "/raw.bin", false));
    EXPECT_TRUE(resources.writeDownloadedFileToWorkDir("raw.bin", "w/raw.bin", false));
    EXPECT_EQ(root.read("user/sub/data.txt"), "unpacked");
    EXPECT_EQ(root.read("user/raw.bin"), "raw bytes");
    EXPECT_EQ(root.read("work/w/raw.bin"), "raw bytes");
    // Writing to the work directory must not leave it behind as the write directory.
    EXPECT_EQ(resources.getWriteDir(), userDir());

    // The data is no xz stream, so decoding fails and bad.txt is never created, as the final
    // listing shows.
    EXPECT_FALSE(resources.writeDownloadedFile("raw.bin", "bad.txt", true));
    EXPECT_EQ(logged("LZMA decompression failed:"), 1);
    EXPECT_FALSE(resources.writeDownloadedFile("missing.bin", "m.txt", false));
    EXPECT_EQ(logged("Cannot find downloaded file 'missing.bin'"), 1);
    for(const char* escape : {"../escape.txt", "a/../../escape.txt", ".."})
        EXPECT_FALSE(resources.writeDownloadedFile("raw.bin", escape, false)) << escape;
    EXPECT_EQ(allFiles(), (Files{"user/raw.bin", "user/sub/data.txt", "work/w/raw.bin"}));
}

TEST_F(UpdateTest, ChecksumsOfFilesAndTheCacheFollowsWrites)
{
    // "2" has the CRC-32 0x1ad5be0d and "a" 0xe8b7be43; a text with leading zero nibbles shows
    // that none are written.
    ASSERT_TRUE(resources.writeFileContents("f.txt", "2"));
    EXPECT_EQ(resources.fileChecksum("/f.txt"), "1ad5be0d");
    // Writing the same name again must drop any remembered checksum; otherwise the value for "2"
    // would come back.
    ASSERT_TRUE(resources.writeFileContents("f.txt", "a"));
    EXPECT_EQ(resources.fileChecksum("/f.txt"), "e8b7be43");
    EXPECT_EQ(resources.fileChecksum("/missing.txt"), "");

    std::string smallCrc;
    // Tries 0, 1, 2 and so on until a checksum has fewer than 8 digits. About one in sixteen
    // starts with a zero nibble, so the search ends soon.
    for(int i = 0; smallCrc.empty(); ++i)
        if(Crypt::crc32(std::to_string(i), false).size() < 8)
            smallCrc = std::to_string(i);
    ASSERT_TRUE(resources.writeFileContents("small.txt", smallCrc));
    EXPECT_EQ(resources.fileChecksum("/small.txt"), Crypt::crc32(smallCrc, false));
    EXPECT_NE(resources.fileChecksum("/small.txt").front(), '0');

    EXPECT_EQ(resources.fileSha256("/f.txt"), Crypt::sha256("a"));
    EXPECT_EQ(resources.fileSha256("/missing.txt"), "");
    root.write("work/w.txt", "work");
    EXPECT_EQ(resources.fileSha256InWorkDir("w.txt"), Crypt::sha256("work"));
    // The file exists in the write directory, but the path climbs out of the work directory, so
    // the result is empty.
    EXPECT_EQ(resources.fileSha256InWorkDir("../user/f.txt"), "");
    EXPECT_EQ(logged("SHA-256"), 0); // debug level only

    const auto all = resources.filesChecksums();
    EXPECT_EQ(all, (std::map<std::string, std::string>{{"/f.txt", "e8b7be43"}, {"/small.txt", Crypt::crc32(smallCrc, false)}}));

    const std::string self = resources.selfChecksum();
    EXPECT_FALSE(self.empty());
    EXPECT_EQ(resources.selfChecksum(), self);
}

TEST_F(UpdateTest, UpdateFilesInstallsOnlyMatchingSafeNames)
{
    store["/init.lua"] = "print('new')";
    store["/modules/a/a.lua"] = "return 1";
    store["/tampered.lua"] = "os.exit()";
    store["/escape.lua"] = "x";
    // Names count from the work directory with or without a leading slash, and either CRC-32 or
    // SHA-256 is accepted. Of the six entries two are installed; a bad one is skipped without
    // stopping the rest.
    resources.updateFiles({
        {"/init.lua", Crypt::crc32("print('new')", false)},
        {"modules/a/a.lua", Crypt::sha256("return 1")},
        {"/tampered.lua", Crypt::crc32("something else", false)},
        {"/never.lua", "0"},
        {"../escape.lua", Crypt::crc32("x", false)},
        {"", "0"},
    });
    EXPECT_EQ(logged("Updating client, 6 files"), 1);
    EXPECT_EQ(logged("Cannot find file: never.lua in downloads"), 1);
    EXPECT_EQ(logged("Cannot write file: tampered.lua (checksum mismatch)"), 1);
    EXPECT_EQ(logged("Cannot write file: ../escape.lua (invalid path)"), 1);
    EXPECT_EQ(allFiles(), (Files{"work/init.lua", "work/modules/a/a.lua"}));
    EXPECT_EQ(resources.getWriteDir(), userDir());
    EXPECT_EQ(resources.getSearchPaths().front(), workDir());
}

TEST_F(UpdateTest, UpdateFilesWithoutAWorkDirReportsIt)
{
    // An empty string takes away the work directory set up before.
    resources.setWorkDir("");
    store["/init.lua"] = "x";
    resources.updateFiles({{"/init.lua", Crypt::crc32("x", false)}});
    EXPECT_EQ(logged("Unable to make the work directory"), 1);
    EXPECT_EQ(allFiles(), Files{});
}

// The program in its own directory, apart from the work directory, as build/korvo beside
// build/game_data/.
TEST_F(UpdateTest, UpdateExecutableWritesACheckedCopyBesideTheProgram)
{
    const fs::path installed = root.write("bin/korvo", "old program");
    fs::permissions(installed, fs::perms(0755));
    fs::last_write_time(installed, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Points the manager at a stand-alone file, so the copy is written to the temporary bin
    // directory and not beside the running test.
    resources.setExecutablePath(installed);

    store["/bin/new"] = "new program bytes";
    EXPECT_FALSE(resources.updateExecutable("/x", ""));
    EXPECT_EQ(logged("Invalid executable name"), 1);
    EXPECT_FALSE(resources.updateExecutable("/bin/none", ""));
    EXPECT_EQ(logged("Cannot find executable: bin/none in downloads"), 1);
    EXPECT_FALSE(resources.updateExecutable("/bin/new", ""));
    EXPECT_EQ(logged("Executable bin/new has no expected checksum"), 1);
    EXPECT_FALSE(resources.updateExecutable("/bin/new", Crypt::sha256("other")));
    EXPECT_EQ(logged("Executable bin/new does not match its checksum"), 1);
    // None of the four refusals has left a file behind.
    EXPECT_EQ(allFiles(), Files{"bin/korvo"});

    // Taken before the update, because the copy's name ends in the time in seconds and must not be
    // earlier than this.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(resources.updateExecutable("/bin/new", Crypt::sha256("new program bytes")));

    const Files files = allFiles();
    ASSERT_EQ(files.size(), 2u) << "nothing in the work directory, no temporary left";
    const std::string name = fs::path(files[1]).filename().string();
    ASSERT_TRUE(name.starts_with("korvo-")) << name;
    // "korvo-" has six characters, so the rest of the name is the number.
    EXPECT_GE(std::stoll(name.substr(6)), before);
    EXPECT_EQ(logged("Updating binary file: " + name), 1);

    const fs::path written = root.path() / "bin" / name;
    EXPECT_EQ(root.read("bin/" + name), "new program bytes");
    struct stat info{};
    ASSERT_EQ(::stat(written.c_str(), &info), 0);
    // The copy takes over the mode of the installed program. The mask drops the file type bits and
    // keeps the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    // The next start hands over to it.
    EXPECT_EQ(Relaunch::newestCopy(installed), written);
}

// A link planted under the name the update will take is neither followed nor replaced.
TEST_F(UpdateTest, UpdateExecutableNeverWritesThroughAPlantedLink)
{
    const fs::path installed = root.write("bin/korvo", "old program");
    fs::permissions(installed, fs::perms(0755));
    resources.setExecutablePath(installed);
    const fs::path victim = root.write("victim.txt", "keep me");
    fs::permissions(victim, fs::perms(0600));
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    // The name depends on the second in which the update runs, so links are planted for 30 seconds
    // ahead: a start at 1000 gives korvo-1000 to korvo-1029.
    for(auto second = now; second < now + 30; ++second)
        fs::create_symlink(victim, root.path() / "bin" / ("korvo-" + std::to_string(second)));

    store["/korvo"] = "new program bytes";
    EXPECT_FALSE(resources.updateExecutable("/korvo", Crypt::crc32("new program bytes", false)));
    EXPECT_EQ(logged("File exists"), 1);
    EXPECT_EQ(root.read("victim.txt"), "keep me");
    // Setting the program's 0755 through the link would have changed this mode.
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms(0600));
    // Apart from the program there may be only links, so no new regular file was made.
    // symlink_status looks at the entry itself and not at the file it points to.
    for(const auto& entry : fs::directory_iterator(root.path() / "bin"))
        EXPECT_TRUE(entry.path() == installed || fs::is_symlink(entry.symlink_status())) << entry.path();
}
