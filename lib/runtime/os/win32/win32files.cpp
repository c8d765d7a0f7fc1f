// win32files.cpp: reading files, and replacing a file through a flushed
// temporary file beside it that MoveFileEx puts in its place. Any thread.
#include <windows.h>

#include <string>

#include "runtime/os/systemfiles.h"

namespace os {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

const std::intptr_t NO_HANDLE = -1;  // INVALID_HANDLE_VALUE

// The system's message for `code`, without the line break it ends with.
std::string reasonFor(DWORD code) {
    char* text = nullptr;
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string reason = length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(code);
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
}

FileWriteResult failed(const std::string& reason) {
    FileWriteResult result;
    result.reason = reason;
    return result;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

// What kind an open handle is: a console, a pipe or a device is a stream.
FileKind kindOf(HANDLE file) {
    if (GetFileType(file) != FILE_TYPE_DISK) return FileKind::Stream;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return FileKind::Stream;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
}

bool writeAll(HANDLE file, const FilePart& part) {
    const char* at = static_cast<const char*>(part.data);
    std::size_t left = part.size;
    while (left > 0) {
        DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, at, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

}  // namespace

InputFile::~InputFile() {
    close();
}

void InputFile::close() {
    if (handle != NO_HANDLE) CloseHandle(handleOf(handle));
    handle = NO_HANDLE;
}

bool InputFile::open(const std::string& path) {
    close();
    // Others may go on writing, renaming or removing it; a folder opens too,
    // so that it is told apart from a missing name.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle = reinterpret_cast<std::intptr_t>(file);
    openKind = kindOf(file);
    return true;
}

bool InputFile::isOpen() const {
    return handle != NO_HANDLE;
}

FileKind InputFile::kind() const {
    return openKind;
}

long long InputFile::size() const {
    LARGE_INTEGER size;
    if (handle == NO_HANDLE || openKind != FileKind::Regular || !GetFileSizeEx(handleOf(handle), &size)) return -1;
    return static_cast<long long>(size.QuadPart);
}

long long InputFile::read(void* into, std::size_t wanted) {
    if (handle == NO_HANDLE || openKind == FileKind::Folder) return -1;
    DWORD chunk = wanted > 0x40000000u ? 0x40000000u : static_cast<DWORD>(wanted);
    DWORD got = 0;
    if (!ReadFile(handleOf(handle), into, chunk, &got, nullptr)) {
        // A pipe whose writer has gone is at its end.
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return static_cast<long long>(got);
}

bool InputFile::seek(long long position) {
    LARGE_INTEGER to;
    to.QuadPart = position;
    return handle != NO_HANDLE && openKind == FileKind::Regular && position >= 0 &&
           SetFilePointerEx(handleOf(handle), to, nullptr, FILE_BEGIN);
}

long long InputFile::position() const {
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER at;
    if (handle == NO_HANDLE || openKind != FileKind::Regular ||
        !SetFilePointerEx(handleOf(handle), zero, &at, FILE_CURRENT)) {
        return -1;
    }
    return static_cast<long long>(at.QuadPart);
}

FileWriteResult replaceFile(const std::string& path, const std::vector<FilePart>& parts) {
    if (path.empty()) return failed(reasonFor(ERROR_PATH_NOT_FOUND));
    if (isSeparator(path.back())) return failed(reasonFor(ERROR_DIRECTORY));

    DWORD attributes = GetFileAttributesA(path.c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return failed(reasonFor(GetLastError()));
    if (exists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return failed("not a regular file");
        // As fopen would: a read-only file is not replaced.
        if (attributes & FILE_ATTRIBUTE_READONLY) return failed(reasonFor(ERROR_ACCESS_DENIED));
        // A device (NUL, COM1, a pipe) is looked at without being read or written.
        HANDLE probe = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) return failed(reasonFor(GetLastError()));
        bool regular = GetFileType(probe) == FILE_TYPE_DISK;
        CloseHandle(probe);
        if (!regular) return failed("not a regular file");
    }

    // A new name in the target's own folder, so the move is a rename.
    char temporary[MAX_PATH + 16];
    if (GetTempFileNameA(folderOf(path).c_str(), "vel", 0, temporary) == 0) return failed(reasonFor(GetLastError()));
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        DeleteFileA(temporary);
        return failed(reasonFor(code));
    }
    bool ok = true;
    for (const FilePart& part : parts) {
        if (!ok) break;
        ok = writeAll(file, part);
    }
    ok = ok && FlushFileBuffers(file);
    DWORD code = ok ? 0 : GetLastError();
    if (!CloseHandle(file) && ok) {
        ok = false;
        code = GetLastError();
    }
    if (ok && !MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        code = GetLastError();
    }
    if (!ok) {
        DeleteFileA(temporary);
        return failed(reasonFor(code));
    }
    FileWriteResult result;
    result.written = true;
    return result;
}

}  // namespace os
