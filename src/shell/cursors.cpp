// Gives the address labels and the design's move labels their custom cursors from the built-in drawings.
#include "shell/cursors.h"

#include <string>

#include "platform/embedded_files.h"

namespace shell {

// The bytes are viewed in place as characters for the parser, not copied first. An unknown name
// and an empty file both end as nullptr.
std::shared_ptr<const forms::CursorImage> LoadBuiltInCursor(std::string_view name) {
  const std::span<const std::uint8_t> bytes = platform::FindEmbeddedFile(name);
  if (bytes.empty()) return nullptr;
  return forms::ParseCursor(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ApplyDesignCursors(MainForm& form) {
  // Sets the pointer kind and its image together or not at all, so a missing cursor never leaves a
  // widget set to Custom without a picture.
  auto give = [](forms::Widget& widget, const std::shared_ptr<const forms::CursorImage>& cursor) {
    if (!cursor) return;
    widget.Pointer = forms::MousePointer::Custom;
    widget.MouseIcon = cursor;
  };
  // Parsed once, then given to both labels.
  const auto link = LoadBuiltInCursor("cursors/link.cur");
  give(form.HomePageLink, link);
  give(form.EmailLink, link);
  const auto aim = LoadBuiltInCursor("cursors/aim.cur");
  using engine::Move;
  for (Move move : {Move::Dodge, Move::QuitPlaying, Move::TryAgain, Move::Done}) give(form.Action(move), aim);
}

}  // namespace shell
