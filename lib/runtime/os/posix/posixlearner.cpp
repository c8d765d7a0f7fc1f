// posixlearner.cpp: a learner's build on POSIX: the data-file search, and the
// learner's file and line read through the sanitizer's symbolizer (present in
// a learner's debug build, looked up at run time so no other program needs it).
#include "runtime/learner.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <vector>

namespace {

// Set by rememberErrorLocation and read by errorLocation on the same thread, so one thread never
// sees the place of another's error; empty until the first call there.
thread_local std::string lastErrorLocation;

// The sources of the library itself: frames there are not the learner's.
std::string librarySourceRoot() {
    // Cutting this file's own path off the end of __FILE__ leaves the prefix the library's sources
    // share: "/src/lib/runtime/os/posix/posixlearner.cpp" gives "/src/lib/".
    std::string file = __FILE__;
    size_t at = file.rfind("runtime/os/posix/posixlearner.cpp");
    return at == std::string::npos ? std::string() : file.substr(0, at);
}

std::string programPath() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure gives an empty path.
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string programFolder() {
    std::string program = programPath();
    size_t slash = program.rfind('/');
    // A program directly under the root keeps the slash: "/prog" gives "/", "/home/a/prog" gives
    // "/home/a".
    return slash == std::string::npos ? "" : program.substr(0, slash == 0 ? 1 : slash);
}

std::string currentFolder() {
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string(".");
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos;
}

std::vector<std::string> searchedFolders() {
    std::vector<std::string> folders;
    // The order is the precedence: findDataFile takes the first folder that has the file.
    for (const std::string& folder : {programFolder(), currentFolder(), learnerDataFolder()}) {
        if (folder.empty()) continue;
        // Often two of these are the same folder; dropping repeats keeps dataFoldersSearched from
        // naming one twice.
        bool seen = false;
        for (const std::string& earlier : folders) seen = seen || earlier == folder;
        if (!seen) folders.push_back(folder);
    }
    return folders;
}

bool isFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

using Symbolizer = void (*)(void* pc, const char* format, char* out, size_t size);

Symbolizer symbolizer() {
    static Symbolizer found = reinterpret_cast<Symbolizer>(::dlsym(RTLD_DEFAULT, "__sanitizer_symbolize_pc"));
    return found;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // An empty prefix matches nothing; otherwise an unknown library root would make isLearnerFrame
    // reject every frame.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// A frame of the learner's own code: in the program itself, in a source file
// that is neither the library's nor the system's.
bool isLearnerFrame(const std::string& module, const std::string& file, const std::string& program) {
    if (module != program || file.empty() || file[0] != '/') return false;
    if (startsWith(file, "/usr/") || file.find("/include/vello/") != std::string::npos) return false;
    return !startsWith(file, librarySourceRoot());
}

}  // namespace

std::string findDataFile(const std::string& name) {
    if (!isLearnerBuild() || !isPlainName(name)) return name;
    for (const std::string& folder : searchedFolders()) {
        std::string path = folder == "/" ? "/" + name : folder + "/" + name;
        if (isFile(path)) return path;
    }
    return name;
}

std::string dataFoldersSearched(const std::string& name) {
    if (!isLearnerBuild() || !isPlainName(name)) return "";
    std::vector<std::string> folders = searchedFolders();
    std::string text = " (looked in ";
    for (size_t i = 0; i < folders.size(); i++) {
        // Three folders read "a, b and c", two read "a and b".
        if (i > 0) text += i + 1 == folders.size() ? " and " : ", ";
        text += folders[i];
    }
    return text + ")";
}

std::string learnerCodeLocation() {
    Symbolizer symbolize = symbolizer();
    if (!isLearnerDebugBuild() || symbolize == nullptr) return "";
    void* frames[64];
    int count = ::backtrace(frames, 64);
    std::string program = programPath();
    for (int i = 0; i < count; i++) {
        char text[1024] = "";
        // A return address: the call lies just before it.
        symbolize(static_cast<char*>(frames[i]) - 1, "%m|%s|%l|%f", text, sizeof text);
        std::string fields[4];
        size_t begin = 0;
        std::string line = text;
        // Splits module, source file, line and function. The last field takes the whole rest, so a
        // bar inside a function's name stays in it; fields missing from the text stay empty, and
        // isLearnerFrame refuses an empty file.
        for (int f = 0; f < 4; f++) {
            size_t bar = f < 3 ? line.find('|', begin) : std::string::npos;
            fields[f] = line.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin);
            if (bar == std::string::npos) break;
            begin = bar + 1;
        }
        // Frames run from the innermost call outwards, so the first one accepted is the learner's
        // code nearest to the error.
        if (!isLearnerFrame(fields[0], fields[1], program)) continue;
        std::string function = fields[3].substr(0, fields[3].find('('));
        std::string file = fields[1].substr(fields[1].rfind('/') + 1);
        return file + ":" + fields[2] + " in " + function;
    }
    return "";
}

void rememberErrorLocation() {
    // Overwrites even with an empty result, so an earlier error's place is not reported for a
    // later one.
    lastErrorLocation = learnerCodeLocation();
}

std::string errorLocation() {
    return lastErrorLocation;
}
