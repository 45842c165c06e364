// Hosts a form in an SDL window: frames are drawn into our own surface and copied to the window's
// surface (no GL renderer), input becomes queued toolkit events, and the loop sleeps between events.
#include "forms/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <map>
#include <stdexcept>
#include <string>

#include "forms/fonts.h"
#include "forms/renderer.h"

namespace forms {

namespace {

struct WindowDestroy {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct CursorFree {
  void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDestroy>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorFree>;

// Keeps SDL's video running while a window host lives.
class VideoSubsystem {
 public:
  VideoSubsystem() {
    // Frames are copied to the window's own surface: no GL context, far less time and memory under X.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Closing the window is a request to the form, which may refuse; it must not end the program by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The first click on a window that is not focused still counts, as it does on the classic desktop.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
  }
  ~VideoSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With nothing of SDL left running, also end what it started behind the scenes (its D-Bus link).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

int ClientHeightOf(const Form& form) { return std::max(1, form.ClientHeight()); }

}  // namespace

std::shared_ptr<const CursorImage> CursorImageAt(const Form& form, int x, int y) {
  const Widget* over = form.WidgetAt(x, y);
  if (over && over->Pointer == MousePointer::Custom) return over->MouseIcon;
  return nullptr;
}

struct WindowHost::Impl {
  Impl(Form& f, EventLoop& l) : form(f), loop(l) {
    window.reset(SDL_CreateWindow(form.Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  form.ClientWidth(), ClientHeightOf(form), SDL_WINDOW_HIDDEN));
    if (!window) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    title = form.Caption;
    windowId = SDL_GetWindowID(window.get());
    arrow.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    SyncIcon();
  }

  // Member order matters: the video system outlives everything made with it.
  VideoSubsystem video;
  Form& form;
  EventLoop& loop;
  FontCache fonts;
  Renderer renderer{fonts};
  WindowPtr window;
  Uint32 windowId = 0;
  SurfacePtr frame;
  std::string title;
  Picture iconShown;
  CursorPtr arrow;
  std::map<std::shared_ptr<const CursorImage>, CursorPtr> cursors;
  SDL_Cursor* cursorShown = nullptr;
  bool shown = false;
  bool centred = false;
  bool pointerInside = false;
  int pointerX = 0, pointerY = 0;
  Widget* pressed = nullptr;

  void SyncIcon() {
    if (form.Icon == iconShown) return;
    iconShown = form.Icon;
    if (!iconShown || iconShown->Width <= 0 || iconShown->Height <= 0) return;
    SurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(iconShown->Pixels.data()),
                                                       iconShown->Width, iconShown->Height, 32, iconShown->Width * 4,
                                                       SDL_PIXELFORMAT_RGB888));
    if (icon) SDL_SetWindowIcon(window.get(), icon.get());
  }

  // The window follows the form's title, icon and height; a new height keeps the top-left corner.
  void SyncWindow() {
    if (form.Caption != title) {
      title = form.Caption;
      SDL_SetWindowTitle(window.get(), title.c_str());
    }
    SyncIcon();
    int w = 0, h = 0;
    SDL_GetWindowSize(window.get(), &w, &h);
    if (w != form.ClientWidth() || h != ClientHeightOf(form)) {
      SDL_SetWindowSize(window.get(), form.ClientWidth(), ClientHeightOf(form));
    }
  }

  void Paint() {
    if (!shown) return;
    SyncWindow();
    const int w = form.ClientWidth(), h = ClientHeightOf(form);
    if (!frame || frame->w != w || frame->h != h) {
      frame.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
      if (!frame) return;
    }
    renderer.Draw(form, *frame);
    // Until the window system has applied a new size the surface may still have the old one: the
    // copy is clipped, and the size-change event that follows paints again.
    if (SDL_Surface* screen = SDL_GetWindowSurface(window.get())) {
      SDL_BlitSurface(frame.get(), nullptr, screen, nullptr);
      SDL_UpdateWindowSurface(window.get());
    }
    ShowCursorOfWidgetUnderPointer();
  }

  SDL_Cursor* CursorFor(const std::shared_ptr<const CursorImage>& image) {
    auto found = cursors.find(image);
    if (found != cursors.end()) return found->second.get();
    CursorPtr made(SDL_CreateCursor(image->Data.data(), image->Mask.data(), 32, 32, image->HotX, image->HotY));
    return cursors.emplace(image, std::move(made)).first->second.get();
  }

