// lexicon_bench.cpp: the dictionary's costs next to the plain standard
// library way of doing the same job. Each pair runs the same inputs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "collections/lexicon.h"

namespace {

const char* const DICTIONARY = VELLO_ENGLISH_WORDS_FILE;

const std::vector<std::string>& dictionaryWords() {
    static std::vector<std::string> words = [] {
        std::vector<std::string> all;
        Lexicon lex(DICTIONARY);
        for (Lexicon::iterator it = lex.begin(); it != lex.end(); ++it) all.push_back(*it);
        return all;
    }();
    return words;
}

// Every dictionary word and as many words that are not in it (each word with
// one letter changed where that makes a non-word, else with "qx" appended),
// shuffled together.
const std::vector<std::string>& wordQueries() {
    static std::vector<std::string> queries = [] {
        const std::vector<std::string>& words = dictionaryWords();
        std::unordered_set<std::string> known(words.begin(), words.end());
        std::vector<std::string> all(words);
        std::mt19937 random(2024);
        for (const std::string& w : words) {
            std::string other = w;
            other[random() % other.size()] = static_cast<char>('a' + random() % 26);
            if (known.count(other)) other = w + "qx";
            all.push_back(other);
        }
        std::shuffle(all.begin(), all.end(), random);
        return all;
    }();
    return queries;
}

// A prefix of every word (a random length) and as many non-prefixes.
const std::vector<std::string>& prefixQueries() {
    static std::vector<std::string> queries = [] {
        std::vector<std::string> all;
        std::mt19937 random(99);
        for (const std::string& w : dictionaryWords()) {
            std::string prefix = w.substr(0, 1 + random() % w.size());
            all.push_back(prefix);
            all.push_back(prefix + "qj");
        }
        std::shuffle(all.begin(), all.end(), random);
        return all;
    }();
    return queries;
}

// Asks every query once per pass through `ask`, which answers 0 or 1.
template <typename Ask>
void askAll(benchmark::State& state, const std::vector<std::string>& queries, Ask ask) {
    for (auto _ : state) {
        int found = 0;
        for (const std::string& q : queries) found += ask(q);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(queries.size()));
}

void BM_LoadDictionary(benchmark::State& state) {
    for (auto _ : state) {
        Lexicon lex(DICTIONARY);
        benchmark::DoNotOptimize(lex.size());
    }
}
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMicrosecond);

void BM_ReadDictionaryBytes(benchmark::State& state) {
    for (auto _ : state) {
        // The fastest plain way: open, ask the size, one read of the whole
        // file into a buffer that is not zero-filled first.
        int fd = open(DICTIONARY, O_RDONLY);
        struct stat info;
        if (fd < 0 || fstat(fd, &info) != 0) {
            state.SkipWithError("cannot open the dictionary");
            break;
        }
        std::size_t size = static_cast<std::size_t>(info.st_size);
        std::unique_ptr<char[]> bytes(new char[size]);
        std::size_t got = 0;
        while (got < size) {
            ssize_t n = read(fd, bytes.get() + got, size - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        close(fd);
        benchmark::DoNotOptimize(bytes.get());
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_ReadDictionaryBytes)->Unit(benchmark::kMicrosecond);

void BM_ContainsLexicon(benchmark::State& state) {
    Lexicon lex(DICTIONARY);
    const std::vector<std::string>& queries = wordQueries();
    askAll(state, queries, [&](const std::string& q) { return lex.contains(q); });
}
BENCHMARK(BM_ContainsLexicon)->Unit(benchmark::kMillisecond);

void BM_ContainsUnorderedSet(benchmark::State& state) {
    const std::vector<std::string>& words = dictionaryWords();
    std::unordered_set<std::string> set(words.begin(), words.end());
    const std::vector<std::string>& queries = wordQueries();
    askAll(state, queries, [&](const std::string& q) { return static_cast<int>(set.count(q)); });
}
BENCHMARK(BM_ContainsUnorderedSet)->Unit(benchmark::kMillisecond);

void BM_ContainsPrefixLexicon(benchmark::State& state) {
    Lexicon lex(DICTIONARY);
    const std::vector<std::string>& queries = prefixQueries();
    askAll(state, queries, [&](const std::string& q) { return lex.containsPrefix(q); });
}
BENCHMARK(BM_ContainsPrefixLexicon)->Unit(benchmark::kMillisecond);

void BM_ContainsPrefixSortedVector(benchmark::State& state) {
    std::vector<std::string> sorted = dictionaryWords();
    std::sort(sorted.begin(), sorted.end());
    const std::vector<std::string>& queries = prefixQueries();
    askAll(state, queries, [&](const std::string& q) {
        auto at = std::lower_bound(sorted.begin(), sorted.end(), q);
        return at != sorted.end() && at->compare(0, q.size(), q) == 0;
    });
}
BENCHMARK(BM_ContainsPrefixSortedVector)->Unit(benchmark::kMillisecond);

// The same dictionary read from a text word list: every word is an added
// word, so prefix questions go to the ordered search of the added words.
void BM_ContainsPrefixTextLexicon(benchmark::State& state) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/lexicon_bench_words_" +
                       std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(path);
        for (const std::string& w : dictionaryWords()) out << w << '\n';
    }
    Lexicon lex(path);
    std::remove(path.c_str());
    const std::vector<std::string>& queries = prefixQueries();
    askAll(state, queries, [&](const std::string& q) { return lex.containsPrefix(q); });
}
BENCHMARK(BM_ContainsPrefixTextLexicon)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
