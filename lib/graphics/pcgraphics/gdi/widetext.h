// widetext.h: UTF-8 to and from the wide text Windows' W functions take.
// Any thread; Windows builds only.
#ifndef VELLO_PCGRAPHICS_GDI_WIDETEXT_H
#define VELLO_PCGRAPHICS_GDI_WIDETEXT_H

#include <windows.h>

#include <string>

namespace pcgraphics {

// Bytes that are not UTF-8 become U+FFFD, as MultiByteToWideChar has it.
inline std::wstring wideFromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

inline std::string utf8FromWide(const wchar_t* wide) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], n, nullptr, nullptr);
    text.resize(static_cast<size_t>(n - 1));
    return text;
}

}  // namespace pcgraphics

#endif
