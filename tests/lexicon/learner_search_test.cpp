// learner_search_test.cpp: where a learner's program finds a lexicon file
// named without a folder (beside the program, the current folder, the
// installed data folder, in that order), and the error naming the folders.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "collections/lexicon.h"
#include "lexicon_files.h"
#include "runtime/learner.h"
#include "support/errorof.h"

namespace {

std::string programFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program(path, length > 0 ? static_cast<size_t>(length) : 0);
    return program.substr(0, program.rfind('/'));
}

void writeWords(const std::string& path, const std::string& words) {
    std::ofstream(path) << words;
}

// A learner's build with its own current and data folders; the program's
// folder is the test binary's. Everything is undone afterwards.
class LearnerSearch : public testing::Test {
protected:
    void SetUp() override {
        here = lexicontest::tempPath("here");
        data = lexicontest::tempPath("data");
        ASSERT_EQ(mkdir(here.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previousFolder = cwd;
        ASSERT_EQ(chdir(here.c_str()), 0);
        setLearnerBuild(true, false, data);
    }
    void TearDown() override {
        setLearnerBuild(false, false, "");
        if (!besideProgram.empty()) std::remove(besideProgram.c_str());
        EXPECT_EQ(chdir(previousFolder.c_str()), 0);
    }

    std::string here;
    std::string data;
    std::string previousFolder;
    std::string besideProgram;
};

TEST_F(LearnerSearch, TakesTheFirstFolderThatHasTheFile) {
    const std::string name = "learner-search-" + std::to_string(getpid()) + ".txt";
    writeWords(data + "/" + name, "data\n");
    EXPECT_TRUE(Lexicon(name).contains("data"));
    writeWords(here + "/" + name, "here\n");
    EXPECT_TRUE(Lexicon(name).contains("here"));
    besideProgram = programFolder() + "/" + name;
    writeWords(besideProgram, "beside\n");
    EXPECT_TRUE(Lexicon(name).contains("beside"));
}

TEST_F(LearnerSearch, AMissingFileNamesTheFoldersLookedIn) {
    EXPECT_EQ(errorOf([] { Lexicon("NoSuchWords.dat"); }), "Couldn't open lexicon file NoSuchWords.dat (looked in " +
                                                               programFolder() + ", " + here + " and " + data + ")");
}

// A name with a folder part means that file alone, and the error is the plain one.
TEST_F(LearnerSearch, ANameWithAFolderIsOpenedAsGiven) {
    writeWords(data + "/words.txt", "data\n");
    EXPECT_EQ(errorOf([] { Lexicon("./words.txt"); }), "Couldn't open lexicon file ./words.txt");
}

// Outside a learner's build only the current folder counts, as always.
TEST_F(LearnerSearch, VelloLibsOwnProgramsOpenTheNameAsGiven) {
    setLearnerBuild(false, false, "");
    writeWords(data + "/words.txt", "data\n");
    EXPECT_EQ(errorOf([] { Lexicon("words.txt"); }), "Couldn't open lexicon file words.txt");
}

}  // namespace
