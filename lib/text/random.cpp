// random.cpp: the process-wide linear congruential generator, modulo 2^32.
#include "text/random.h"

#include <cmath>
#include <cstdint>

#include "runtime/os/systemclock.h"

namespace {

std::int32_t state = 1;
bool seeded = false;

void ensureSeeded() {
    if (seeded) return;
    state = static_cast<std::int32_t>(os::tickCount());
    if (state <= 0) state = 1;
    seeded = true;
}

// Advances the state once; the fraction is its low 31 bits over 2^31.
double nextFraction() {
    std::uint32_t next = static_cast<std::uint32_t>(state) * 1103515245u + 12345u;
    state = static_cast<std::int32_t>(next);
    return static_cast<double>(next & 0x7FFFFFFFu) / 2147483648.0;
}

}  // namespace

int randomInteger(int low, int high) {
    ensureSeeded();
    double d = nextFraction();
    double t = (static_cast<double>(high) - static_cast<double>(low) + 1.0) * d;
    // Floor matters for a negative low, where a plain cast would round toward zero. From state 1
    // the fraction is 1103527590 / 2^31, about 0.514, so randomInteger(1, 6) gives floor(1 + 3.08)
    // = 4.
    return static_cast<int>(std::floor(low + t));
}

double randomReal(double low, double high) {
    ensureSeeded();
    double d = nextFraction();
    return low + (high - low) * d;
}

bool randomChance(double p) {
    ensureSeeded();
    return randomReal(0.0, 1.0) < p;
}

void setRandomSeed(int seed) {
    // Sets the seeded flag before the new state goes in; otherwise the next draw would replace
    // this seed with the clock value.
    ensureSeeded();
    state = seed;
    if (state <= 0) state = 1;
}
