// The Win32 system layer under Wine: replacing files safely, reading them
// by kind, the tick, the environment, error texts and the main thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "runtime/os/systemclock.h"
#include "runtime/os/systemfiles.h"
#include "runtime/os/systemprocess.h"

namespace {

// A folder of its own under the system's temporary folder, removed with what it holds.
class TempFolder : public testing::Test {
protected:
    // The process id in the name keeps runs at the same time apart. GetTempPathA ends its answer
    // with a backslash, so the folder name is appended directly. A folder that already exists is
    // accepted, so tests that count entries rely on the previous TearDown having emptied it.
    void SetUp() override {
        char base[MAX_PATH];
        ASSERT_NE(GetTempPathA(MAX_PATH, base), 0u);
        folder = std::string(base) + "vello-win32-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    // Clears one level only: RemoveDirectoryA takes empty folders, so a test may make a subfolder
    // but must leave nothing in it.
    void TearDown() override {
        for (const std::string& name : entries()) {
            std::string path = folder + "\\" + name;
            // DeleteFileA refuses a read-only file, so the attribute goes first. It also fails on
            // a folder, which is how subfolders reach RemoveDirectoryA.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileA(path.c_str())) RemoveDirectoryA(path.c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string path(const std::string& name) const {
        return folder + "\\" + name;
    }

    // Names come in the order the file system gives them, so a comparison with a list of several
    // names would need sorting. A failed search gives an empty list.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            std::string name = found.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void write(const std::string& file, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the caller changes its attributes or opens it.
        std::ofstream(file, std::ios::binary) << text;
    }

    static os::FileWriteResult replace(const std::string& file, const std::string& text) {
        // The part points into text rather than owning a copy; text outlives the call.
        return os::replaceFile(file, {os::FilePart{text.data(), text.size()}});
    }

    std::string folder;
};

using ReplaceFile = TempFolder;

TEST_F(ReplaceFile, WritesANewFileAndReplacesAnOldOneWithNothingLeftBeside) {
    std::string target = path("picture.bmp");
    const char bytes[] = "BM\n\r\0\x1a binary";  // line ends, a NUL and Ctrl+Z stay bytes
    // The explicit length keeps the bytes after the embedded NUL; subtracting 1 drops only the
    // literal's terminator, leaving 13 bytes.
    std::string first(bytes, sizeof bytes - 1);
    ASSERT_TRUE(replace(target, first).written);
    EXPECT_EQ(contents(target), first);

    // The parts must be joined in order. The 4 new bytes are fewer than the 13 old ones, so an
    // overwrite without truncation would show in the contents.
    os::FileWriteResult second = os::replaceFile(target, {os::FilePart{"AB", 2}, os::FilePart{"CD", 2}});
    EXPECT_TRUE(second.written);
    EXPECT_EQ(second.reason, "");
    EXPECT_EQ(contents(target), "ABCD");
    // A temporary file left by either replacement would appear here as a second name.
    EXPECT_EQ(entries(), std::vector<std::string>{"picture.bmp"});
}

TEST_F(ReplaceFile, RefusesAFolderAndAReadOnlyFileAndKeepsThem) {
    std::string sub = path("sub");
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
    os::FileWriteResult onFolder = replace(sub, "x");
    EXPECT_FALSE(onFolder.written);
    EXPECT_EQ(onFolder.reason, "not a regular file");

    std::string locked = path("locked.bmp");
    write(locked, "old");
    ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    os::FileWriteResult onReadOnly = replace(locked, "new");
    EXPECT_FALSE(onReadOnly.written);
    // The wording is the system's and may vary, so only its presence is checked.
    EXPECT_NE(onReadOnly.reason, "");
    EXPECT_EQ(contents(locked), "old");
    // Just sub and locked.bmp: a refused replacement must not leave a working file either.
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(ReplaceFile, FailsInAMissingFolderWithTheSystemsReason) {
    os::FileWriteResult result = replace(path("missing\\picture.bmp"), "x");
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.reason, "");
    // Windows message texts normally end in a line break; the reason has to come without one.
    EXPECT_EQ(result.reason.find('\n'), std::string::npos);
}

// NUL names a device in whatever folder it is used, and opening it for writing succeeds, so the
// refusal must come from checking the kind.
TEST_F(ReplaceFile, RefusesADevice) {
    os::FileWriteResult result = replace("NUL", "x");
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.reason, "not a regular file");
}

using InputFile = TempFolder;

TEST_F(InputFile, ReadsSeeksAndToldKindsApart) {
    std::string file = path("words.txt");
    write(file, "cat\r\ndog\n");
    os::InputFile input;
    ASSERT_TRUE(input.open(file));
    EXPECT_EQ(input.kind(), os::FileKind::Regular);
    EXPECT_EQ(input.size(), 9);
    char buffer[16];
    EXPECT_EQ(input.read(buffer, sizeof buffer), 9);
    EXPECT_EQ(std::string(buffer, 9), "cat\r\ndog\n");  // the bytes, no text mode
    EXPECT_EQ(input.read(buffer, sizeof buffer), 0);
    // Offset 5 is just past "cat\r\n", counting both line-end bytes. Seeking also has to work
    // after the read that returned 0 at the end.
    EXPECT_TRUE(input.seek(5));
    EXPECT_EQ(input.position(), 5);
    EXPECT_EQ(input.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "dog");

    os::InputFile onFolder;
    ASSERT_TRUE(onFolder.open(folder));
    EXPECT_EQ(onFolder.kind(), os::FileKind::Folder);
    // A folder opens successfully but has no byte size, hence -1.
    EXPECT_EQ(onFolder.size(), -1);

    os::InputFile missing;
    EXPECT_FALSE(missing.open(path("none.txt")));
    EXPECT_FALSE(missing.isOpen());
    // Reading without an open file gives -1, distinct from the 0 that marks the end.
    EXPECT_EQ(missing.read(buffer, 1), -1);
}

TEST(SystemProcess, ReadsTheEnvironmentAndErrorTextsAndKnowsItsMainThread) {
    ASSERT_TRUE(SetEnvironmentVariableA("VELLO_WIN32_TEST", "a value"));
    EXPECT_EQ(os::environmentValue("VELLO_WIN32_TEST"), "a value");
    // A null value deletes the variable, so an unset variable must read as an empty string.
    ASSERT_TRUE(SetEnvironmentVariableA("VELLO_WIN32_TEST", nullptr));
    EXPECT_EQ(os::environmentValue("VELLO_WIN32_TEST"), "");

    // The code is planted by hand and belongs to this thread; another system call before
    // lastErrorText could overwrite it.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_NE(os::lastErrorText(), "");
    EXPECT_TRUE(os::systemVersion().windowsNT);

    EXPECT_TRUE(os::onMainThread());
    // Starts as true so that the final check passes only if the other thread really stored false.
    // The join comes before the read, so there is no race.
    bool onOther = true;
    std::thread([&] { onOther = os::onMainThread(); }).join();
    EXPECT_FALSE(onOther);
}

TEST(SystemClock, TicksInMillisecondsAndNeverGoesBack) {
    std::uint32_t before = os::tickCount();
    Sleep(120);
    std::uint32_t after = os::tickCount();
    // GetTickCount's steps are coarse (10 to 16 ms on Windows).
    EXPECT_GE(after - before, 100u);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x68 is still
    // 120. The wide upper limit leaves room for a busy machine yet catches a wrong unit.
    EXPECT_LT(after - before, 2000u);
}

}  // namespace
