// trees_click_bench: the time from a synthesized click in the window to the
// order-5 full tree fully on the screen, as the tree program handles it:
// waitForClick, clear, draw the tree, then the repaint that puts it on the
// screen. The clock starts at the click event's own time stamp (taken when
// the graphics thread builds it from the release), so xdotool's start-up and
// its built-in delays are not counted; the stamp has millisecond resolution.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "graphics/gevents.h"
#include "graphics/gtypes.h"
#include "graphics/gwindow.h"
#include "runtime/console.h"
#include "runtime/error.h"

namespace {

// The full tree program's recursion (branch probability 1), same constants.
void drawTree(GWindow& gw, int order, GPoint start, double length, double direction) {
    if (order < 0) return;
    gw.setColor(order <= 1 ? "#2e8b57" : "#8b7765");
    GPoint end = gw.drawPolarLine(start, length, direction);
    for (int i = -3; i <= 3; i++) drawTree(gw, order - 1, end, length * 0.7, direction + 15 * i);
}

std::string findWindow() {
    FILE* p = popen("xdotool search --sync --onlyvisible --name '^Recursive Trees$' 2>/dev/null | head -n1", "r");
    if (!p) return "";
    char line[64] = {0};
    if (!fgets(line, sizeof line, p)) line[0] = 0;
    pclose(p);
    std::string id(line);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

void BM_ClickToOrderFiveTreeOnScreen(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under tests/support/with-xvfb");
        return;
    }
    static int token;
    programInstance = &token;
    applicationStarted = true;
    // One window for every repetition: a process can make only one.
    static GWindow* window = nullptr;
    static std::string id;
    if (window == nullptr) {
        window = new GWindow(600, 600);
        window->setWindowTitle("Recursive Trees");
        window->repaint();
        id = findWindow();
    }
    GWindow& gw = *window;
    if (id.empty()) {
        state.SkipWithError("window not found (is xdotool installed?)");
        return;
    }
    // Alternate between two points so every move really moves the pointer.
    int n = 0;
    for (auto _ : state) {
        std::string click =
            "xdotool mousemove --window " + id + " " + std::to_string(300 + (n++ % 2) * 10) + " 300 click 1 &";
        // In the background: the program must already be waiting when the click comes.
        if (std::system(click.c_str()) != 0) {
            state.SkipWithError("xdotool failed");
            break;
        }
        GMouseEvent e;
        waitForClick(e);
        gw.clear();
        drawTree(gw, 5, GPoint(300, 600), 150, 90);
        gw.repaint();
        double doneMs =
            std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
        state.SetIterationTime((doneMs - e.getEventTime()) / 1000.0);
        // Let xdotool finish its own trailing delay before the next click.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}
BENCHMARK(BM_ClickToOrderFiveTreeOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
