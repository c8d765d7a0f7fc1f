/// \file
/// random.h: one process-wide pseudo-random generator (linear congruential,
/// modulo 2^32), seeded from the millisecond clock at its first use unless
/// setRandomSeed came first. Not thread-safe: call it from the main thread.
#ifndef VELLO_TEXT_RANDOM_H
#define VELLO_TEXT_RANDOM_H

/// A value of [low, high], each equally likely; never overflows, even over the
/// whole int range. With high < low the same formula applies (5, 3 gives 4 or 5).
int randomInteger(int low, int high);

/// A value of [low, high).
double randomReal(double low, double high);

/// True with probability p (always for p >= 1, never for p <= 0); one draw.
bool randomChance(double p);

/// Restarts the sequence from seed (zero and negative seeds act as 1); the clock
/// is not consulted afterwards.
void setRandomSeed(int seed);

#endif
