// nonregular_files_test.cpp: lexicon files that are not regular files: a folder,
// a FIFO nobody writes to, pipes (as /dev/stdin is one), endless and empty
// devices. Each is read correctly or refused with a message, without
// blocking and without growing without bound.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "collections/lexicon.h"
#include "lexicon_files.h"
#include "runtime/error.h"
#include "support/errorof.h"

using lexicontest::EXAMPLE_FILE;
using lexicontest::tempPath;

namespace {

std::vector<std::string> wordsOf(const Lexicon& lex) {
    std::vector<std::string> words;
    for (Lexicon::iterator it = lex.begin(); it != lex.end(); ++it) words.push_back(*it);
    return words;
}

// A pipe whose write end a thread feeds with `bytes`, in small pieces, then
// closes; the lexicon reads it by the name /dev/fd/N, as it would read
// /dev/stdin.
class FedPipe {
public:
    explicit FedPipe(const std::string& bytes) {
        int ends[2];
        if (pipe(ends) != 0) return;
        readEnd = ends[0];
        int writeEnd = ends[1];
        writer = std::thread([writeEnd, bytes] {
            for (std::size_t at = 0; at < bytes.size(); at += 3) {
                std::size_t piece = bytes.size() - at < 3 ? bytes.size() - at : 3;
                if (write(writeEnd, bytes.data() + at, piece) < 0) break;
            }
            close(writeEnd);
        });
    }
    ~FedPipe() {
        if (writer.joinable()) writer.join();
        if (readEnd >= 0) close(readEnd);
    }
    std::string name() const {
        return "/dev/fd/" + std::to_string(readEnd);
    }

private:
    int readEnd = -1;
    std::thread writer;
};

TEST(LexiconSpecialFiles, AFolderCannotBeOpened) {
    std::string folder = tempPath("EnglishWords.dat");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    Lexicon lex;
    EXPECT_EQ(errorOf([&] { lex.addFromFile(folder); }), "Couldn't open lexicon file " + folder);
    EXPECT_EQ(errorOf([&] { Lexicon other(folder); }), "Couldn't open lexicon file " + folder);
    EXPECT_TRUE(lex.isEmpty());
}

// Nobody ever writes to the FIFO: the load must neither wait for a writer
// nor pass off the silence as an empty word list. Should it block all the
// same, the test opens the FIFO for writing after a while to set it free.
TEST(LexiconSpecialFiles, AFifoWithoutWriterIsRefusedAtOnce) {
    std::string fifo = tempPath("EnglishWords.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::future<std::string> load = std::async(std::launch::async, [&] { return errorOf([&] { Lexicon lex(fifo); }); });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the load blocked on a FIFO without writer";
        int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0) close(release);
    }
    EXPECT_EQ(load.get(), "Couldn't open lexicon file " + fifo);
}

TEST(LexiconSpecialFiles, PipesAreReadWithoutLosingTheirStart) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"word list", "Cat\ndog\r\nox", {"cat", "dog", "ox"}},
        {"word list shorter than a signature", "ox", {"ox"}},
        {"word list that starts like a signature", "DAWN\nday\n", {"dawn", "day"}},
        {"DAWG file", std::string(EXAMPLE_FILE.begin(), EXAMPLE_FILE.end()), {"at", "bat", "be"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FedPipe pipe(c.bytes);
        Lexicon lex(pipe.name());
        EXPECT_EQ(wordsOf(lex), c.words);
    }
}

TEST(LexiconSpecialFiles, BrokenPipesAndEmptyDevicesAreRefused) {
    std::string example(EXAMPLE_FILE.begin(), EXAMPLE_FILE.end());
    {
        FedPipe pipe("");
        EXPECT_EQ(errorOf([&] { Lexicon lex(pipe.name()); }), "Couldn't open lexicon file " + pipe.name());
    }
    {
        FedPipe pipe(example.substr(0, example.size() - 2));
        EXPECT_EQ(errorOf([&] { Lexicon lex(pipe.name()); }), "Improperly formed lexicon file " + pipe.name());
    }
    EXPECT_EQ(errorOf([] { Lexicon lex("/dev/null"); }), "Couldn't open lexicon file /dev/null");
}

// Endless devices: the reader must give up with a message. The load runs in
// a child process under a memory ceiling, so a reader that grows without
// bound fails this test rather than the machine (the sanitizers reserve
// address space of their own, so the ceiling is left to them there).
[[noreturn]] void loadUnderCeiling(const std::string& device) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    struct rlimit ceiling;
    ceiling.rlim_cur = ceiling.rlim_max = 1LL << 30;
    setrlimit(RLIMIT_AS, &ceiling);
#endif
    std::string message = errorOf([&] { Lexicon lex(device); });
    std::_Exit(message == "Improperly formed lexicon file " + device ? 0 : 1);
}

TEST(LexiconSpecialFiles, EndlessDevicesAreRefusedWithinBoundedMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(device);
        EXPECT_EXIT(loadUnderCeiling(device), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
