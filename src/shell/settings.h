// The title screen's three settings as the player has chosen them; the check boxes only show them.
#pragma once

namespace shell {

struct Settings {
  bool music = true;
  bool sound = true;
  bool fastMessages = true;
};

}  // namespace shell
