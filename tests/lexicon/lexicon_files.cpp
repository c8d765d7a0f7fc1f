// lexicon_files.cpp: temporary lexicon files for the tests.
#include "lexicon_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

namespace lexicontest {

// Supplies lexicon tests with files whose bytes the test chooses. Callers pass a name and bytes;
// the path function turns the name into a fresh path inside one folder that belongs to the
// process, and the writers fill it. DAWG files come about in two steps, edges into bytes and then
// bytes into a file, so a test can also pair the edges with a header of its own choice. The folder
// is made at the first request for a path and goes, contents included, when the process ends.
const std::vector<unsigned char> EXAMPLE_FILE = {
    0x44, 0x41, 0x57, 0x47, 0x3A, 0x30, 0x3A, 0x32, 0x30, 0x3A,  // DAWG:0:20:
    0x00, 0x00, 0x02, 0x01,                                      // a -> 2
    0x00, 0x00, 0x03, 0x22,                                      // b, last -> 3
    0x00, 0x00, 0x00, 0x74,                                      // t, last, word
    0x00, 0x00, 0x02, 0x01,                                      // a -> 2
    0x00, 0x00, 0x00, 0x65,                                      // e, last, word
};

namespace {

// One folder per test process, removed when the process ends.
class TempFolder {
public:
    // A name nobody has yet, made by create_directory alone, as mkdtemp
    // would (which Windows lacks).
    TempFolder() {
        std::random_device seed;
        std::mt19937_64 names(seed());
        for (int attempt = 0; attempt < 100 && path.empty(); attempt++) {
            std::string candidate = testing::TempDir() + "lexicon-test-" + std::to_string(names());
            std::error_code failed;
            // create_directory gives false both for a folder that already exists and for a
            // failure, so a candidate is kept only when this very call made it.
            if (std::filesystem::create_directory(candidate, failed)) path = candidate;
        }
    }
    ~TempFolder() {
        // The error_code overload keeps remove_all from throwing out of a destructor that runs at
        // process exit.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

std::string tempPath(const std::string& name) {
    static TempFolder folder;
    static int serial = 0;
    // The serial number keeps repeated names apart: asking for words.txt twice gives 1-words.txt
    // and 2-words.txt.
    return folder.path + "/" + std::to_string(++serial) + "-" + name;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    std::string path = tempPath(name);
    // Binary mode keeps line ends as given. The stream closes when the function returns, so the
    // caller can read the whole file at once.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    return writeFile(name, std::string(bytes.begin(), bytes.end()));
}

std::string dawgBytes(const std::string& header, const std::vector<DawgEdge>& edges) {
    std::string bytes = header;
    for (DawgEdge edge : edges) {
        // Each cast keeps the low eight bits of the shifted edge: 0x322 becomes 00 00 03 22.
        bytes += static_cast<char>(edge >> 24);
        bytes += static_cast<char>(edge >> 16);
        bytes += static_cast<char>(edge >> 8);
        bytes += static_cast<char>(edge);
    }
    return bytes;
}

std::string writeDawg(const std::string& name, const std::vector<DawgEdge>& edges, int startIndex) {
    // An edge takes four bytes, so five edges from start index 0 give DAWG:0:20: as the header.
    std::string header = "DAWG:" + std::to_string(startIndex) + ":" + std::to_string(edges.size() * 4) + ":";
    return writeFile(name, dawgBytes(header, edges));
}

}  // namespace lexicontest
