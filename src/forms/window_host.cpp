// Hosts a form in an SDL window: frames are drawn into our own surface at the window's whole factor and
// copied to the window's surface (no GL renderer); input becomes queued toolkit events, and the loop
// sleeps between events.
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
#include "forms/gamepad.h"
#include "forms/keyboard.h"
#include "forms/renderer.h"
#include "platform/desktop_dpi.h"
#include "platform/diagnostic_log.h"
#include "platform/event_wait.h"
#include "platform/sdl_handles.h"
#include "platform/window_watch.h"

namespace forms {

namespace {

using platform::CursorPtr;
using platform::SurfacePtr;
using platform::WindowPtr;

// Why no display could be reached, for the one line the player sees.
std::string NoDisplayReason() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) return "no display to show the window on (DISPLAY is not set)";
  std::string reason = "cannot open the display";
  if (x && *x) reason += std::string(" ") + x;
  if (wayland && *wayland) reason += std::string(x && *x ? " or " : " ") + wayland;
  return reason;
}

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
    // SDL takes an empty name for none.
    const char* named = std::getenv("SDL_VIDEODRIVER");
    const bool driverNamed = named && *named;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (!driverNamed) throw std::runtime_error(NoDisplayReason() + " (" + SDL_GetError() + ")");
      throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    }
    // With no display to reach SDL falls back to drawing off screen: a game nobody can see, playing
    // its music until killed. Only a driver the player named may do that.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !driverNamed) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw std::runtime_error(NoDisplayReason());
    }
  }
  ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

int ClientHeightOf(const Form& form) { return std::max(1, form.ClientHeight()); }

// The scale for a window on the first display, where it is first centred.
int ScaleForFirstDisplay(const Form& form, const std::string& setting) {
  float reported = 0;
  if (SDL_GetDisplayDPI(0, &reported, nullptr, nullptr) != 0) reported = 0;
  SDL_Rect screen{}, usable{};
  if (SDL_GetDisplayBounds(0, &screen) != 0) screen = SDL_Rect{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{};
  const Density density = ChooseDensity(platform::DesktopFontDpi(), reported, {screen.w, screen.h});
  const int scale =
      ChooseWindowScale(setting.c_str(), density.Dpi, {form.ClientWidth(), ClientHeightOf(form) + Form::FramePixels},
                        {usable.w, usable.h});
  platform::Diagnose("window: ", static_cast<int>(std::lround(density.Dpi)), " dots per inch from ", density.Source,
                     ", a usable screen of ", usable.w, "x", usable.h, ": the window opens at ", scale, "x");
  if ((setting == "2" || setting == "3") && setting[0] - '0' > scale) {
    platform::Diagnose("window: BRIMMOCK_SCALE=", setting, " would not fit the screen; ", scale, "x instead");
  }
  return scale;
}

}  // namespace

int ChooseWindowScale(const char* setting, float dpi, PixelSize outerDesign, PixelSize usableScreen) {
  if (setting && (std::strcmp(setting, "1") == 0 || std::strcmp(setting, "2") == 0 || std::strcmp(setting, "3") == 0)) {
    return std::min(setting[0] - '0', LargestFittingScale(outerDesign, usableScreen));
  }
  // Up to half again the ordinary 96 dots per inch the design is drawn for, it stays at its own size.
  if (!(dpi > 144.0f)) return 1;
  const int asked = std::clamp(static_cast<int>(std::lround(dpi / 96.0f)), 2, 3);
  return std::min(asked, LargestFittingScale(outerDesign, usableScreen));
}

namespace {

// A cursor pixel's kind: its data bit and its mask bit, as one number from 0 to 3.
using CursorPixels = std::vector<std::uint8_t>;

CursorPixels Unpack(const CursorImage& image) {
  CursorPixels pixels(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int byte = y * 4 + x / 8, bit = 7 - x % 8;
      pixels[y * 32 + x] =
          static_cast<std::uint8_t>(((image.Data[byte] >> bit) & 1) << 1 | ((image.Mask[byte] >> bit) & 1));
    }
  }
  return pixels;
}

