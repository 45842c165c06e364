// Brimmock's program entry: creates the toolkit, the window and the game, and runs the loop.
#include <cstdio>
#include <exception>

#include "forms/event_loop.h"
#include "forms/window_host.h"
#include "platform/clock.h"
#include "platform/embedded_files.h"
#include "shell/cursors.h"
#include "shell/main_window.h"

namespace {

// The title screen with its menu, as the window stands once start-up has loaded everything.
void ShowTitleMenu(MainForm& f) {
  f.Picture = forms::LoadPicture(platform::FindEmbeddedFile("pictures/title.jpg"));
  f.Icon = forms::LoadPicture(platform::FindEmbeddedFile("icon/brimmock.png"));
  f.Height = 6255;
  f.LinksBox.Left = 0;
  f.LinksBox.Top = 360;
  f.PlayArea.Visible = false;
  f.StatBox.Visible = false;
  f.Label1.Visible = false;
  f.Label2.Visible = false;
  for (forms::CommandButton* button : {&f.Command1, &f.Command2, &f.Command3, &f.Command4}) button->Visible = true;
}

}  // namespace

int main() {
  platform::SystemClock clock;
  forms::EventLoop loop(clock);
  MainForm form;
  shell::DesignMainForm(form);
  shell::ApplyDesignCursors(form);
  ShowTitleMenu(form);
  try {
    forms::WindowHost host(form, loop);
    host.Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brimmock: %s\n", error.what());
    return 1;
  }
  return 0;
}
