// Hosts a form in an SDL window: frames are drawn at the window's whole factor straight into the window's
// own surface (no GL renderer, no second frame); input becomes queued toolkit events, and the loop sleeps
// between events.
#include "forms/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/fonts.h"
#include "forms/gamepad.h"
#include "forms/keyboard.h"
#include "forms/offered_controls.h"
#include "forms/renderer.h"
#include "forms/video_subsystem.h"
#include "forms/widget_geometry.h"
#include "forms/window_cursors.h"
#include "forms/window_placement.h"
#include "platform/desktop_dpi.h"
#include "platform/event_wait.h"
#include "platform/page_controls.h"
#include "platform/sdl_handles.h"
#include "platform/window_watch.h"

namespace forms {

namespace {

using platform::SurfacePtr;
using platform::WindowPtr;

int ClientHeightOf(const Form& form) { return std::max(1, form.ClientHeight()); }

// How long the decoded pictures and rendered text outlast the last frame drawn: the window's own surface
// goes on showing them, and a screen left alone (the title menu, a fight waiting for the player) holds no
// second copy of its pictures, at 3x 6 MB each. The next frame makes them again, in a few milliseconds.
constexpr std::int64_t KeepPicturesMs = 1000;

// A fingerprint of one row of pixels: rows whose fingerprints are unchanged since they were last sent
// are not sent again.
std::uint64_t RowPrint(const std::uint8_t* row, std::size_t bytes) {
  std::uint64_t print = 0x9E3779B97F4A7C15u ^ bytes;
  std::size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, row + i, 8);
    print = (print ^ word) * 0xFF51AFD7ED558CCDu;
    print ^= print >> 29;
  }
  for (; i < bytes; ++i) print = (print ^ row[i]) * 0x100000001B3u;
  return print;
}

// The window, still hidden, at the form's client size times the scale.
WindowPtr OpenWindow(const Form& form, int scale) {
  WindowPtr window(SDL_CreateWindow(form.Caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    form.ClientWidth() * scale, ClientHeightOf(form) * scale, SDL_WINDOW_HIDDEN));
  if (!window) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
  return window;
}

}  // namespace

