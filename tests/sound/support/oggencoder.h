#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Test sounds made here with libvorbisenc: interleaved 16-bit samples in, an Ogg Vorbis file out.
std::string encodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate);

// A sine tone of `frames` frames, the same in every channel, at about half of full scale.
std::vector<int16_t> sineTone(int frames, int channels, int rate, double frequency);
