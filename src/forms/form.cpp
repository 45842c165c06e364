// Closing a window with the veto of its unload handler.
#include "forms/form.h"

namespace forms {

bool CloseForm(Form& form) {
  if (form.Closed) return true;
  std::int16_t cancel = 0;
  if (form.Unload) form.Unload(cancel);
  if (cancel != 0) return false;
  form.Closed = true;
  return true;
}

}  // namespace forms
