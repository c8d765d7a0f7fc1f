// pty_session.h: runs a program on its own pseudo-terminal so a test can see
// exactly what a terminal would receive (escape sequences included) and type
// into it, Ctrl+C and Ctrl+D too.
//
//   PtySession session({"/path/to/program"}, {"VAR=value"});
//   ASSERT_TRUE(session.waitFor("prompt> "));
//   session.send("answer\r");
//   int status = session.waitExit();   // a waitpid status, or -1 on time-out
//   session.output();                  // everything the program wrote
#ifndef VELLO_TESTS_PTY_SESSION_H
#define VELLO_TESTS_PTY_SESSION_H

#include <sys/types.h>
#include <string>
#include <vector>

class PtySession {
public:
    // Starts argv on a new 80 x 24 pseudo-terminal with `environment` (NAME=value
    // entries) added to this process's environment.
    PtySession(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    // Kills the program if it still runs.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Reads until the output so far contains `text` at or after `from`; false
    // after `timeoutMs` or when the program's side closed first.
    bool waitFor(const std::string& text, int timeoutMs = 5000, size_t from = 0);

    // Reads whatever arrives within `ms`.
    void readFor(int ms);

    // Writes raw bytes as typed keys ("\r" is Enter, "\x03" Ctrl+C, "\x04" Ctrl+D).
    void send(const std::string& keys);

    // True while the program has not ended.
    bool running();

    // Waits for the program to end, reading its output to the last byte;
    // the waitpid status, or -1 after `timeoutMs`.
    int waitExit(int timeoutMs = 5000);

    const std::string& output() const {
        return text;
    }
    pid_t pid() const {
        return child;
    }

private:
    bool readSome(int timeoutMs);  // false once the terminal's other side is closed

    pid_t child = -1;
    int master = -1;
    bool reaped = false;
    int status = 0;
    std::string text;
};

#endif
