// webwindow.cpp: the window backend of a page. The program and this
// backend's graphics thread are workers; what only the page's own thread
// may touch (the canvas, the menu bar, the dialogs, the download, the
// clipboard) is done there by vello-window.js, called synchronously from the
// graphics thread. The page reports what the user does through the
// velloWeb* functions below, which only post to the loop (webloop.h), so
// every report comes from the graphics thread, in order, as from any other
// backend.
#include <emscripten.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/image.h"
#include "graphics/pcgraphics/web/webloop.h"

namespace pcgraphics {

namespace {

// Whether the page shows a window; written on the graphics thread.
std::atomic<bool> windowOpen{false};
// The page's dialog is open until it answers (any thread reads).
std::atomic<bool> dialogOpen{false};

// The menu bar for the page: one line per entry of MENU_ITEMS, "M label",
// "I command label" or "-".
std::string menuDescription() {
    std::string text;
    for (int i = 0; i < MENU_ITEM_COUNT; i++) {
        const MenuItem& item = MENU_ITEMS[i];
        if (item.label == nullptr) {
            text += "-\n";
        } else if (item.isMenu) {
            text += std::string("M ") + item.label + "\n";
        } else {
            text += "I " + std::to_string(static_cast<int>(item.command)) + " " + item.label + "\n";
        }
    }
    return text;
}

// Our 0x00RRGGBB words as an ImageData's R, G, B, A bytes.
std::vector<std::uint8_t> rgbaOf(const std::uint32_t* pixels, int stride, PixelRect r) {
    int w = r.right - r.left;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * (r.bottom - r.top) * 4);
    std::uint8_t* out = bytes.data();
    for (int y = r.top; y < r.bottom; y++) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride + r.left;
        for (int x = 0; x < w; x++) {
            std::uint32_t p = row[x];
            *out++ = static_cast<std::uint8_t>(p >> 16);
            *out++ = static_cast<std::uint8_t>(p >> 8);
            *out++ = static_cast<std::uint8_t>(p);
            *out++ = 0xFF;
        }
    }
    return bytes;
}

// The page's answer to its last dialog (a file name), as UTF-8.
std::string dialogAnswer() {
    int length = MAIN_THREAD_EM_ASM_INT({ return lengthBytesUTF8(VelloWindow.answer || ""); });
    std::string answer(static_cast<std::size_t>(length) + 1, '\0');
    MAIN_THREAD_EM_ASM({ stringToUTF8(VelloWindow.answer || "", $0, $1); }, &answer[0], length + 1);
    answer.resize(static_cast<std::size_t>(length));
    return answer;
}

// Runs the loop until the page's dialog is answered: the window goes on
// being painted meanwhile, and its modal dialog keeps input away.
void awaitDialog() {
    webloop::run([] { return !dialogOpen.load(); });
}

bool connect() {
    webloop::reset();
    return MAIN_THREAD_EM_ASM_INT({ return typeof VelloWindow == "object" ? 1 : 0; }) != 0;
}

bool showArea(PixelRect rect, bool) {
    if (!windowOpen.load()) return false;
    std::vector<std::uint8_t> bytes;
    {
        ImageGuard image;
        const std::uint32_t* pixels = image.pixels();
        if (pixels == nullptr) return false;
        if (rect.left < 0) rect.left = 0;
        if (rect.top < 0) rect.top = 0;
        if (rect.right > image.width()) rect.right = image.width();
        if (rect.bottom > image.height()) rect.bottom = image.height();
        if (rect.isEmpty()) return true;
        bytes = rgbaOf(pixels, image.stride(), rect);
    }
    // Synchronous: the page has put the pixels on its canvas when this returns.
    MAIN_THREAD_EM_ASM({ VelloWindow.paint($0, $1, $2, $3, $4); }, bytes.data(), rect.left, rect.top,
                       rect.right - rect.left, rect.bottom - rect.top);
    return true;
}

void openWindow(int width, int height, const std::string& title) {
    std::string menu = menuDescription();
    MAIN_THREAD_EM_ASM({ VelloWindow.open($0, $1, UTF8ToString($2), UTF8ToString($3)); }, width, height, title.c_str(),
                       menu.c_str());
    windowOpen.store(true);
    showArea(PixelRect{0, 0, width, height}, true);
}

void closeWindow() {
    if (!windowOpen.exchange(false)) return;
    MAIN_THREAD_EM_ASM({ VelloWindow.close(); });
    dialogOpen.store(false);
}

bool hasWindow() {
    return windowOpen.load();
}

void runLoop() {
    webloop::run(nullptr);
}

void postCall(void (*fn)(void* data), void* data) {
    webloop::post([fn, data] { fn(data); });
}

void setVisible(bool flag) {
    MAIN_THREAD_EM_ASM({ VelloWindow.setVisible($0 != 0); }, flag ? 1 : 0);
}

