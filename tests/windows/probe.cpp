// A small Windows helper for the smoke test, run under the same Wine as the game: finds the game's window
// and reports where its client area lies on the screen, asks it to close as the close box does, or
// prints the temporary folder Windows gives programs.
//   brimmock_windows_probe window   prints "LEFT TOP WIDTH HEIGHT" of the client area, or fails
//   brimmock_windows_probe close    posts WM_CLOSE to the window
//   brimmock_windows_probe temp     prints GetTempPathW's folder
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/win_unicode.h"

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

}  // namespace

int main(int argc, char** argv) {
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
