// foreground_job: the part of a job-control shell the Ctrl+Z test needs. Runs
// a program as the terminal's foreground job in a process group of its own (a
// session leader's group is orphaned, and the kernel discards stops sent to
// one). When the job stops, takes the terminal back, writes "[stopped]", waits
// for a line and continues the job in the foreground, as `fg` does. Ends with
// the job's status: its exit code, or 128 + the signal that ended it.
//
//   foreground_job PROGRAM [ARGS...]
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    signal(SIGTTOU, SIG_IGN);  // to hand the terminal over from the background
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        signal(SIGTTOU, SIG_DFL);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    while (true) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) != job) return 2;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        if (WIFSTOPPED(status)) {
            tcsetpgrp(STDIN_FILENO, getpgrp());
            std::fputs("[stopped]\n", stdout);
            std::fflush(stdout);
            int c;
            while ((c = std::getchar()) != EOF && c != '\n') {
            }
            tcsetpgrp(STDIN_FILENO, job);
            kill(-job, SIGCONT);
        }
    }
}
