// Closing a window with the veto of its unload handler.
#include "forms/form.h"

#include "forms/event_loop.h"

namespace forms {

bool CloseForm(Form& form) {
  if (form.Closed) return true;
  std::int16_t cancel = 0;
  if (form.Unload) form.Unload(cancel);
  if (cancel != 0) return false;
  form.Closed = true;
  return true;
}

void PostCloseRequest(Form& form, EventLoop& loop) {
  loop.Post([&form, &loop] {
    if (CloseForm(form)) loop.Quit();
  });
}

void PostEndRequest(Form& form, EventLoop& loop) {
  loop.Post([&form, &loop] {
    // The program is ending from the start: the way back to the title starts no music of its own.
    loop.Quit();
    if (!CloseForm(form)) CloseForm(form);
  });
}

}  // namespace forms
