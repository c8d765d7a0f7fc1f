// fangs_baseline.h: the fang search written the direct way, building every
// arrangement of the digits as a string. Kept as the reference that the tests
// compare the real search against and the benchmark measures it against.
#ifndef VELLO_FANGS_BASELINE_H
#define VELLO_FANGS_BASELINE_H

#include "text/strutil.h"

#include <cstdint>
#include <string>

namespace baseline {

inline bool findFangs(int n, std::string chosen, std::string remaining, int& fang1, int& fang2) {
    if (remaining.empty()) {
        size_t half = chosen.length() / 2;
        fang1 = stringToInteger(chosen.substr(0, half));
        fang2 = stringToInteger(chosen.substr(half));
        return static_cast<std::int64_t>(fang1) * fang2 == n;
    }
    for (size_t i = 0; i < remaining.length(); i++) {
        std::string rest = remaining.substr(0, i) + remaining.substr(i + 1);
        if (findFangs(n, chosen + remaining[i], rest, fang1, fang2)) return true;
    }
    return false;
}

inline bool isVampire(int n, int& fang1, int& fang2) {
    std::string digits = integerToString(n);
    if (digits.length() % 2 != 0) return false;
    return findFangs(n, "", digits, fang1, fang2);
}

}  // namespace baseline

#endif
