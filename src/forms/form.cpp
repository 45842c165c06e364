// Closing a window with the veto of its unload handler.
#include "forms/form.h"

#include "forms/event_loop.h"

namespace forms {

bool CloseForm(Form& form) {
  if (form.Closed) return true;
  bool cancel = false;
  if (form.Unload) form.Unload(cancel);
  if (cancel) return false;
  form.Closed = true;
  return true;
}

Widget* FindWidget(const Container& container, const std::string& name) {
  for (Widget* child : container.Children()) {
    if (child->Name == name) return child;
    if (const auto* inner = dynamic_cast<const Container*>(child)) {
      if (Widget* found = FindWidget(*inner, name)) return found;
    }
  }
  return nullptr;
}

void RunCloseRequest(Form& form, EventLoop& loop) {
  if (CloseForm(form)) loop.Quit();
}

void RunEndRequest(Form& form, EventLoop& loop) {
  // The program is ending from the start: the way back to the title starts no music of its own.
  loop.Quit();
  if (!CloseForm(form)) CloseForm(form);
}

void PostCloseRequest(Form& form, EventLoop& loop) {
  loop.PostInput(DispatchKind::Close, {}, [&form, &loop] { RunCloseRequest(form, loop); });
}

void PostEndRequest(Form& form, EventLoop& loop) {
  loop.PostInput(DispatchKind::End, {}, [&form, &loop] { RunEndRequest(form, loop); });
}

void PostClick(EventLoop& loop, Widget& widget) {
  loop.PostInput(DispatchKind::Click, widget.Name, [&widget] { DeliverClick(widget); });
}

}  // namespace forms
