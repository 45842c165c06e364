// The Xlib side of the tests' display connection, kept apart: Xlib's macros (None, True, Status...) would
// break the test framework's headers.
#include "support/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <vector>

namespace testing_support {

// Drives another process's windows over a shared Xlib connection: it walks the window tree to find
// the game's windows, then measures, closes or destroys them by id. ConnectX hands out the XLink,
// whose destructor closes the display, so copying is barred lest it be closed twice. Calls on
// windows that may vanish run under QuietErrors. StartGameOn launches the program and
// WaitForGameWindow polls the search until a window shows.
struct XLink {
  explicit XLink(Display* d) : display(d) {}
  XLink(const XLink&) = delete;
  XLink& operator=(const XLink&) = delete;
  ~XLink() { XCloseDisplay(display); }
  Display* display;
};

namespace {

// A window that may be gone already: its error is no news.
class QuietErrors {
 public:
  // Xlib's error handler is one per process and the default one exits the program, so the previous
  // handler is kept and put back afterwards.
  explicit QuietErrors(Display* display) : display_(display), previous_(XSetErrorHandler(Ignore)) {}
  ~QuietErrors() {
    // Errors of requests without a reply arrive later; the round trip brings them in while Ignore
    // is still installed. Restoring first would hand them to the previous handler.
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  static int Ignore(Display*, XErrorEvent*) { return 0; }
  Display* display_;
  XErrorHandler previous_;
};

// Searches depth first, where depth counts the further levels allowed: called on the root with 2,
// it looks at the root's children, grandchildren and great-grandchildren.
void FindNamed(Display* display, Window parent, int depth, std::vector<unsigned long>& found) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    bool named = false;
    if (XFetchName(display, children[i], &name) && name) {
      named = std::string(name).rfind("Brimmock", 0) == 0;
      // IsViewable needs every ancestor mapped too, so a window inside a hidden frame does not
      // count.
      if (named && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
        found.push_back(children[i]);
      }
      XFree(name);
    }
    // A window manager puts the window inside a frame or two of its own.
    if (!named && depth > 0) FindNamed(display, children[i], depth - 1, found);
  }
  if (children) XFree(children);
}

}  // namespace

std::shared_ptr<XLink> ConnectX(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  return d ? std::make_shared<XLink>(d) : nullptr;
}

std::vector<unsigned long> GameWindows(XLink* x) {
  const QuietErrors quiet(x->display);
  std::vector<unsigned long> found;
  FindNamed(x->display, DefaultRootWindow(x->display), 2, found);
  return found;
}

unsigned long GameWindow(XLink* x) {
  const std::vector<unsigned long> found = GameWindows(x);
  return found.empty() ? 0 : found.front();
}

std::string SizeOf(XLink* x, unsigned long window) {
  XWindowAttributes attributes{};
  bool known = false;
  {
    const QuietErrors quiet(x->display);
    known = XGetWindowAttributes(x->display, window, &attributes) != 0;
  }
  if (!known || attributes.map_state != IsViewable) return "";
  return std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
}

std::optional<ScreenBox> FrameOf(XLink* x, unsigned long window) {
  const QuietErrors quiet(x->display);
  const Window root = DefaultRootWindow(x->display);
  // The frame is the window's ancestor that is a child of the root.
  Window frame = window;
  // Climbs until the parent is the root: for root > frame > inner > window it takes two steps and
  // stops at the frame. A parent of 0 means the root itself was given.
  for (;;) {
    Window top = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x->display, frame, &top, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x->display, frame, &attributes)) return std::nullopt;
  const int border = attributes.border_width;
  // X leaves the border out of width and height, and it lies on both sides: 480 wide with a border
  // of 2 gives 484.
  return ScreenBox{attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border};
}

bool AskToClose(XLink* x, unsigned long window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(x->display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x->display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const QuietErrors quiet(x->display);
  // With an empty event mask the server delivers the message to the client that created the
  // window.
  return XSendEvent(x->display, window, False, NoEventMask, &e) != 0;
}

void DestroyWindow(XLink* x, unsigned long window) {
  const QuietErrors quiet(x->display);
  XDestroyWindow(x->display, window);
}

Child StartGameOn(const std::string& display, const std::string& temp, const Environment& more) {
  Environment env{
      {"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}, {"TEMP", temp}, {"TMP", temp},
      {"TMPDIR", temp}};
  for (const auto& [name, value] : more) env[name] = value;
  return Spawn({BRIMMOCK_PROGRAM}, env, -1, STDOUT_FILENO, SIGKILL, true);
}

unsigned long WaitForGameWindow(XLink* x, Child* game, std::optional<int>* ended) {
  using namespace std::chrono_literals;
  unsigned long window = 0;
  Eventually(
      [&] {
        // The window is looked for before the process is checked. An ended game also stops the
        // wait, with window still 0; without a game only the time limit does.
        if ((window = GameWindow(x)) != 0) return true;
        if (!game) return false;
        const std::optional<int> status = game->WaitFor(0s);
        if (status && ended) *ended = status;
        return status.has_value();
      },
      15s, 5ms);
  return window;
}

}  // namespace testing_support