struct WindowHost::Impl {
  Impl(Form& f, EventLoop& l, HostSettings settings)
      : form(f),
        loop(l),
        designClient{form.ClientWidth(), ClientHeightOf(form)},
        windowScale(ScaleForFirstDisplay(designClient, settings.scale)),
        fonts(std::move(settings.faces)),
        window(OpenWindow(form, windowScale)) {
    placement.Scale = windowScale;
    title = form.Caption;
    windowId = SDL_GetWindowID(window.get());
    platform::EndWhenTheWindowIsDestroyed(window.get());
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
  // Where frames are drawn: the window's own surface, which then holds what the screen shows, where it
  // has four bytes a pixel; otherwise a frame of ours copied to it.
  SDL_Surface* target = nullptr;
  SurfacePtr frame;
  // The window surface and its size when it was last drawn on; a new one holds nothing of ours.
  SDL_Surface* drawnOn = nullptr;
  int drawnOnWidth = 0, drawnOnHeight = 0;
  // The fingerprint of each row of the form's area as last sent to the screen.
  std::vector<std::uint64_t> sentRows;
  // When the renderer lets go of its decoded pictures and text, unless another frame is drawn first.
  std::optional<std::int64_t> releasePicturesAt;
  // Whether the window system lost what the window shows (exposed, resized). Otherwise the window's own
  // surface holds, pixel for pixel, what was last sent to the screen.
  bool screenStale = true;
  int framesPresented = 0;
  int framesDrawn = 0;
  std::string title;
  Picture iconShown;
  WindowCursors cursors;
  bool shown = false;
  bool centred = false;
  bool pointerInside = false;
  int pointerX = 0, pointerY = 0;  // in design pixels
  Widget* pressed = nullptr;
  // The controls last shown to a page's screen reader.
  std::vector<platform::PageControl> offered;
  Keyboard keyboard{form, KeyboardCommands{[this](Widget& w) { PostClick(loop, w); }, [this] { RequestClose(); },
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
    if (fullScreen) return;
    // A page asks for another factor when its viewport or device pixel ratio changes.
    if (const std::optional<int> chosen = platform::HostDrawingScale()) windowScale = *chosen;
    FitWindowSize(false);
  }

  // Gives the window the client size that the form's height and the factor ask for, keeping it on the
  // screen: at a zoom (keepCentre) around its centre.
  void FitWindowSize(bool keepCentre) {
    ResizeWindowOnScreen(window.get(), {form.ClientWidth() * windowScale, ClientHeightOf(form) * windowScale},
                         keepCentre);
  }

  // Works out where the form lies now and what to draw on: answers whether there is anything.
  bool PrepareTarget() {
    SDL_Surface* screen = SDL_GetWindowSurface(window.get());
    if (!screen) return false;
    if (fullScreen) {
      placement = FullScreenPlacement({designClient.Width, std::max(designClient.Height, ClientHeightOf(form))},
                                      {screen->w, screen->h});
    } else {
      placement = Placement{windowScale, 0, 0};
    }
    if (placement != shownPlacement || screen != drawnOn || screen->w != drawnOnWidth || screen->h != drawnOnHeight) {
      shownPlacement = placement;
      drawnOn = screen;
      drawnOnWidth = screen->w;
      drawnOnHeight = screen->h;
      screenStale = true;
    }
    if (screen->format->BytesPerPixel == 4) {
      frame.reset();
      target = screen;
      return true;
    }
    // A window surface of another depth gets a frame of ours in the form's size, copied to it when shown.
    const int w = form.ClientWidth() * placement.Scale, h = ClientHeightOf(form) * placement.Scale;
    if (!frame || frame->w != w || frame->h != h) {
      // A frame whose making failed (no memory) is tried again, and nothing is drawn meanwhile.
      frame.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
      if (!frame) return false;
      SDL_SetSurfaceBlendMode(frame.get(), SDL_BLENDMODE_NONE);
      screenStale = true;
    }
    target = frame.get();
    return true;
  }

  // The form's area on the target, in the target's pixels.
  SDL_Rect FormArea() const {
    const int s = placement.Scale;
    const SDL_Rect whole{0, 0, target->w, target->h};
    SDL_Rect area{frame ? 0 : placement.X, frame ? 0 : placement.Y, form.ClientWidth() * s, ClientHeightOf(form) * s};
    SDL_Rect clipped{};
    if (!SDL_IntersectRect(&area, &whole, &clipped)) return SDL_Rect{0, 0, 0, 0};
    return clipped;
  }

  // Draws the form, or the part `only` of the target, at the scale of its placement; answers whether it
  // could. On the full screen a stale screen is first blacked out around the game.
  bool RenderFrame(const SDL_Rect* only = nullptr) {
    if (!PrepareTarget()) return false;
    // A target that is neither new nor blacked out holds the last frame drawn on it, pixel for pixel.
    const bool holdsLastFrame = !screenStale;
    if (screenStale && fullScreen && !frame) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    renderer.Draw(form, *target, placement.Scale, frame ? 0 : placement.X, frame ? 0 : placement.Y, only,
                  holdsLastFrame);
    ++framesDrawn;
    releasePicturesAt = loop.NowMs() + KeepPicturesMs;
    return true;
  }

  // Sends these rows of the form's area on the target to the screen, and remembers what they now show.
  void Present(const SDL_Rect& area, int firstRow, int lastRow) {
    SDL_Surface* screen = SDL_GetWindowSurface(window.get());
    if (!screen) return;
    const int top = area.y + firstRow, rows = lastRow - firstRow + 1;
    SDL_Rect onScreen{area.x, top, area.w, rows};
    if (frame) {
      if (fullScreen && screenStale) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
      SDL_Rect from = onScreen;
      onScreen.x += placement.X;
      onScreen.y += placement.Y;
      SDL_Rect to = onScreen;
      SDL_BlitSurface(frame.get(), &from, screen, &to);
    }
    // On the full screen a whole new picture brings the black around the game too.
    if (fullScreen && screenStale) onScreen = SDL_Rect{0, 0, screen->w, screen->h};
    SDL_UpdateWindowSurfaceRects(window.get(), &onScreen, 1);
    ++framesPresented;
  }

  // Sends the rows of the form's area that differ from what the screen shows, as one band, or all of them
  // when the screen lost its picture. So a screen where nothing moves costs no drawing on the display,
  // and no second copy of the frame is kept to tell (at 3x it would be 7 MB): a fingerprint of each row is.
  void SendChangedRows() {
    const SDL_Rect area = FormArea();
    if (area.w <= 0 || area.h <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(area.w) * 4;
    const bool all = screenStale || sentRows.size() != static_cast<std::size_t>(area.h);
    sentRows.resize(static_cast<std::size_t>(area.h));
    int first = all ? 0 : -1, last = all ? area.h - 1 : -1;
    for (int y = 0; y < area.h; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(target->pixels) +
                        static_cast<std::size_t>(area.y + y) * target->pitch + static_cast<std::size_t>(area.x) * 4;
      const std::uint64_t print = RowPrint(row, rowBytes);
      if (print == sentRows[static_cast<std::size_t>(y)] && !all) continue;
      sentRows[static_cast<std::size_t>(y)] = print;
      if (first < 0) first = y;
      last = y;
    }
    if (first >= 0) Present(area, first, last);
    screenStale = false;
  }

  void Paint() {
    if (!shown) return;
    SyncWindow();
    if (!RenderFrame()) return;
    SendChangedRows();
    ShowCursorOfWidgetUnderPointer();
    // After the frame is on the screen: a page's controls need not hold its first picture back.
    OfferControls();
  }

  // The window's very first frame is the form's back colour alone, which needs no font opened, no text
  // shaped and no picture decoded: the window shows something the moment it is on the screen, and the
  // form follows in the next frame.
  void ShowFirstFrame() {
    if (!PrepareTarget()) return;
    const SDL_Rect area = FormArea();
    if (area.w <= 0 || area.h <= 0) return;
    const Color back = form.BackColor;
    SDL_FillRect(target, &area, SDL_MapRGB(target->format, back.R, back.G, back.B));
    Present(area, 0, area.h - 1);
    // What the screen shows now is no frame of the form's: the next one is sent whole.
    screenStale = true;
  }

  // Paints the widget's own rectangle alone, as it stands now.
  void PaintWidget(const Widget& widget) {
    if (!shown || screenStale) {
      Paint();
      return;
    }
    if (!PrepareTarget() || screenStale) {
      Paint();
      return;
    }
    const ScreenRect inForm = PlaceInForm(widget);
    const int s = placement.Scale;
    const SDL_Rect form = FormArea();
    const SDL_Rect part{form.x + inForm.X * s, form.y + inForm.Y * s, inForm.Width * s, inForm.Height * s};
    SDL_Rect clipped{};
    if (SDL_IntersectRect(&part, &form, &clipped) && RenderFrame(&clipped)) SendChangedRows();
    OfferControls();
  }

  // A page's screen reader is told the controls of the screen now, when they changed.
  void OfferControls() {
    if (!platform::HostShowsControls()) return;
    std::vector<platform::PageControl> controls = OfferedControls(form, placement);
    if (controls == offered) return;
    offered = std::move(controls);
    platform::ShowControls(offered);
  }

  // Each widget shows its own cursor while the pointer is over it, also when what lies under a
  // pointer that stands still changes.
  void ShowCursorOfWidgetUnderPointer() {
    if (!pointerInside) return;
    cursors.ShowAt(form, pointerX, pointerY, placement.Scale);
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
    const ScreenRect usable = UsableAreaOf(window.get());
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
        PostClick(loop, *target);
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
    while (const std::optional<platform::ControlRequest> request = platform::TakeControlRequest()) {
      dirty = keyboard.Request(*request) || dirty;
    }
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
    ShowFirstFrame();
    Paint();
    gamepads.Start();
  }

  void Run() {
    if (!shown) Show();
    while (!Finished()) {
      int timeout = gamepads.PollIntervalMs().value_or(-1);
      for (const std::optional<std::int64_t> due : {loop.NextDueMs(), releasePicturesAt}) {
        if (!due) continue;
        const int untilDue = static_cast<int>(std::clamp<std::int64_t>(*due - loop.NowMs(), 0, INT_MAX));
        timeout = timeout < 0 ? untilDue : std::min(timeout, untilDue);
      }
      SDL_Event e;
      const bool got = platform::WaitForEvent(window.get(), e, timeout, gamepads.WakeDescriptors());
      bool dirty = got && Handle(e);
      dirty = PumpAll() || dirty;
      if (releasePicturesAt && *releasePicturesAt <= loop.NowMs()) {
        releasePicturesAt.reset();
        renderer.ReleaseDrawingCaches();
      }
      // A tick that changed nothing on the window (a bar heading below empty) costs no drawing.
      dirty = loop.RunPending() || dirty;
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

int WindowHost::FramesDrawn() const { return impl_->framesDrawn; }
Placement WindowHost::FormPlacement() const { return impl_->placement; }
bool WindowHost::ToggleFullScreen() { return impl_->ToggleFullScreen(); }
bool WindowHost::FullScreen() const { return impl_->fullScreen; }
void WindowHost::Zoom(int step) { impl_->Zoom(step); }

}  // namespace forms
