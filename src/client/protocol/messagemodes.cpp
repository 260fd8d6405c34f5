#include "client/protocol/messagemodes.h"

#include <array>

namespace {

constexpr uint8_t N = Krv::MessageInvalid;

// The server code of each mode per protocol band; the bands start at these versions.
constexpr std::array<uint16_t, 7> BandStarts{740, 840, 861, 900, 1036, 1041, 1055};
constexpr uint8_t Codes[Krv::LastMessageMode][BandStarts.size()]{
    {0, 0, 0, 0, 0, 0, 0},        {1, 1, 1, 1, 1, 1, 1},        {2, 2, 2, 2, 2, 2, 2},
    {3, 3, 3, 3, 3, 3, 3},        {4, 6, 6, 4, 4, 4, 4},        {4, 6, 6, 5, 5, 5, 5},
    {N, 8, 8, 6, 6, 6, 6},        {5, 7, 7, 7, 7, 7, 7},        {12, 15, 12, 8, 8, 8, 8},
    {N, N, N, 9, 9, 9, 9},        {N, N, 5, 10, 10, 11, 11},    {N, 4, 4, 11, 12, 12, 12},
    {9, 12, 9, 12, 13, 13, 13},   {10, 13, 10, 13, 14, 14, 14}, {11, 14, 11, 14, 15, 15, 15},
    {11, 14, 11, 15, 16, 16, 16}, {20, 23, 17, 16, 17, 17, 17}, {18, 21, 15, 17, 18, 18, 18},
    {19, 22, 16, 18, 19, 19, 19}, {23, 26, 20, 19, 20, 20, 21}, {22, 25, 19, 20, 21, 21, 22},
    {N, N, N, 21, 22, 22, 23},    {N, N, N, 22, 23, 23, 24},    {N, N, N, 23, 24, 24, 25},
    {N, N, N, 24, 25, 25, 26},    {N, N, N, 25, 26, 26, 27},    {N, N, N, 26, 27, 27, 28},
    {N, N, N, 27, 28, 28, 29},    {21, 24, 18, 28, 29, 29, 30}, {N, N, N, 29, 30, 30, 31},
    {N, N, N, 30, 31, 31, 32},    {N, N, N, 31, 32, 32, 33},    {N, N, N, 32, 33, 33, 34},
    {N, N, N, 33, 34, 34, 35},    {N, N, N, 34, 35, 35, 36},    {N, N, N, 35, 36, 36, 37},
    {N, N, N, 36, 37, 37, 38},    {N, N, N, 37, 38, 38, 39},    {N, N, N, 38, 39, 49, 40},
    {N, N, N, 39, 40, 40, 41},    {N, N, N, 40, 41, 41, 42},    {N, N, N, 41, 42, N, 43},
    {N, N, N, 42, 43, N, 44},     {17, 20, 14, N, N, N, N},     {16, 19, 13, N, N, N, N},
    {25, 18, 22, N, N, N, N},     {24, 27, 21, N, N, N, N},     {6, 9, N, N, N, N, N},
    {7, 10, N, N, N, N, N},       {8, 11, N, N, N, N, N},       {N, N, N, N, N, N, 20},
    {N, 5, N, N, N, 10, 10},      {N, N, N, N, N, N, 48},       {N, N, N, N, N, N, 49},
    {N, N, N, N, N, N, 50},       {N, N, N, N, N, N, 51},       {N, N, N, N, N, N, 52},
};

template<std::size_t Size>
constexpr std::array<uint8_t, Size> unset()
{
    std::array<uint8_t, Size> table{};
    table.fill(N);
    return table;
}

// Both directions are looked up for every chat message. Empty until a version is built, as for a
// protocol version below every band.
std::array<uint8_t, Krv::LastMessageMode> g_modeToCode = unset<Krv::LastMessageMode>();
std::array<uint8_t, 256> g_codeToMode = unset<256>();

int bandOf(uint16_t protocolVersion)
{
    int band = -1;
    for(std::size_t i = 0; i < BandStarts.size(); ++i) {
        if(protocolVersion >= BandStarts[i])
            band = static_cast<int>(i);
    }
    return band;
}

} // namespace

void buildMessageModesMap(uint16_t protocolVersion)
{
    g_modeToCode = unset<Krv::LastMessageMode>();
    g_codeToMode = unset<256>();
    const int band = bandOf(protocolVersion);
    if(band < 0)
        return;
    for(uint8_t mode = 0; mode < Krv::LastMessageMode; ++mode) {
        const uint8_t code = Codes[mode][band];
        g_modeToCode[mode] = code;
        if(code != N && g_codeToMode[code] == N)
            g_codeToMode[code] = mode;
    }
}

uint8_t translateMessageModeToServer(uint8_t mode) { return mode < Krv::LastMessageMode ? g_modeToCode[mode] : N; }

uint8_t translateMessageModeFromServer(uint8_t code) { return g_codeToMode[code]; }
