// brimmock-snapshots OUTDIR: writes a PNG of every screen of the main window into OUTDIR.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "forms/fonts.h"
#include "forms/renderer.h"
#include "screens.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path outDir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", outDir.c_str(), error.message().c_str());
    return 1;
  }

  forms::FontCache fonts;
  forms::Renderer renderer(fonts);
  const snapshots::Pictures pictures = snapshots::LoadPictures();
  for (const std::string& name : pictures.Missing)
    std::printf("not built in, drawn as a test picture: %s\n", name.c_str());

  int failures = 0;
  for (const snapshots::Screen& screen : snapshots::AllScreens()) {
    auto form = std::make_unique<MainForm>();
    snapshots::PrepareWindow(*form, pictures);
    screen.SetUp(*form);
    const std::filesystem::path file = outDir / (std::string(screen.Name) + ".png");
    if (forms::SavePng(renderer.Render(*form), file.string())) {
      std::printf("%s\n", file.c_str());
    } else {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
