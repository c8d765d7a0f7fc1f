// vampire.cpp: the fang search. It gives the answer of trying every digit
// arrangement in index order, without building them: the first half is chosen
// position by position in that order, and the second half is then known to be
// n / first half, so only its digits need checking against the digits left.
#include "vampire.h"

#include "text/strutil.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::int64_t digitValue(const std::string& digits, size_t from, size_t to) {
    std::int64_t value = 0;
    for (size_t i = from; i < to; i++) value = value * 10 + (digits[i] - '0');
    return value;
}

class FangSearch {
public:
    FangSearch(int n, const std::string& chosen, const std::string& remaining)
        : n(n), chosen(chosen), remaining(remaining), used(remaining.size(), false) {
        size_t total = chosen.size() + remaining.size();
        firstLength = total / 2;
        secondLength = total - firstLength;
        for (char c : remaining) freeDigits[c - '0']++;
    }

    // True when some arrangement works; fang1 and fang2 then hold its halves.
    bool run(int& fang1, int& fang2) {
        if (chosen.size() >= firstLength) {
            return checkSecondHalf(digitValue(chosen, 0, firstLength), chosen.substr(firstLength), fang1, fang2);
        }
        return chooseFirstHalf(firstLength - chosen.size(), digitValue(chosen, 0, chosen.size()), fang1, fang2);
    }

private:
    // Places the next of `left` first-half digits, in index order of `remaining`.
    bool chooseFirstHalf(size_t left, std::int64_t value, int& fang1, int& fang2) {
        if (left == 0) return checkSecondHalf(value, "", fang1, fang2);
        unsigned triedDigits = 0;
        for (size_t i = 0; i < remaining.size(); i++) {
            if (used[i]) continue;
            int digit = remaining[i] - '0';
            // An equal digit from a later index gives the same half and leaves
            // the same digits, so it cannot succeed where this one failed.
            if (triedDigits & (1u << digit)) continue;
            triedDigits |= 1u << digit;
            used[i] = true;
            freeDigits[digit]--;
            bool found = chooseFirstHalf(left - 1, value * 10 + digit, fang1, fang2);
            used[i] = false;
            freeDigits[digit]++;
            if (found) return true;
        }
        return false;
    }

    // Can the fixed start `prefix` followed by the free digits spell a second
    // half that makes the product n?
    bool checkSecondHalf(std::int64_t first, const std::string& prefix, int& fang1, int& fang2) {
        if (first == 0) {
            if (n != 0) return false;
            // Any second half works; the first in index order is the free digits as they stand.
            std::string second = prefix;
            for (size_t i = 0; i < remaining.size(); i++) {
                if (!used[i]) second += remaining[i];
            }
            fang1 = 0;
            fang2 = static_cast<int>(digitValue(second, 0, second.size()));
            return true;
        }
        if (n % first != 0) return false;
        std::int64_t second = n / first;
        if (second < 0) return false;
        std::string spelled(secondLength, '0');
        for (size_t i = secondLength; i-- > 0 && second > 0;) {
            spelled[i] = static_cast<char>('0' + second % 10);
            second /= 10;
        }
        if (second != 0) return false;  // more digits than the half has
        if (spelled.compare(0, prefix.size(), prefix) != 0) return false;
        int counts[10] = {0};
        for (size_t i = prefix.size(); i < spelled.size(); i++) counts[spelled[i] - '0']++;
        if (!std::equal(counts, counts + 10, freeDigits)) return false;
        fang1 = static_cast<int>(first);
        fang2 = static_cast<int>(n / first);
        return true;
    }

    std::int64_t n;
    std::string chosen;
    std::string remaining;
    std::vector<bool> used;
    int freeDigits[10] = {0};
    size_t firstLength;
    size_t secondLength;
};

}  // namespace

bool findFangs(int n, std::string chosen, std::string remaining, int& fang1, int& fang2) {
    if (FangSearch(n, chosen, remaining).run(fang1, fang2)) return true;
    // Leave what the last arrangement tried (the remaining digits reversed) would leave.
    std::string last = chosen + std::string(remaining.rbegin(), remaining.rend());
    size_t half = last.size() / 2;
    fang1 = static_cast<int>(digitValue(last, 0, half));
    fang2 = static_cast<int>(digitValue(last, half, last.size()));
    return false;
}

bool isVampire(int n, int& fang1, int& fang2) {
    std::string digits = integerToString(n);
    if (digits.length() % 2 != 0) return false;
    if (n < 0) return false;  // a sign is no digit
    return findFangs(n, "", digits, fang1, fang2);
}
