// A small Windows helper for the smoke and package tests, run under the same Wine as the game: finds the
// game's window and reports where its client area lies on the screen, asks it to close as the close box
// does, prints the temporary folder Windows gives programs, or reads a program's icon as Windows does.
//   brimmock_windows_probe window      prints "LEFT TOP WIDTH HEIGHT" of the client area, or fails
//   brimmock_windows_probe close       posts WM_CLOSE to the window
//   brimmock_windows_probe temp        prints GetTempPathW's folder
//   brimmock_windows_probe icons EXE   prints "SIZE BITS TRANSPARENT OPAQUE" for each image of the
//                                      program's first icon: its size and colour depth as the icon
//                                      declares them, then how many pixels Windows made fully
//                                      transparent and fully opaque
//   brimmock_windows_probe console CMD starts the command line as cmd.exe starts a windowed program
//                                      from its console, with no standard handles, waits for it, and
//                                      prints each line it left in the console, then "status N"
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/windows/unicode.h"

namespace {

// The game's main window: SDL's window class, with a title that begins with the game's name.
HWND FindGameWindow() {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        wchar_t className[64] = L"";
        wchar_t title[128] = L"";
        GetClassNameW(window, className, 64);
        GetWindowTextW(window, title, 128);
        if (IsWindowVisible(window) && std::wcscmp(className, L"SDL_app") == 0 &&
            std::wcsncmp(title, L"Brimmock", 8) == 0) {
          reinterpret_cast<Search*>(data)->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The images of an icon group resource as they are stored: how each one is declared, then its resource id.
#pragma pack(push, 2)
struct GroupEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// Loads each image of the first icon of a program with Windows' own icon reader, and counts the alpha
// it ends up with: an icon without an alpha channel comes out with none, whatever its mask says.
int PrintIcons(const wchar_t* program) {
  const HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return 1;
  LPWSTR groupName = nullptr;
  EnumResourceNamesW(
      module, RT_GROUP_ICON,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
        *reinterpret_cast<LPWSTR*>(found) = name;
        return FALSE;
      },
      reinterpret_cast<LONG_PTR>(&groupName));
  const HRSRC group = groupName ? FindResourceW(module, groupName, RT_GROUP_ICON) : nullptr;
  const auto* directory = group ? static_cast<const BYTE*>(LockResource(LoadResource(module, group))) : nullptr;
  if (directory == nullptr) return 1;
  const WORD count = reinterpret_cast<const WORD*>(directory)[2];
  const auto* entries = reinterpret_cast<const GroupEntry*>(directory + 6);
  const HDC screen = GetDC(nullptr);
  int status = 0;
  for (WORD i = 0; i < count; ++i) {
    const GroupEntry& entry = entries[i];
    const int size = entry.width == 0 ? 256 : entry.width;
    const HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
    auto* bytes = image ? static_cast<BYTE*>(LockResource(LoadResource(module, image))) : nullptr;
    const HICON icon = bytes ? CreateIconFromResourceEx(bytes, SizeofResource(module, image), TRUE, 0x00030000, size,
                                                        size, LR_DEFAULTCOLOR)
                             : nullptr;
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info) || info.hbmColor == nullptr) {
      std::printf("%d %d unreadable\n", size, entry.bits);
      status = 1;
      if (icon) DestroyIcon(icon);
      continue;
    }
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<RGBQUAD> pixels(static_cast<size_t>(size) * size);
    int transparent = 0;
    int opaque = 0;
    if (GetDIBits(screen, info.hbmColor, 0, size, pixels.data(), &format, DIB_RGB_COLORS) == size) {
      for (const RGBQUAD& pixel : pixels) {
        transparent += pixel.rgbReserved == 0;
        opaque += pixel.rgbReserved == 255;
      }
    } else {
      status = 1;
    }
    std::printf("%d %d %d %d\n", size, entry.bits, transparent, opaque);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  ReleaseDC(nullptr, screen);
  FreeLibrary(module);
  return status;
}

int PrintConsoleOutput(const char* commandLine) {
  // The probe reports where its own output goes; the console the program is started from is a new one.
  const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
  FreeConsole();
  if (!AllocConsole()) return 1;
  const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return 1;
  // Wide and deep enough for a whole transcript's end, where the console lets it be.
  SetConsoleScreenBufferSize(screen, COORD{240, 2000});
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION child{};
  std::wstring line = platform::Widen(commandLine);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &child)) return 1;
  DWORD status = 1;
  if (WaitForSingleObject(child.hProcess, 30000) != WAIT_OBJECT_0 || !GetExitCodeProcess(child.hProcess, &status)) {
    TerminateProcess(child.hProcess, 1);
  }
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return 1;
  std::string text;
  std::vector<wchar_t> row(static_cast<std::size_t>(info.dwSize.X));
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
    std::wstring shown(row.data(), read);
    // A row filled to its end goes on in the next: the console wrapped the line there.
    const bool wrapped = read == row.size() && shown.back() != L' ';
    shown.erase(shown.find_last_not_of(L' ') + 1);
    text += platform::Narrow(shown).value_or("?") + (wrapped ? "" : "\n");
  }
  text += "status " + std::to_string(status) + "\n";
  DWORD written = 0;
  return WriteFile(report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "icons") == 0) {
    return PrintIcons(platform::Widen(argv[2]).c_str());
  }
  if (argc == 3 && std::strcmp(argv[1], "console") == 0) return PrintConsoleOutput(argv[2]);
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "temp") == 0) {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return 1;
    std::printf("%s\n", platform::Narrow({folder, length}).value_or("").c_str());
    return 0;
  }
  const HWND window = FindGameWindow();
  if (window == nullptr) return 1;
  if (std::strcmp(argv[1], "window") == 0) {
    RECT client{};
    POINT origin{0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin)) return 1;
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right - client.left, client.bottom - client.top);
    return 0;
  }
  if (std::strcmp(argv[1], "close") == 0) return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
  return 2;
}
