// The browser's shell opener: each target becomes a link that the page clicks, so the browser treats it
// as it treats a link the player clicked (new tab, mail handler, pop-up rules).
#include "platform/web/shell_opener.h"

#include <emscripten.h>

#include <cctype>
#include <string>

namespace platform {
namespace {

// JavaScript, which the formatter would break.
// clang-format off
// Clicks a link to the address; web addresses open in a new tab that gets no hold on this page.
EM_JS(void, brimmock_open_link, (const char* address, int newTab), {
  const link = document.createElement('a');
  link.href = UTF8ToString(address);
  if (newTab) {
    link.target = '_blank';
    link.rel = 'noopener noreferrer';
  }
  document.body.appendChild(link);
  link.click();
  link.remove();
});

// Shows a file of the in-memory file system as plain text in a new tab; 0 when it could be read. The
// Blob address is let go once the tab has had ample time to load it.
EM_JS(int, brimmock_open_file, (const char* path), {
  let bytes;
  try {
    bytes = FS.readFile(UTF8ToString(path));
  } catch (e) {
    return 1;
  }
  const address = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
  const link = document.createElement('a');
  link.href = address;
  link.target = '_blank';
  link.rel = 'noopener';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function() { URL.revokeObjectURL(address); }, 60000);
  return 0;
});
// clang-format on

std::string LowerScheme(std::string_view target) {
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(target.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

}  // namespace

int WebShellOpener::Open(std::string_view target) {
  const std::string scheme = LowerScheme(target);
  const std::string text(target);
  if (scheme == "http" || scheme == "https") {
    brimmock_open_link(text.c_str(), 1);
    return 0;
  }
  if (scheme == "mailto") {
    brimmock_open_link(text.c_str(), 0);
    return 0;
  }
  // Only the game's own files are paths; an address of any other kind (javascript:, data:, file:) is
  // never handed to the page.
  if (!scheme.empty() && scheme.find('/') == std::string::npos) return 1;
  return brimmock_open_file(text.c_str());
}

}  // namespace platform
