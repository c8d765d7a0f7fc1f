// vello_check_grading_bench: a class of 60 submissions of the trees
// exercise (links to trees-full-demo), graded by one vello-check --each with
// --jobs equal to the cores, against one submission graded alone. The goal:
// the class takes at most (60 / cores + 1) times one submission's time;
// the counters give both times, their ratio and that bound. Also the time
// 50 arrow keys add to a check (the goal: under 2 s).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string scratch() {
    char pattern[] = "/tmp/vello-check-bench-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// Seconds for one grading run of `count` submissions, or -1 when it failed.
double grade(const std::string& folder, int count, int jobs) {
    std::vector<std::string> args = {VELLO_CHECK,       "--jobs", std::to_string(jobs), "--as",
                                     "TREES_FULL_DEMO", "--out",  folder + "/results",  TREES_CHECK,
                                     "--each"};
    for (int i = 0; i < count; i++) {
        std::string link = folder + "/submission-" + std::to_string(i);
        if (symlink(TREES_FULL_DEMO, link.c_str()) != 0) return -1;
        args.push_back(link);
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(VELLO_CHECK, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::system(("rm -rf '" + folder + "'").c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_GradeSixtySubmissionsOnAllCores(benchmark::State& state) {
    int cores = int(sysconf(_SC_NPROCESSORS_ONLN));
    // One submission alone: the best of three.
    double one = 1e9;
    for (int i = 0; i < 3; i++) {
        double t = grade(scratch(), 1, 1);
        if (t < 0) {
            state.SkipWithError("one submission did not pass full.check");
            return;
        }
        one = std::min(one, t);
    }
    double all = 0;
    for (auto _ : state) {
        all = grade(scratch(), 60, cores);
        if (all < 0) {
            state.SkipWithError("the class did not pass full.check");
            return;
        }
        state.SetIterationTime(all);
    }
    state.counters["cores"] = cores;
    state.counters["one_s"] = one;
    state.counters["class_s"] = all;
    state.counters["ratio"] = all / one;
    state.counters["bound"] = 60.0 / cores + 1;
}
BENCHMARK(BM_GradeSixtySubmissionsOnAllCores)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Seconds for one vello-check run of a check file with `content`, or -1.
double runCheck(const std::string& content) {
    std::string folder = scratch();
    std::ofstream(folder + "/keys.check") << content;
    std::string command =
        "TREES_FULL_DEMO='" TREES_FULL_DEMO "' '" VELLO_CHECK "' '" + folder + "/keys.check' > /dev/null 2>&1";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::system(("rm -rf '" + folder + "'").c_str());
    return status == 0 ? seconds : -1;
}

// The same check with and without 50 keys: the difference is the keys' time.
void BM_FiftyArrowKeys(benchmark::State& state) {
    const std::string start = "run $TREES_FULL_DEMO\nwindow Recursive Trees\nclick 50 50\n";
    std::string keys = "key";
    for (int i = 0; i < 50; i++) keys += " Right";
    for (auto _ : state) {
        double with = 1e9, without = 1e9;
        for (int i = 0; i < 3; i++) {
            double a = runCheck(start + keys + "\nclick 60 50\n"), b = runCheck(start + "click 60 50\n");
            if (a < 0 || b < 0) {
                state.SkipWithError("the check did not pass");
                return;
            }
            with = std::min(with, a);
            without = std::min(without, b);
        }
        state.SetIterationTime(std::max(0.0, with - without));
    }
}
BENCHMARK(BM_FiftyArrowKeys)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
