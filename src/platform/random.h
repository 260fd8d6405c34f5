#pragma once

#include <cstdint>
#include <random>

// The calling thread's generator, seeded from the system's random device on first use.
std::mt19937& randomGenerator();

// A uniform integer between the two bounds, both included, given in either order.
int32_t randomRange(int32_t a, int32_t b);

// A uniform value in [smaller, larger), the bounds given in either order.
float randomRange(float a, float b);