  // Each widget shows its own cursor while the pointer is over it, also when what lies under a
  // pointer that stands still changes.
  void ShowCursorOfWidgetUnderPointer() {
    if (!pointerInside) return;
    SDL_Cursor* wanted = arrow ? arrow.get() : SDL_GetDefaultCursor();
    if (const auto image = CursorImageAt(form, pointerX, pointerY)) {
      if (SDL_Cursor* custom = CursorFor(image)) wanted = custom;
    }
    if (wanted && wanted != cursorShown) {
      SDL_SetCursor(wanted);
      cursorShown = wanted;
    }
  }

  void RequestClose() {
    loop.Post([&form = form, &loop = loop] {
      if (CloseForm(form)) loop.Quit();
    });
  }

  // Turns one SDL event into toolkit events; answers whether the window must be painted afresh.
  bool Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        // Also what a termination signal becomes: the form decides, as for its close box.
        RequestClose();
        return true;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != windowId) return false;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            RequestClose();
            return true;
          case SDL_WINDOWEVENT_ENTER:
            pointerInside = true;
            return false;
          case SDL_WINDOWEVENT_LEAVE:
            pointerInside = false;
            return false;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            return true;
          default:
            return false;
        }
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != windowId) return false;
        pointerInside = true;
        pointerX = e.motion.x;
        pointerY = e.motion.y;
        ShowCursorOfWidgetUnderPointer();
        return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID != windowId || e.button.button != SDL_BUTTON_LEFT) return false;
        pointerX = e.button.x;
        pointerY = e.button.y;
        pressed = form.WidgetAt(pointerX, pointerY);
        return false;
      case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != windowId || e.button.button != SDL_BUTTON_LEFT) return false;
        pointerX = e.button.x;
        pointerY = e.button.y;
        // A click is a press and a release on the same widget.
        Widget* released = form.WidgetAt(pointerX, pointerY);
        Widget* target = released == pressed ? released : nullptr;
        pressed = nullptr;
        if (!target) return false;
        loop.Post([target] { DeliverClick(*target); });
        return true;
      }
      default:
        return false;
    }
  }

  bool PumpAll() {
    bool dirty = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) dirty = Handle(e) || dirty;
    return dirty;
  }

  bool Finished() const { return loop.Quitting() || form.Closed; }

  void Show() {
    if (!centred) {
      SyncWindow();
      SDL_SetWindowPosition(window.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      centred = true;
    }
    SDL_ShowWindow(window.get());
    shown = true;
    Paint();
  }

  void Run() {
    Show();
    while (!Finished()) {
      int timeout = -1;
      if (const std::optional<std::int64_t> due = loop.NextDueMs()) {
        timeout = static_cast<int>(std::clamp<std::int64_t>(*due - loop.NowMs(), 0, INT_MAX));
      }
      SDL_Event e;
      const bool got = timeout < 0 ? SDL_WaitEvent(&e) == 1 : SDL_WaitEventTimeout(&e, timeout) == 1;
      bool dirty = got && Handle(e);
      dirty = PumpAll() || dirty;
      const std::optional<std::int64_t> due = loop.NextDueMs();
      if (due && *due <= loop.NowMs()) dirty = true;
      loop.RunPending();
      if (dirty && !Finished()) Paint();
    }
  }
};

WindowHost::WindowHost(Form& form, EventLoop& loop) : impl_(std::make_unique<Impl>(form, loop)) {
  Impl* impl = impl_.get();
  loop.SetPainter([impl] { impl->Paint(); });
  // Letting pending events run also brings the window up to date, as the classic desktop does when a
  // paint request is among them.
  loop.SetInputPump([impl] {
    if (impl->PumpAll()) impl->Paint();
  });
}

WindowHost::~WindowHost() {
  impl_->loop.SetPainter(nullptr);
  impl_->loop.SetInputPump(nullptr);
}

void WindowHost::Show() { impl_->Show(); }
void WindowHost::Run() { impl_->Run(); }
std::uint32_t WindowHost::WindowId() const { return impl_->windowId; }

}  // namespace forms
