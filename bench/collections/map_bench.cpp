// Insertion, lookup, removal and the classic iterator loop over 100 000
// random string keys in Map<std::string, int> and, side by side, in std::map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "collections/map.h"
#include "runtime/error.h"

namespace {

// Sizes both key lists and multiplies the iteration count in SetItemsProcessed, so throughput is
// per key: 3 iterations report 300,000 items.
const int KEY_COUNT = 100000;

// Distinct keys of 6 to 14 letters, in random order.
const std::vector<std::string>& randomKeys() {
    // Built on the first call and kept until the program ends, so both map types get identical
    // keys in identical order and the returned reference stays valid.
    static const std::vector<std::string> keys = [] {
        // The fixed seed makes runs of the same build repeat the same keys.
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> length(6, 14);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::map<std::string, int> seen;
        std::vector<std::string> out;
        while (static_cast<int>(out.size()) < KEY_COUNT) {
            std::string key(length(rng), ' ');
            for (char& c : key) c = static_cast<char>(letter(rng));
            // emplace reports false in second for a key already drawn; that key is skipped and the
            // loop draws again, so out ends with exactly KEY_COUNT distinct keys.
            if (seen.emplace(key, 0).second) out.push_back(key);
        }
        return out;
    }();
    return keys;
}

// The same keys in another random order, for lookups and removals.
const std::vector<std::string>& shuffledKeys() {
    static const std::vector<std::string> keys = [] {
        // Shuffles a copy, because fill depends on the order of randomKeys staying as it is.
        std::vector<std::string> out = randomKeys();
        std::mt19937 rng(777);
        std::shuffle(out.begin(), out.end(), rng);
        return out;
    }();
    return keys;
}

// Gives Map the same four operations that StdMap gives std::map, so each benchmark template
// compiles for either one. A new operation has to be added to both.
struct VelloMap {
    Map<std::string, int> map;
    void insert(const std::string& key, int value) {
        map.put(key, value);
    }
    bool contains(const std::string& key) const {
        return map.containsKey(key);
    }
    void erase(const std::string& key) {
        map.remove(key);
    }
    // The classic loop, end() asked at every step; each key taken as a copy.
    std::size_t keyLetters() const {
        std::size_t letters = 0;
        for (Map<std::string, int>::iterator it = map.begin(); it != map.end(); ++it) {
            std::string key = *it;
            letters += key.size();
        }
        return letters;
    }
};

struct StdMap {
    std::map<std::string, int> map;
    void insert(const std::string& key, int value) {
        map[key] = value;
    }
    bool contains(const std::string& key) const {
        return map.count(key) != 0;
    }
    void erase(const std::string& key) {
        map.erase(key);
    }
    std::size_t keyLetters() const {
        std::size_t letters = 0;
        for (std::map<std::string, int>::const_iterator it = map.begin(); it != map.end(); ++it) {
            // Copies the key as VelloMap's loop does, so both sides pay for one string per step.
            std::string key = it->first;
            letters += key.size();
        }
        return letters;
    }
};

template <typename M>
void fill(M& m) {
    const std::vector<std::string>& keys = randomKeys();
    for (int i = 0; i < KEY_COUNT; i++) m.insert(keys[i], i);
}

template <typename M>
void BM_Insert(benchmark::State& state) {
    for (auto _ : state) {
        // Allocated on the heap so that delete can fall between PauseTiming and ResumeTiming; a
        // local map would be destroyed inside the timed part.
        M* m = new M;
        fill(*m);
        benchmark::DoNotOptimize(m);
        state.PauseTiming();
        delete m;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}

template <typename M>
void BM_Lookup(benchmark::State& state) {
    M m;
    fill(m);
    const std::vector<std::string>& keys = shuffledKeys();
    for (auto _ : state) {
        int found = 0;
        // Adds 1 per hit; every key was inserted, so found ends at KEY_COUNT.
        for (const std::string& key : keys) found += m.contains(key);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}

template <typename M>
void BM_Remove(benchmark::State& state) {
    const std::vector<std::string>& keys = shuffledKeys();
    for (auto _ : state) {
        // Removal empties the map, so each iteration needs a newly filled one, built while the
        // clock is stopped.
        state.PauseTiming();
        M* m = new M;
        fill(*m);
        state.ResumeTiming();
        // The map shrinks from 100,000 entries to none, so the time per key averages over all
        // those sizes.
        for (const std::string& key : keys) m->erase(key);
        benchmark::DoNotOptimize(m);
        state.PauseTiming();
        delete m;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}

template <typename M>
void BM_IterateLoop(benchmark::State& state) {
    // One map serves all iterations, since the loop only reads it.
    M m;
    fill(m);
    for (auto _ : state) {
        std::size_t letters = m.keyLetters();
        benchmark::DoNotOptimize(letters);
    }
    state.SetItemsProcessed(state.iterations() * KEY_COUNT);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Insert, VelloMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Insert, StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Lookup, VelloMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Lookup, StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Remove, VelloMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Remove, StdMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_IterateLoop, VelloMap)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_IterateLoop, StdMap)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set before the benchmarks run, and so before the first Map is constructed.
    applicationStarted = true;
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows; anything left over ends the program
    // with 1 before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
