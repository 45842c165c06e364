// What the window host's tests start from: SDL, virtual time, and a plain form to put widgets on.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "forms/form.h"
#include "forms/window_host.h"
#include "platform/sdl_session.h"
#include "support/host_events.h"
#include "testkit/virtual_time.h"

namespace testing_support {

// SDL started, a virtual clock and loop, and a green form named "Test"; each test places its widgets on
// the form and makes its own host. Base is the GoogleTest fixture class, ::testing::TestWithParam for a
// parameterised suite.
template <class Base = ::testing::Test>
struct HostFixtureBase : Base {
  platform::SdlSession sdl;
  testkit::VirtualClock clock;
  testkit::VirtualLoop loop{clock};
  forms::Form form{"Test"};

  HostFixtureBase() { form.BackColor = forms::Color{10, 200, 30}; }

  // A left click at a point of the window, and the loop letting it run.
  void Click(const forms::WindowHost& host, int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) ASSERT_TRUE(PushMouseButton(host, type, x, y));
    loop.DoEvents();
  }
};

}  // namespace testing_support
