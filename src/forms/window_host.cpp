// Hosts a form in an SDL window: frames are drawn into our own surface and copied to the window's
// surface (no GL renderer), enlarged by a whole factor on dense screens; input becomes queued toolkit
// events, and the loop sleeps between events.
#include "forms/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "forms/fonts.h"
#include "forms/renderer.h"
#include "platform/event_wait.h"
#include "platform/sdl_handles.h"

namespace forms {

namespace {

using platform::CursorPtr;
using platform::SurfacePtr;
using platform::WindowPtr;

// Keeps SDL's video running while a window host lives; SDL itself is started and ended by its owner.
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
  ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

int ClientHeightOf(const Form& form) { return std::max(1, form.ClientHeight()); }

// Whole design pixels: a point left of or above the window lands outside it, not on its first pixel.
int ToDesign(int windowCoordinate, int scale) {
  return windowCoordinate >= 0 ? windowCoordinate / scale : -((-windowCoordinate + scale - 1) / scale);
}

// The scale for a window on the first display, where it is first centred.
int ScaleForFirstDisplay(const Form& form, const std::string& setting) {
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) dpi = 0;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  return ChooseWindowScale(setting.c_str(), dpi, {form.ClientWidth(), ClientHeightOf(form) + Form::FramePixels},
                           {usable.w, usable.h});
}

// Copies the frame onto the top left of the window's surface with each pixel as a scale by scale block,
// cut off where the surface ends: it may still have its old size until a size change has arrived.
void PresentEnlarged(SDL_Surface& frame, SDL_Surface& screen, int scale) {
  if (screen.format->format != frame.format->format || frame.format->BytesPerPixel != 4) {
    // A screen of another pixel format: SDL converts while it stretches, also nearest-neighbour.
    SDL_Rect to{0, 0, frame.w * scale, frame.h * scale};
    SDL_BlitScaled(&frame, nullptr, &screen, &to);
    return;
  }
  if (SDL_MUSTLOCK(&screen) && SDL_LockSurface(&screen) != 0) return;
  const int w = std::min(screen.w, frame.w * scale), h = std::min(screen.h, frame.h * scale);
  auto* const screenRows = static_cast<Uint8*>(screen.pixels);
  const auto* const frameRows = static_cast<const Uint8*>(frame.pixels);
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<Uint32*>(screenRows + y * screen.pitch);
    if (y % scale != 0) {
      std::memcpy(out, screenRows + (y - 1) * screen.pitch, static_cast<std::size_t>(w) * 4);
      continue;
    }
    const auto* in = reinterpret_cast<const Uint32*>(frameRows + (y / scale) * frame.pitch);
    for (int x = 0; x < w; ++x) out[x] = in[x / scale];
  }
  if (SDL_MUSTLOCK(&screen)) SDL_UnlockSurface(&screen);
}

}  // namespace

int ChooseWindowScale(const char* setting, float dpi, PixelSize outerDesign, PixelSize usableScreen) {
  if (setting && (std::strcmp(setting, "1") == 0 || std::strcmp(setting, "2") == 0 || std::strcmp(setting, "3") == 0)) {
    return setting[0] - '0';
  }
  // Up to half again the ordinary 96 dots per inch the design is drawn for, it stays at its own size.
  if (!(dpi > 144.0f)) return 1;
  int scale = std::clamp(static_cast<int>(std::lround(dpi / 96.0f)), 2, 3);
  const bool screenKnown = usableScreen.Width > 0 && usableScreen.Height > 0;
  while (scale > 1 && screenKnown &&
         (outerDesign.Width * scale > usableScreen.Width || outerDesign.Height * scale > usableScreen.Height)) {
    --scale;
  }
  return scale;
}

