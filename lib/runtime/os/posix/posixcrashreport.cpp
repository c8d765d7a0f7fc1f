// crashreport.cpp: the crash line. The signal handler only writes fixed texts
// with write(2), so it is async-signal-safe; in a learner's debug build it
// only records the signal, and the line with the learner's file and line is
// written when the sanitizer, which reports the same crash, ends the program
// (its death callback, run where the sanitizer's own symbolizer already runs).
#include "runtime/crashreport.h"

#include "runtime/console.h"
#include "runtime/learner.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <string>

namespace {

struct SignalWords {
    int sig;
    const char* line;  // without "Error: " and the line break
};

const SignalWords SIGNAL_WORDS[] = {
    {SIGSEGV,
     "segmentation fault: the program touched memory that is not its own (an index out of range, a bad pointer, "
     "or a recursion too deep?)"},
    {SIGBUS, "bus error: the program touched memory that is not there"},
    {SIGFPE, "division by zero: the program divided an integer by zero (floating point exception)"},
    {SIGILL,
     "illegal instruction: the program ran code that cannot run (a function that returns a value ended without "
     "return?)"},
    {SIGABRT, "the program stopped itself (abort), often an assert whose condition was false"},
};

// What a sanitizer names its reports, in a beginner's words.
struct ReportWords {
    const char* kind;
    const char* line;
};

const ReportWords REPORT_WORDS[] = {
    {"heap-buffer-overflow", "an array or a string was used outside its bounds"},
    {"stack-buffer-overflow", "an array was used outside its bounds"},
    {"global-buffer-overflow", "an array was used outside its bounds"},
    {"container-overflow", "a container was used outside its bounds"},
    {"heap-use-after-free", "memory was used after it was freed (delete)"},
    {"double-free", "memory was freed (delete) twice"},
    {"stack-overflow", "the stack overflowed: a recursion too deep, or one that never ends"},
    {"stack-use-after-return", "a local variable was used after its function returned"},
    {"stack-use-after-scope", "a local variable was used after its block ended"},
    {"alloc-dealloc-mismatch", "memory was freed the wrong way (new[] with delete, or new with delete[])"},
    {"bad-free", "delete was given an address new did not give"},
    {"new-delete-type-mismatch", "memory was freed as the wrong type"},
};

// UndefinedBehaviorSanitizer names no kind, only its message ("runtime
// error: division by zero"): a part of the message, in a beginner's words.
const ReportWords MESSAGE_WORDS[] = {
    {"division by zero", "division by zero: the program divided an integer by zero"},
    {"null pointer", "a null pointer was used (a pointer that points nowhere)"},
    {"out of bounds for type", "an array was used outside its bounds"},
    {"signed integer overflow", "an int calculation overflowed: its result does not fit in an int"},
    {"negation of", "an int calculation overflowed: its result does not fit in an int"},
    {"shift", "a shift went outside the range of its type"},
    {"end of a value-returning function", "a function that returns a value ended without return"},
    {"is not a valid value for type", "a variable was used before it was given a value"},
    {"misaligned address", "a pointer was used that points to no object of its type"},
    {"outside the range of representable values", "a number too big for the type it was converted to"},
};

const char* const LEAK_LINE = "memory the program allocated (new) was never freed (delete), reported above";
const char* const UNDEFINED_LINE = "the program did something C++ does not allow, reported above";

std::atomic<int> crashSignal{0};
// The first "runtime error: " message the sanitizer printed, and whether it
// reported leaks (also after exit() in the middle of the program).
char undefinedMessage[256] = "";
std::atomic<bool> leaksReported{false};
std::atomic<bool> lineWritten{false};
std::atomic<bool> normalEnd{false};
std::atomic<bool> waitForSanitizer{false};
// Set once a sanitizer has begun to end the program: the abort it may end
// with (abort_on_error) is no crash of the program's own.
std::atomic<bool> sanitizerEnding{false};
struct sigaction previousActions[NSIG];

void writeText(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0) return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Async-signal-safe: fixed texts only.
void writeLine(const char* words, const char* location) {
    if (lineWritten.exchange(true)) return;
    writeText("Error: ");
    writeText(words);
    if (location != nullptr && *location != '\0') {
        writeText(" at ");
        writeText(location);
    }
    writeText("\n");
}

const char* wordsForSignal(int sig) {
    for (const SignalWords& words : SIGNAL_WORDS) {
        if (words.sig == sig) return words.line;
    }
    return nullptr;
}

// Runs what was there before (the console's restore, a sanitizer's report,
// or the default action).
void chain(int sig, siginfo_t* info, void* context) {
    struct sigaction& previous = previousActions[sig];
    bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
    if (previous.sa_flags & SA_SIGINFO) {
        sigaction(sig, &previous, nullptr);
        previous.sa_sigaction(sig, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        sigaction(sig, &previous, nullptr);
        previous.sa_handler(sig);
        return;
    }
    signal(sig, SIG_DFL);
    // A fault comes back when its instruction runs again; anything else is
    // sent again and delivered once this handler returns.
    if (!fault || info == nullptr || info->si_code <= 0) raise(sig);
}

void onCrashSignal(int sig, siginfo_t* info, void* context) {
    int savedErrno = errno;
    bool sent = sig != SIGABRT && (info == nullptr || info->si_code <= 0);
    if (!sent && !sanitizerEnding.load()) {
        crashSignal.store(sig);
        if (!waitForSanitizer.load()) writeLine(wordsForSignal(sig), nullptr);
    }
    chain(sig, info, context);
    errno = savedErrno;
}

template <typename Function>
Function sanitizerFunction(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

// In the sanitizer's dying moments: in a learner's debug build the line, with
// the kind of its report and the learner's place.
void onSanitizerDeath() {
    sanitizerEnding.store(true);
    if (!waitForSanitizer.load()) return;
    const char* words = nullptr;
    auto present = sanitizerFunction<int (*)()>("__asan_report_present");
    auto description = sanitizerFunction<const char* (*)()>("__asan_get_report_description");
    if (present != nullptr && description != nullptr && present() != 0 && description() != nullptr) {
        for (const ReportWords& report : REPORT_WORDS) {
            if (std::strcmp(report.kind, description()) == 0) words = report.line;
        }
    }
    for (const ReportWords& report : MESSAGE_WORDS) {
        if (words == nullptr && std::strstr(undefinedMessage, report.kind) != nullptr) words = report.line;
    }
    if (words == nullptr && crashSignal.load() != 0) words = wordsForSignal(crashSignal.load());
    if (words == nullptr) words = normalEnd.load() || leaksReported.load() ? LEAK_LINE : UNDEFINED_LINE;
    std::string location = words == LEAK_LINE ? std::string() : learnerCodeLocation();
    writeLine(words, location.c_str());
}

// Every sanitizer runtime loaded keeps its own callbacks (GCC's AddressSanitizer
// and UndefinedBehaviorSanitizer are two libraries); true when one took it.
int registerDeathCallback(struct dl_phdr_info* info, size_t, void* registered) {
    void* library = ::dlopen(info->dlpi_name[0] != '\0' ? info->dlpi_name : nullptr, RTLD_NOLOAD | RTLD_LAZY);
    if (library == nullptr) return 0;
    auto setCallback = reinterpret_cast<void (*)(void (*)())>(::dlsym(library, "__sanitizer_set_death_callback"));
    if (setCallback != nullptr) {
        setCallback(onSanitizerDeath);
        *static_cast<bool*>(registered) = true;
    }
    ::dlclose(library);
    return 0;
}

}  // namespace

extern "C" void velloSanitizerPrinted(const char* text) {
    const char* const MARK = "runtime error: ";
    if (text != nullptr && std::strstr(text, "LeakSanitizer: detected memory leaks") != nullptr) {
        leaksReported.store(true);
    }
    const char* found = text != nullptr ? std::strstr(text, MARK) : nullptr;
    if (found == nullptr || undefinedMessage[0] != '\0') return;
    found += std::strlen(MARK);
    size_t length = std::strcspn(found, "\n");
    if (length >= sizeof undefinedMessage) length = sizeof undefinedMessage - 1;
    std::memcpy(undefinedMessage, found, length);
    undefinedMessage[length] = '\0';
}

void installCrashReport() {
    // The line of a stack overflow needs a stack to run on.
    installAlternateSignalStack();
    bool registered = false;
    // Only a sanitized program has one; the walk is for it alone.
    if (::dlsym(RTLD_DEFAULT, "__sanitizer_set_death_callback") != nullptr) {
        ::dl_iterate_phdr(registerDeathCallback, &registered);
    }
    waitForSanitizer.store(registered && isLearnerDebugBuild());
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction& previous = previousActions[sig];
        if (sigaction(sig, nullptr, &previous) != 0) continue;
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_sigaction = onCrashSignal;
        // The alternate stack, where there is one, lets a stack overflow be told.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

void reportUncaughtException() {
    std::string words = "an exception was thrown and never caught";
    if (std::current_exception() != nullptr) words += ": " + describeCurrentException();
    std::string location = learnerCodeLocation();
    writeLine(words.c_str(), location.c_str());
}

void noteNormalEnd() {
    normalEnd.store(true);
}