// Enlarges a drawing of distinct kinds of pixels the way pixel art is enlarged (Scale2x and Scale3x):
// each pixel becomes a block of its own kind, except where two of its neighbours that meet at a corner of
// the block agree, and differ from the others, which continues their edge through that corner. Straight
// edges stay straight and a staircase becomes a diagonal, with no kind of pixel that was not there.
CursorPixels Enlarge(const CursorPixels& from, int size, int scale) {
  if (scale < 2) return from;
  const int out = size * scale;
  CursorPixels to(static_cast<std::size_t>(out) * out);
  // Neighbours beyond the edge are the pixel itself.
  const auto at = [&](int x, int y) { return from[std::clamp(y, 0, size - 1) * size + std::clamp(x, 0, size - 1)]; };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint8_t a = at(x - 1, y - 1), b = at(x, y - 1), c = at(x + 1, y - 1);
      const std::uint8_t d = at(x - 1, y), e = at(x, y), f = at(x + 1, y);
      const std::uint8_t g = at(x - 1, y + 1), h = at(x, y + 1), i = at(x + 1, y + 1);
      std::uint8_t block[9];
      if (scale == 2) {
        block[0] = d == b && b != f && d != h ? d : e;
        block[1] = b == f && b != d && f != h ? f : e;
        block[2] = d == h && d != b && h != f ? d : e;
        block[3] = h == f && d != h && b != f ? f : e;
      } else {
        const bool db = d == b && d != h && b != f, bf = b == f && b != d && f != h;
        const bool dh = d == h && d != b && h != f, hf = h == f && d != h && b != f;
        block[0] = db ? d : e;
        block[1] = (db && e != c) || (bf && e != a) ? b : e;
        block[2] = bf ? f : e;
        block[3] = (db && e != g) || (dh && e != a) ? d : e;
        block[4] = e;
        block[5] = (bf && e != i) || (hf && e != c) ? f : e;
        block[6] = dh ? d : e;
        block[7] = (dh && e != i) || (hf && e != g) ? h : e;
        block[8] = hf ? f : e;
      }
      for (int by = 0; by < scale; ++by) {
        for (int bx = 0; bx < scale; ++bx) to[(y * scale + by) * out + x * scale + bx] = block[by * scale + bx];
      }
    }
  }
  return to;
}

}  // namespace

