// The shell opener: what it hands the desktop for each kind of target, through a stand-in xdg-open.
#include "platform/linux/shell_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/media_helpers.h"

namespace {

TEST(ShellUrl, AddressesPassAsTheyAreAndFilePathsBecomeEscapedFileUrls) {
  const testkit::ScratchDir scratch;
  // The last case is a bare file name, expected to resolve against the current directory, so the
  // test must run from inside the scratch folder.
  const testkit::ScopedCurrentDir inScratch(scratch.Path());
  struct Case {
    std::string target;
    std::string url;
  } cases[] = {
      {"http://www.brimmock.example/", "http://www.brimmock.example/"},
      {"mailto:brimmock@brimmock.example", "mailto:brimmock@brimmock.example"},
      {"/tmp/brimmock-Ab3_x~/brimmock.txt", "file:///tmp/brimmock-Ab3_x~/brimmock.txt"},
      {"/tmp/a b/\"x\";$(rm)&%.txt", "file:///tmp/a%20b/%22x%22%3B%24%28rm%29%26%25.txt"},
      {"/tmp/caf\xC3\xA9 -n", "file:///tmp/caf%C3%A9%20-n"},
      {"brimmock.txt", "file://" + scratch.Path() + "/brimmock.txt"},
  };
  // The accented letter in the fifth case is two UTF-8 bytes and so becomes two escapes, %C3%A9.
  for (const Case& c : cases) EXPECT_EQ(platform::ShellUrl(c.target), c.url) << c.target;
}

TEST(XdgShellOpener, HandsTheUrlToTheDesktopOpenerAsOneArgument) {
  const testkit::ScratchDir scratch;
  const std::string record = scratch / "arguments";
  // The script records its argument count, then each argument on its own line. Writing to a .part
  // file and renaming it means that once the record exists, it is complete.
  const std::string script =
      "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record + ".part' && mv '" + record + ".part' '" + record + "'\n";
  media_test::WriteFile(scratch / "xdg-open", media_test::Bytes(script));
  ::chmod((scratch / "xdg-open").c_str(), 0755);
  const char* path = std::getenv("PATH");
  const testkit::ScopedEnv fakeFirst("PATH", scratch.Path() + ":" + (path ? path : "/usr/bin:/bin"));

  platform::XdgShellOpener opener;
  opener.Open("/tmp/dir with blanks/brimmock.txt");
  // The script may still be running when Open returns, so this polls every 10 ms for about five
  // seconds.
  for (int waited = 0; waited < 5000 && !std::filesystem::exists(record); waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The leading 1 is the argument count; a URL split at its blanks would give a higher one.
  EXPECT_EQ(media_test::ReadFile(record), media_test::Bytes("1\nfile:///tmp/dir%20with%20blanks/brimmock.txt\n"));
}

}  // namespace
