// Hosts a form in an SDL window: frames are drawn into our own surface at the window's whole factor and
// copied to the window's surface (no GL renderer); input becomes queued toolkit events, and the loop
// sleeps between events.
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
  SurfacePtr frame;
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
    // The frame takes the pixel layout of the window's own surface where that has four bytes a pixel (the
    // page's is blue first), so that showing it is a plain copy and the surface compares with it byte for
    // byte.
    const SDL_Surface* screen = SDL_GetWindowSurface(window.get());
    const Uint32 format =
        screen && screen->format->BytesPerPixel == 4 ? screen->format->format : Uint32{SDL_PIXELFORMAT_RGB888};
    // A frame whose making failed (no memory) is tried again, and nothing is drawn meanwhile.
    if (!frame || frame->w != w || frame->h != h || frame->format->format != format) {
      frame.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
      if (!frame) return false;
      SDL_SetSurfaceBlendMode(frame.get(), SDL_BLENDMODE_NONE);
      screenStale = true;
    }
    renderer.Draw(form, *frame, s);
    ++framesDrawn;
    return true;
  }

  // Copies this part of the frame (in frame pixels) to the window. On the full screen a whole copy first
  // blacks out the screen around the game.
  void Present(const SDL_Rect& part, bool whole) {
    SDL_Rect from = part;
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

  // Whether the window's surface holds the whole frame at its place already, pixel for pixel.
  bool WindowShowsFrame() const {
    const SDL_Surface* screen = SDL_GetWindowSurface(window.get());
    if (!screen || screen->format->format != frame->format->format || placement.X < 0 || placement.Y < 0 ||
        placement.X + frame->w > screen->w || placement.Y + frame->h > screen->h) {
      return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(frame->w) * frame->format->BytesPerPixel;
    for (int y = 0; y < frame->h; ++y) {
      const auto* drawn = static_cast<const std::uint8_t*>(frame->pixels) + static_cast<std::size_t>(y) * frame->pitch;
      const auto* onScreen = static_cast<const std::uint8_t*>(screen->pixels) +
                             static_cast<std::size_t>(placement.Y + y) * screen->pitch +
                             static_cast<std::size_t>(placement.X) * screen->format->BytesPerPixel;
      if (std::memcmp(drawn, onScreen, rowBytes) != 0) return false;
    }
    return true;
  }

  // A frame whose pixels are all the same as those on the window is not sent again, so a screen where
  // nothing moves costs no drawing on the display. The window's own surface is what it shows: no second
  // copy of the frame is kept for the comparison (at 3x it would be 7 MB).
  void Paint() {
    if (!shown) return;
    SyncWindow();
    if (!RenderFrame()) return;
    if (screenStale || !WindowShowsFrame()) {
      screenStale = false;
      Present(SDL_Rect{0, 0, frame->w, frame->h}, true);
    }
    ShowCursorOfWidgetUnderPointer();
    // After the frame is on the screen: a page's controls need not hold its first picture back.
    OfferControls();
  }

  // Paints the widget's own rectangle alone, as it stands now.
  void PaintWidget(const Widget& widget) {
    if (!shown || screenStale) {
      Paint();
      return;
    }
    if (!RenderFrame()) return;
    const ScreenRect inForm = PlaceInForm(widget);
    const int s = placement.Scale;
    SDL_Rect part{inForm.X * s, inForm.Y * s, inForm.Width * s, inForm.Height * s};
    SDL_Rect whole{0, 0, frame->w, frame->h};
    SDL_Rect clipped{};
    if (SDL_IntersectRect(&part, &whole, &clipped)) Present(clipped, false);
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
    Paint();
    gamepads.Start();
  }

  void Run() {
    if (!shown) Show();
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