void setTitle(const std::string& title) {
    MAIN_THREAD_EM_ASM({ VelloWindow.setTitle(UTF8ToString($0)); }, title.c_str());
}

void messageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    dialogOpen.store(true);
    MAIN_THREAD_EM_ASM({ VelloWindow.messageBox(UTF8ToString($0), UTF8ToString($1), $2); }, caption.c_str(),
                       text.c_str(), static_cast<int>(icon));
    awaitDialog();
}

void copyToClipboard(const ImageSnapshot& image) {
    if (image.isEmpty()) return;
    std::vector<std::uint8_t> bytes =
        rgbaOf(image.pixels.data(), image.width, PixelRect{0, 0, image.width, image.height});
    MAIN_THREAD_EM_ASM({ VelloWindow.copy($0, $1, $2); }, bytes.data(), image.width, image.height);
}

// A name the page's file system takes as one file in /tmp.
std::string fileNameFrom(std::string name) {
    for (char& c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    if (name.empty() || name == "." || name == "..") name = "picture.bmp";
    // As the Linux dialog does: a name without an extension is a bitmap file.
    if (name.find('.') == std::string::npos) name += ".bmp";
    return name;
}

// The page's save dialog asks for a name; the core then writes the file,
// and the job posted here (run after the menu command's) hands it to the
// browser as a download and removes it.
std::string askSaveFile() {
    dialogOpen.store(true);
    MAIN_THREAD_EM_ASM({ VelloWindow.askSaveFile(); });
    awaitDialog();
    std::string name = dialogAnswer();
    if (name.empty()) return "";
    name = fileNameFrom(name);
    std::string path = "/tmp/" + name;
    webloop::post([path, name] {
        MAIN_THREAD_EM_ASM({ VelloWindow.download(UTF8ToString($0), UTF8ToString($1)); }, path.c_str(), name.c_str());
    });
    return path;
}

const EventLoop WEB_LOOP = {
    connect,       openWindow,          closeWindow,       hasWindow,          runLoop,
    webloop::quit, webloop::drain,      postCall,          webloop::startTick, webloop::stopTick,
    showArea,      setVisible,          setTitle,          messageBox,         copyToClipboard,
    askSaveFile,   webloop::startTimer, webloop::stopTimer};

// Reports from the page go only to the window they were meant for.
void whileOpen(void (*report)(int, int, int, int), int a, int b, int c, int d) {
    webloop::post([=] {
        if (windowOpen.load()) report(a, b, c, d);
    });
}

}  // namespace

const Backend& defaultBackend() {
    return threadedBackend(WEB_LOOP);
}

}  // namespace pcgraphics

// --- What the page reports (its own thread: these only post) ----------------------

using pcgraphics::KeyMeaning;
using pcgraphics::MenuCommand;
using pcgraphics::MouseMessage;

extern "C" {

// message: a MouseMessage; (x, y): whole pixels of the canvas.
EMSCRIPTEN_KEEPALIVE void velloWebPointer(int message, int x, int y) {
    pcgraphics::whileOpen(
        [](int m, int px, int py, int) { pcgraphics::reportPointer(static_cast<MouseMessage>(m), px, py); }, message, x,
        y, 0);
}

// A key the page has translated (vello-window.js); hardwareKey tells the
// physical keys apart.
EMSCRIPTEN_KEEPALIVE void velloWebKeyPress(unsigned hardwareKey, int keyCode, int typesCharacter, int modifiers) {
    pcgraphics::whileOpen(
        [](int key, int code, int types, int mods) {
            pcgraphics::reportKeyPress(static_cast<unsigned>(key), KeyMeaning{code, types != 0}, mods);
        },
        static_cast<int>(hardwareKey), keyCode, typesCharacter, modifiers);
}

EMSCRIPTEN_KEEPALIVE void velloWebKeyRelease(unsigned hardwareKey, int modifiers) {
    pcgraphics::whileOpen(
        [](int key, int mods, int, int) { pcgraphics::reportKeyRelease(static_cast<unsigned>(key), mods); },
        static_cast<int>(hardwareKey), modifiers, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void velloWebKeyboardLost() {
    pcgraphics::whileOpen([](int, int, int, int) { pcgraphics::reportKeyboardLost(); }, 0, 0, 0, 0);
}

// The page is being left, as a click on a window's close button.
EMSCRIPTEN_KEEPALIVE void velloWebCloseRequest() {
    pcgraphics::whileOpen([](int, int, int, int) { pcgraphics::reportCloseRequest(); }, 0, 0, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void velloWebMenuCommand(int command) {
    pcgraphics::whileOpen([](int c, int, int, int) { pcgraphics::reportMenuCommand(static_cast<MenuCommand>(c)); },
                          command, 0, 0, 0);
}

// The page's dialog was answered (its answer, if any, is VelloWindow.answer).
EMSCRIPTEN_KEEPALIVE void velloWebDialogClosed() {
    pcgraphics::dialogOpen.store(false);
    pcgraphics::webloop::post([] {});
}
}
