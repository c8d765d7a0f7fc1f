// win32menus.cpp: the graphics window's menu bar (the core's MENU_ITEMS,
// by their command numbers), its icon, and the dialogs and clipboard the
// commands use. Graphics thread: the commands run inside the window
// procedure, and a dialog's own loop keeps the window painted meanwhile.
#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <cstring>
#include <string>

#include "graphics/pcgraphics/backend.h"
#include "graphics/pcgraphics/bmp.h"
#include "graphics/pcgraphics/gdi/widetext.h"
#include "graphics/pcgraphics/win32/win32backend.h"
#include "graphics/pcgraphics/windowicon.h"

namespace pcgraphics {

namespace {

// The 16-colour palette's entries for the icon's letters.
const int ICON_BLUE = 12;
const int ICON_DARK_BLUE = 4;
const int ICON_WHITE = 15;

// 32 x 32 at 4 bits a pixel, with its transparency mask (1: the screen
// shows through).
HICON makeBuiltInIcon() {
    unsigned char andBits[128];
    unsigned char xorBits[512];
    std::memset(andBits, 0, sizeof andBits);
    std::memset(xorBits, 0, sizeof xorBits);
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            int colour = 0;
            switch (WINDOW_ICON_ROWS[y][x]) {
            case 'b': colour = ICON_BLUE; break;
            case 'd': colour = ICON_DARK_BLUE; break;
            case 'w': colour = ICON_WHITE; break;
            default: andBits[y * 4 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8)); break;
            }
            xorBits[y * 16 + x / 2] |= static_cast<unsigned char>(x % 2 == 0 ? colour << 4 : colour);
        }
    }
    return CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 4, andBits, xorBits);
}

}  // namespace

HICON createWindowIcon() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (icon == nullptr) icon = makeBuiltInIcon();
    if (icon == nullptr) icon = LoadIconW(nullptr, MAKEINTRESOURCEW(32517));  // IDI_WINLOGO
    return icon;
}

HMENU createMenuBar() {
    HMENU bar = CreateMenu();
    HMENU menu = nullptr;
    for (int i = 0; i < MENU_ITEM_COUNT; i++) {
        const MenuItem& entry = MENU_ITEMS[i];
        if (entry.isMenu) {
            menu = CreatePopupMenu();
            AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu), entry.label);
        } else if (menu != nullptr && entry.label == nullptr) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else if (menu != nullptr) {
            AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(entry.command), entry.label);
        }
    }
    return bar;
}

std::string askSaveFileWithDialog() {
    wchar_t file[260] = {0};
    OPENFILENAMEW dialog;
    std::memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = graphicsWindowHandle();
    dialog.lpstrFilter = L"Bitmap file\0*.bmp\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = 260;
    dialog.lpstrTitle = L"Save image as bitmap file";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    dialog.lpstrDefExt = L"bmp";
    if (!GetSaveFileNameW(&dialog)) return "";
    return utf8FromWide(file);
}

// As a device-independent bitmap (the system makes CF_BITMAP of it on
// request): the BMP file's information header and rows, without the file
// header and the empty colour entry.
void copyImageToWin32Clipboard(const ImageSnapshot& shot) {
    if (shot.isEmpty()) return;
    BmpFile bmp = encodeBmp(shot.pixels.data(), shot.width * 4, shot.width, shot.height);
    const size_t headerSize = 40;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, headerSize + bmp.pixelData.size());
    if (block == nullptr) return;  // clipboard failures are ignored
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    if (bytes == nullptr) {
        GlobalFree(block);
        return;
    }
    std::memcpy(bytes, bmp.infoHeader, headerSize);
    std::memcpy(bytes + headerSize, bmp.pixelData.data(), bmp.pixelData.size());
    GlobalUnlock(block);
    if (!OpenClipboard(graphicsWindowHandle())) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // From here the clipboard owns the block.
    if (SetClipboardData(CF_DIB, block) == nullptr) GlobalFree(block);
    CloseClipboard();
}

void showWin32MessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) {
    UINT style = MB_OK;
    switch (icon) {
    case MessageBoxIcon::Information: style |= MB_ICONINFORMATION; break;
    case MessageBoxIcon::Warning: style |= MB_ICONWARNING; break;
    case MessageBoxIcon::Error: style |= MB_ICONERROR; break;
    case MessageBoxIcon::None: break;
    }
    HWND owner = graphicsWindowHandle();
    if (owner == nullptr) style |= MB_TOPMOST | MB_SETFOREGROUND;
    MessageBoxW(owner, wideFromUtf8(text).c_str(), wideFromUtf8(caption).c_str(), style);
}

}  // namespace pcgraphics