ScaledCursor ScaleCursor(const CursorImage& image, int scale) {
  ScaledCursor out;
  out.Size = 32 * scale;
  const int rowBytes = out.Size / 8;
  out.Data.assign(static_cast<std::size_t>(rowBytes) * out.Size, 0);
  out.Mask.assign(out.Data.size(), 0);
  for (int y = 0; y < out.Size; ++y) {
    for (int x = 0; x < out.Size; ++x) {
      const int from = (y / scale) * 4 + (x / scale) / 8;
      const int fromBit = 7 - (x / scale) % 8;
      const std::size_t to = static_cast<std::size_t>(y) * rowBytes + x / 8;
      const auto toBit = static_cast<std::uint8_t>(0x80u >> (x % 8));
      if ((image.Data[from] >> fromBit) & 1) out.Data[to] |= toBit;
      if ((image.Mask[from] >> fromBit) & 1) out.Mask[to] |= toBit;
    }
  }
  // The block's top-left pixel, so that the point clicked maps back to the source's hot spot.
  out.HotX = image.HotX * scale;
  out.HotY = image.HotY * scale;
  return out;
}

std::shared_ptr<const CursorImage> CursorImageAt(const Form& form, int x, int y) {
  const Widget* over = form.WidgetAt(x, y);
  if (over && over->Pointer == MousePointer::Custom) return over->MouseIcon;
  return nullptr;
}

struct WindowHost::Impl {
  Impl(Form& f, EventLoop& l, HostSettings settings)
      : form(f), loop(l), scale(ScaleForFirstDisplay(form, settings.scale)), fonts(std::move(settings.faces)) {
    window.reset(SDL_CreateWindow(form.Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  form.ClientWidth() * scale, ClientHeightOf(form) * scale, SDL_WINDOW_HIDDEN));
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
  // Window pixels for each design pixel, fixed for the window's life.
  int scale = 1;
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
  int pointerX = 0, pointerY = 0;  // in design pixels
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
    if (w != form.ClientWidth() * scale || h != ClientHeightOf(form) * scale) {
      SDL_SetWindowSize(window.get(), form.ClientWidth() * scale, ClientHeightOf(form) * scale);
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
      if (scale == 1) {
        SDL_BlitSurface(frame.get(), nullptr, screen, nullptr);
      } else {
        PresentEnlarged(*frame, *screen, scale);
      }
      SDL_UpdateWindowSurface(window.get());
    }
    ShowCursorOfWidgetUnderPointer();
  }

  SDL_Cursor* CursorFor(const std::shared_ptr<const CursorImage>& image) {
    auto found = cursors.find(image);
    if (found != cursors.end()) return found->second.get();
    // Drawn at the window's scale, so that the pointer keeps its size against the enlarged form.
    const ScaledCursor big = ScaleCursor(*image, scale);
    CursorPtr made(SDL_CreateCursor(big.Data.data(), big.Mask.data(), big.Size, big.Size, big.HotX, big.HotY));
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
        // A termination signal (the desktop is ending the program) ends it, but through the form's
        // own closing so that it cleans up; a form that refuses at first is asked once more.
        loop.Post([&form = form, &loop = loop] {
          if (!CloseForm(form)) CloseForm(form);
          loop.Quit();
        });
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
        pointerX = ToDesign(e.motion.x, scale);
        pointerY = ToDesign(e.motion.y, scale);
        ShowCursorOfWidgetUnderPointer();
        return false;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID != windowId || e.button.button != SDL_BUTTON_LEFT) return false;
        pointerX = ToDesign(e.button.x, scale);
        pointerY = ToDesign(e.button.y, scale);
        pressed = form.WidgetAt(pointerX, pointerY);
        return false;
      case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != windowId || e.button.button != SDL_BUTTON_LEFT) return false;
        pointerX = ToDesign(e.button.x, scale);
        pointerY = ToDesign(e.button.y, scale);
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
      const bool got = platform::WaitForEvent(e, timeout);
      bool dirty = got && Handle(e);
      dirty = PumpAll() || dirty;
      const std::optional<std::int64_t> due = loop.NextDueMs();
      if (due && *due <= loop.NowMs()) dirty = true;
      loop.RunPending();
      if (dirty && !Finished()) Paint();
    }
  }
};

WindowHost::WindowHost(Form& form, EventLoop& loop, HostSettings settings)
    : impl_(std::make_unique<Impl>(form, loop, std::move(settings))) {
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
int WindowHost::Scale() const { return impl_->scale; }

}  // namespace forms
