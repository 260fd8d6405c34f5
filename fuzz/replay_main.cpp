// Runs a fuzz target over every file of a corpus directory, for the normal test build.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    if(argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    std::error_code ec;
    for(const auto& entry : std::filesystem::recursive_directory_iterator(argv[1], ec)) {
        if(!entry.is_regular_file())
            continue;
        // Binary mode hands the target the bytes exactly as stored, without line-ending
        // translation.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration. An empty file gives an empty vector, so the target also runs with
        // size 0.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The targets here abort on a broken rule, which ends the whole replay at that input.
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++replayed;
    }
    std::printf("replayed %d inputs from %s\n", replayed, argv[1]);
    return 0;
}
