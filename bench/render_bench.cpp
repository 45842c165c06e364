// The cost of drawing one whole frame of the play screen (480 by 450), against filling the same
// surface with one colour, both measured in this run.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "forms/fonts.h"
#include "forms/renderer.h"
#include "platform/sdl_handles.h"
#include "shell/main_form.h"
#include "shell/main_window.h"
#include "shell/window_settings.h"
#include "support/table.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median time of one call, in microseconds, over several rounds of many calls.
template <typename F>
double MedianMicros(F&& work, int callsPerRound) {
  std::vector<double> rounds;
  for (int round = 0; round < 15; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < callsPerRound; ++i) work(i);
    rounds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / callsPerRound);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

forms::Picture Scene() {
  auto image = std::make_shared<forms::ImageData>();
  image->Width = 480;
  image->Height = 360;
  image->Pixels.resize(480 * 360);
  for (std::size_t i = 0; i < image->Pixels.size(); ++i)
    image->Pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  return image;
}

}  // namespace

int main() {
  shell::MainForm form;
  shell::DesignMainForm(form);
  form.Height = 7125;
  form.PlayArea.Left = 0;
  form.PlayArea.Top = 0;
  form.PlayArea.AutoSize = true;
  form.PlayArea.Picture = Scene();
  form.LinksBox.Visible = false;
  form.LoadingShadow.Visible = false;
  form.LoadingBanner.Visible = false;
  form.InfoText.Caption = "You hit Morvane for 8 Damage!";
  form.InfoText.BackColor = forms::Color{224, 224, 255};
  form.MorvaneLife.Width = 120;
  form.PlayerLife.Width = 95;
  for (int i = 6; i < 9; ++i) form.Actions[i].Visible = false;

  forms::FontCache fonts{shell::BuiltInFontFaces()};
  forms::Renderer renderer(fonts);
  const platform::SurfacePtr surface(
      SDL_CreateRGBSurfaceWithFormat(0, 480, form.ClientHeight(), 32, SDL_PIXELFORMAT_RGB888));
  if (!surface) return 1;

  const double fill = MedianMicros(
      [&](int i) { SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, static_cast<Uint8>(i), 0, 0)); },
      2000);
  renderer.Draw(form, *surface);  // the first frame opens the fonts and renders the captions once
  const double frame = MedianMicros([&](int) { renderer.Draw(form, *surface); }, 200);
  // A frame whose message changes every time: its line is rendered anew.
  int message = 0;
  const double fresh = MedianMicros(
      [&](int) {
        form.InfoText.Caption = "You hit Morvane for " + std::to_string(++message) + " Damage!";
        renderer.Draw(form, *surface);
      },
      200);

  std::printf("surface 480x%d\n", form.ClientHeight());
  std::printf("fill one colour          %9.1f us\n", fill);
  std::printf("play screen frame        %9.1f us   ratio %.1f\n", frame, frame / fill);
  std::printf("frame with a new message %9.1f us   ratio %.1f\n", fresh, fresh / fill);
  bench::TableRow("one play-screen frame", frame, "SDL_FillRect of the same surface", fill, "us");
  bench::TableRow("one play-screen frame with a new message", fresh, "SDL_FillRect of the same surface", fill, "us");
  return 0;
}