ScaledCursor ScaleCursor(const CursorImage& image, int scale) {
  scale = std::clamp(scale, 1, 3);
  ScaledCursor out;
  out.Size = 32 * scale;
  const CursorPixels pixels = Enlarge(Unpack(image), 32, scale);
  const int rowBytes = out.Size / 8;
  out.Data.assign(static_cast<std::size_t>(rowBytes) * out.Size, 0);
  out.Mask.assign(out.Data.size(), 0);
  for (int y = 0; y < out.Size; ++y) {
    for (int x = 0; x < out.Size; ++x) {
      const std::uint8_t kind = pixels[static_cast<std::size_t>(y) * out.Size + x];
      const std::size_t to = static_cast<std::size_t>(y) * rowBytes + x / 8;
      const auto toBit = static_cast<std::uint8_t>(0x80u >> (x % 8));
      if (kind & 2) out.Data[to] |= toBit;
      if (kind & 1) out.Mask[to] |= toBit;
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
      : form(f),
        loop(l),
        designClient{form.ClientWidth(), ClientHeightOf(form)},
        windowScale(ScaleForFirstDisplay(form, settings.scale)),
        fonts(std::move(settings.faces)) {
    placement.Scale = windowScale;
    window.reset(SDL_CreateWindow(form.Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  form.ClientWidth() * windowScale, ClientHeightOf(form) * windowScale,
                                  SDL_WINDOW_HIDDEN));
    if (!window) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    title = form.Caption;
    windowId = SDL_GetWindowID(window.get());
    platform::EndWhenTheWindowIsDestroyed(window.get());
    arrow.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    SyncIcon();
  }

  // Member order matters: the video system outlives everything made with it.
  VideoSubsystem video;
  Gamepads gamepads;
  Form& form;
  EventLoop& loop;
  // The form's client size when the host was made: the window design's, the largest it shows.
  PixelSize designClient;
  // Window pixels for each design pixel while in a window; the full screen works out its own.
  int windowScale = 1;
  bool fullScreen = false;
  // Where the form lay when it was last painted; points of the window map back through it.
  Placement placement;
  // The placement of what the window shows; a new one means painting it all again.
  Placement shownPlacement;
  FontCache fonts;
  Renderer renderer{fonts};
  WindowPtr window;
  Uint32 windowId = 0;
  SurfacePtr frame;
  // What the window shows, pixel for pixel, and whether the window system lost it (exposed, resized).
  SurfacePtr shownFrame;
  bool screenStale = true;
  int framesPresented = 0;
  std::string title;
  Picture iconShown;
  CursorPtr arrow;
  std::map<std::shared_ptr<const CursorImage>, CursorPtr> cursors;
  int cursorsScale = 0;
  SDL_Cursor* cursorShown = nullptr;
  bool shown = false;
  bool centred = false;
  bool pointerInside = false;
  int pointerX = 0, pointerY = 0;  // in design pixels
  Widget* pressed = nullptr;
  Keyboard keyboard{
      form, KeyboardCommands{[this](Widget& w) { loop.Post([&w] { DeliverClick(w); }); }, [this] { RequestClose(); },
                             [this] { ToggleFullScreen(); }, [this](int step) { Zoom(step); }}};

  void SyncIcon() {
    if (form.Icon == iconShown) return;
    iconShown = form.Icon;
    if (!iconShown || iconShown->Width <= 0 || iconShown->Height <= 0) return;
    SurfacePtr icon(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(iconShown->Pixels.data()),
                                                       iconShown->Width, iconShown->Height, 32, iconShown->Width * 4,
                                                       SDL_PIXELFORMAT_RGB888));
    if (icon) SDL_SetWindowIcon(window.get(), icon.get());
  }

  // The window follows the form's title, icon and height, and stays on the screen as it changes size.
  // On the full screen the window keeps the screen's size and the form moves within it.
  void SyncWindow() {
    if (form.Caption != title) {
      title = form.Caption;
      SDL_SetWindowTitle(window.get(), title.c_str());
    }
    SyncIcon();
    if (!fullScreen) FitWindowSize(false);
  }

  // The usable part of the screen the window is on: the whole screen less the desktop's panels.
  ScreenRect UsableArea() const {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window.get()));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return ScreenRect{};
    return ScreenRect{usable.x, usable.y, usable.w, usable.h};
  }

  // Gives the window the client size that the form's height and the factor ask for, and keeps its frame
  // on the usable part of the screen: at a new height its top-left corner stays where it is, at a zoom
  // (keepCentre) its centre, unless that would put part of the frame off the screen.
  void FitWindowSize(bool keepCentre) {
    ScreenRect client;
    SDL_GetWindowSize(window.get(), &client.Width, &client.Height);
    const PixelSize wanted{form.ClientWidth() * windowScale, ClientHeightOf(form) * windowScale};
    if (client.Width == wanted.Width && client.Height == wanted.Height) return;
    SDL_GetWindowPosition(window.get(), &client.X, &client.Y);
    FrameInsets frame;
    if (SDL_GetWindowBordersSize(window.get(), &frame.Top, &frame.Left, &frame.Bottom, &frame.Right) != 0) {
      frame = FrameInsets{};
    }
    const ScreenRect placed = PlaceResizedWindow(client, wanted, keepCentre, frame, UsableArea());
    // A window that grows moves first and one that shrinks moves last, so that its frame stays on the
    // screen also in the moment between the two.
    const bool moves = placed.X != client.X || placed.Y != client.Y;
    const bool grows = wanted.Width > client.Width || wanted.Height > client.Height;
    if (moves && grows) SDL_SetWindowPosition(window.get(), placed.X, placed.Y);
    SDL_SetWindowSize(window.get(), wanted.Width, wanted.Height);
    if (moves && !grows) SDL_SetWindowPosition(window.get(), placed.X, placed.Y);
  }

  // Renders the form into the frame at the scale of its placement; answers whether it could.
  bool RenderFrame() {
    if (fullScreen) {
      SDL_Surface* screen = SDL_GetWindowSurface(window.get());
      if (!screen) return false;
      placement = FullScreenPlacement({designClient.Width, std::max(designClient.Height, ClientHeightOf(form))},
                                      {screen->w, screen->h});
    } else {
      placement = Placement{windowScale, 0, 0};
    }
    if (placement != shownPlacement) {
      shownPlacement = placement;
      screenStale = true;
    }
    const int s = placement.Scale;
    const int w = form.ClientWidth() * s, h = ClientHeightOf(form) * s;
    // A frame whose making failed (no memory) is tried again, and nothing is drawn meanwhile.
    if (!frame || !shownFrame || frame->w != w || frame->h != h) {
      frame.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
      shownFrame.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
      if (!frame || !shownFrame) return false;
      screenStale = true;
    }
    renderer.Draw(form, *frame, s);
    return true;
  }

  // Copies this part of the frame (in frame pixels) to the window and remembers it as shown. On the
  // full screen a whole copy first blacks out the screen around the game.
  void Present(const SDL_Rect& part, bool whole) {
    SDL_Rect from = part;
    SDL_BlitSurface(frame.get(), &from, shownFrame.get(), &from);
    // Until the window system has applied a new size the surface may still have the old one: the
    // copy is clipped, and the size-change event that follows paints again.
    SDL_Surface* screen = SDL_GetWindowSurface(window.get());
    if (!screen) return;
    SDL_Rect onScreen{placement.X + part.x, placement.Y + part.y, part.w, part.h};
    if (whole && fullScreen) {
      SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
      onScreen = SDL_Rect{0, 0, screen->w, screen->h};
    }
    SDL_Rect to{placement.X + part.x, placement.Y + part.y, part.w, part.h};
    SDL_BlitSurface(frame.get(), &from, screen, &to);
    SDL_UpdateWindowSurfaceRects(window.get(), &onScreen, 1);
    ++framesPresented;
  }

  // A frame whose pixels are all the same as those on the window is not sent again, so a screen where
  // nothing moves costs no drawing on the display.
  void Paint() {
    if (!shown) return;
    SyncWindow();
    if (!RenderFrame()) return;
    const std::size_t bytes = static_cast<std::size_t>(frame->pitch) * frame->h;
    if (!screenStale && std::memcmp(frame->pixels, shownFrame->pixels, bytes) == 0) {
      ShowCursorOfWidgetUnderPointer();
      return;
    }
    screenStale = false;
    Present(SDL_Rect{0, 0, frame->w, frame->h}, true);
    ShowCursorOfWidgetUnderPointer();
  }

  // Paints the widget's own rectangle alone, as it stands now.
  void PaintWidget(const Widget& widget) {
    if (!shown || screenStale) {
      Paint();
      return;
    }
    if (!RenderFrame()) return;
    SDL_Rect part{widget.Left, widget.Top, widget.ActualWidth(), widget.ActualHeight()};
    // Inside picture boxes, whose places are counted from their own container's corner.
    for (const Container* c = widget.Parent; c != nullptr;) {
      const auto* holder = dynamic_cast<const Widget*>(c);
      if (!holder) break;
      part.x += holder->Left;
      part.y += holder->Top;
      c = holder->Parent;
    }
    const int s = placement.Scale;
    part = SDL_Rect{part.x * s, part.y * s, part.w * s, part.h * s};
    SDL_Rect whole{0, 0, frame->w, frame->h};
    SDL_Rect clipped{};
    if (SDL_IntersectRect(&part, &whole, &clipped)) Present(clipped, false);
  }

  SDL_Cursor* CursorFor(const std::shared_ptr<const CursorImage>& image) {
    if (cursorsScale != placement.Scale) {
      // The cursors in use are let go only after the arrow has taken their place.
      if (arrow) SDL_SetCursor(arrow.get());
      cursorShown = arrow.get();
      cursors.clear();
      cursorsScale = placement.Scale;
    }
    auto found = cursors.find(image);
    if (found != cursors.end()) return found->second.get();
    // Drawn at the window's scale, so that the pointer keeps its size against the enlarged form.
    const ScaledCursor big = ScaleCursor(*image, placement.Scale);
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

  // The close button, Escape and a controller's Back: on the full screen they bring the window back;
  // in the window they ask the form, which may refuse.
  void RequestClose() {
    if (fullScreen) {
      ToggleFullScreen();
      return;
    }
    PostCloseRequest(form, loop);
  }

  bool ToggleFullScreen() {
    const bool wanted = !fullScreen;
    if (SDL_SetWindowFullscreen(window.get(), wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return fullScreen;
    fullScreen = wanted;
    Paint();
    return fullScreen;
  }

  void Zoom(int step) {
    if (fullScreen) return;
    const ScreenRect usable = UsableArea();
    const int fitting = LargestFittingScale({designClient.Width, designClient.Height + Form::FramePixels},
                                            {usable.Width, usable.Height});
    const int zoomed = ZoomedScale(windowScale, step, fitting);
    if (zoomed == windowScale) return;
    windowScale = zoomed;
    FitWindowSize(true);
    Paint();
  }

  // Takes a point of the window as the pointer's place in the form; outside the form it lies on nothing.
  void PointerTo(int x, int y) {
    const std::optional<FormPoint> p = ToForm(placement, {form.ClientWidth(), ClientHeightOf(form)}, x, y);
    pointerX = p ? p->X : -1;
    pointerY = p ? p->Y : -1;
  }

  // A button or check box held down shows pushed in while the pointer stays on it. Answers whether
  // that changed.
  bool FollowPush() {
    const bool pushable = pressed && pressed->Enabled &&
                          (pressed->Kind() == WidgetKind::CommandButton || pressed->Kind() == WidgetKind::CheckBox);
    const Widget* pushed = pushable && form.WidgetAt(pointerX, pointerY) == pressed ? pressed : nullptr;
    if (pushed == form.PushedControl) return false;
    form.PushedControl = pushed;
    return true;
  }

  // Turns one SDL event into toolkit events; answers whether the window must be painted afresh.
  bool Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        // A termination signal (the desktop is ending the program) ends it, but through the form's
        // own closing so that it cleans up.
        PostEndRequest(form, loop);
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
            screenStale = true;
            return true;
          default:
            return false;
        }
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != windowId) return false;
        pointerInside = true;
        PointerTo(e.motion.x, e.motion.y);
        ShowCursorOfWidgetUnderPointer();
        return FollowPush();
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.windowID != windowId || e.button.button != SDL_BUTTON_LEFT) return false;
        PointerTo(e.button.x, e.button.y);
        pressed = form.WidgetAt(pointerX, pointerY);
        return FollowPush();
      case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != windowId || e.button.button != SDL_BUTTON_LEFT) return false;
        PointerTo(e.button.x, e.button.y);
        // A click is a press and a release on the same widget.
        Widget* released = form.WidgetAt(pointerX, pointerY);
        Widget* target = released == pressed ? released : nullptr;
        pressed = nullptr;
        const bool rose = FollowPush();
        if (!target) return rose;
        keyboard.Clicked(*target);
        loop.Post([target] { DeliverClick(*target); });
        return true;
      }
      case SDL_KEYDOWN:
        return e.key.windowID == windowId && keyboard.Handle(e);
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN: {
        const std::optional<GamepadKey> key = gamepads.Handle(e);
        return key && keyboard.Press(key->key, key->shift, false, false);
      }
      default:
        return false;
    }
  }

  bool PumpAll() {
    gamepads.Update();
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
    gamepads.Start();
  }

  void Run() {
    Show();
    while (!Finished()) {
      int timeout = gamepads.PollIntervalMs().value_or(-1);
      if (const std::optional<std::int64_t> due = loop.NextDueMs()) {
        const int untilDue = static_cast<int>(std::clamp<std::int64_t>(*due - loop.NowMs(), 0, INT_MAX));
        timeout = timeout < 0 ? untilDue : std::min(timeout, untilDue);
      }
      SDL_Event e;
      const bool got = platform::WaitForEvent(window.get(), e, timeout);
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
  loop.SetWidgetPainter([impl](const Widget& widget) { impl->PaintWidget(widget); });
  // Letting pending events run also brings the window up to date, as the classic desktop does when a
  // paint request is among them.
  loop.SetInputPump([impl] {
    if (impl->PumpAll()) impl->Paint();
  });
}

WindowHost::~WindowHost() {
  impl_->loop.SetPainter(nullptr);
  impl_->loop.SetWidgetPainter(nullptr);
  impl_->loop.SetInputPump(nullptr);
}

void WindowHost::Show() { impl_->Show(); }
void WindowHost::Run() { impl_->Run(); }
std::uint32_t WindowHost::WindowId() const { return impl_->windowId; }
int WindowHost::Scale() const { return impl_->placement.Scale; }
int WindowHost::FramesPresented() const { return impl_->framesPresented; }
Placement WindowHost::FormPlacement() const { return impl_->placement; }
bool WindowHost::ToggleFullScreen() { return impl_->ToggleFullScreen(); }
bool WindowHost::FullScreen() const { return impl_->fullScreen; }
void WindowHost::Zoom(int step) { impl_->Zoom(step); }

}  // namespace forms
