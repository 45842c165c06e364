// The toolkit's timers, event loop, stacking and click delivery, in virtual time.
#include <gtest/gtest.h>

#include "forms/event_loop.h"
#include "forms/form.h"
#include "forms/widget.h"
#include "testkit/virtual_time.h"

namespace {

struct LoopFixture : ::testing::Test {
  testkit::VirtualClock clock;
  testkit::VirtualLoop loop{clock};
};

TEST_F(LoopFixture, TimerTicksOncePerIntervalFromWhenItWasArmed) {
  forms::Timer timer("T");
  std::vector<std::int64_t> ticks;
  timer.Tick = [&] { ticks.push_back(clock.NowMs()); };
  loop.AddTimer(timer);
  loop.AdvanceBy(500);
  EXPECT_TRUE(ticks.empty()) << "a timer with no interval never ticks";
  timer.SetInterval(100);
  // The count starts when the interval is set, at 500 ms. That gives ticks at 600, 700 and 800,
  // and time stops at 850.
  loop.AdvanceBy(350);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{600, 700, 800}));
}

TEST_F(LoopFixture, SettingTheIntervalOrEnablingRestartsTheCount) {
  forms::Timer timer("T");
  std::vector<std::int64_t> ticks;
  timer.Tick = [&] { ticks.push_back(clock.NowMs()); };
  loop.AddTimer(timer);
  timer.SetInterval(100);
  loop.AdvanceBy(60);
  timer.SetEnabled(true);  // already enabled: the count still starts again
  // Armed at 0, the tick was due at 100; the restart at 60 moves it to 160, so 120 is still too
  // early.
  loop.AdvanceBy(60);
  EXPECT_TRUE(ticks.empty());
  loop.AdvanceBy(40);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{160}));
}

TEST_F(LoopFixture, AOneShotHandlerThatPausesMovesVirtualTime) {
  forms::Timer timer("T");
  std::vector<std::int64_t> ticks;
  timer.Tick = [&] {
    timer.SetEnabled(false);
    ticks.push_back(clock.NowMs());
    // The pause moves the clock from 1000 to 1100 and the timer is armed again only after it, so
    // the next tick falls at 1100 + 1000 = 2100.
    clock.SleepMs(100);
    timer.SetInterval(1000);
    timer.SetEnabled(true);
  };
  loop.AddTimer(timer);
  timer.SetInterval(1000);
  loop.AdvanceBy(2200);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{1000, 2100}));
}

TEST_F(LoopFixture, ALateTickRunsOnceAndKeepsTheBeatOnlyWhenLessThanAnIntervalLate) {
  // A 10 ms timer and a one-shot at 5 ms whose handler pauses, as the message pause does.
  struct Case {
    int pauseMs;
    std::vector<std::int64_t> ticks;
  };
  // The step fires at 5. A pause of 7 ends at 12, where the bar's tick due at 10 is 2 late, and
  // the beat stays at 20 and 30. A pause of 100 ends at 105, 95 late: the missed ticks shrink to
  // one and the count starts anew from there, giving 115 and 125.
  for (const Case& c : {Case{7, {12, 20, 30}}, Case{100, {105, 115, 125}}}) {
    testkit::VirtualClock caseClock;
    testkit::VirtualLoop caseLoop{caseClock};
    forms::Timer bar("Bar"), step("Step");
    std::vector<std::int64_t> ticks;
    bar.Tick = [&] { ticks.push_back(caseClock.NowMs()); };
    step.Tick = [&] {
      step.SetEnabled(false);
      caseClock.SleepMs(c.pauseMs);
    };
    caseLoop.AddTimer(bar);
    caseLoop.AddTimer(step);
    bar.SetInterval(10);
    step.SetInterval(5);
    caseLoop.AdvanceBy(c.ticks.back());
    EXPECT_EQ(ticks, c.ticks) << "after a pause of " << c.pauseMs << " ms";
  }
}

TEST_F(LoopFixture, DoEventsRunsQueuedEventsAndDueTicksButNoTimerInsideItsOwnTick) {
  forms::Timer timer("T");
  int ticks = 0;
  int events = 0;
  timer.Tick = [&] {
    ++ticks;
    // The pause ends at 60, when this timer is long due again. If DoEvents ran it inside its own
    // handler, each call would pause and call DoEvents in turn without end.
    clock.SleepMs(50);
    loop.DoEvents();
  };
  loop.AddTimer(timer);
  timer.SetInterval(10);
  loop.Post([&] { ++events; });
  loop.AdvanceBy(10);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(ticks, 1);
}

TEST(Stacking, TheFrontMostVisibleWidgetThatTakesClicksIsHit) {
  forms::Form form("F");
  forms::Label front("front");
  forms::PictureBox box("box");
  forms::Label inner("inner");
  forms::Shape shape("shape");
  front.Left = 0, front.Top = 0, front.Width = 10, front.Height = 10;
  box.Left = 5, box.Top = 5, box.Width = 50, box.Height = 50;
  inner.Left = 10, inner.Top = 10, inner.Width = 10, inner.Height = 10;
  shape.Left = 0, shape.Top = 0, shape.Width = 100, shape.Height = 100;
  form.Add(front);
  form.Add(box);
  box.Add(inner);
  form.Add(shape);

  // front was added before box and wins where they overlap, at 7,7. The place of inner counts from
  // box, so it covers 15 to 25 on the form and holds 16,16. At 80,80 there is only the shape,
  // which takes no clicks.
  struct Case {
    int x, y;
    const forms::Widget* expected;
  } cases[] = {{2, 2, &front}, {7, 7, &front}, {16, 16, &inner}, {40, 40, &box}, {80, 80, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(form.WidgetAt(c.x, c.y), c.expected) << c.x << "," << c.y;

  front.Visible = false;
  EXPECT_EQ(form.WidgetAt(7, 7), &box);
  box.Visible = false;
  EXPECT_EQ(form.WidgetAt(16, 16), nullptr) << "a hidden container hides its children";
}

TEST(Clicks, ACheckBoxTogglesBeforeItsHandlerRunsAndDisabledWidgetsGetNothing) {
  forms::CheckBox box("box");
  // Starting from true, the first click shows the handler false and the second true; the third
  // finds the box disabled.
  box.Value = true;
  std::vector<bool> seen;
  box.Click = [&] { seen.push_back(box.Value); };
  forms::DeliverClick(box);
  forms::DeliverClick(box);
  box.Enabled = false;
  forms::DeliverClick(box);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(Clicks, AWidgetInsideAHiddenContainerGetsNoClick) {
  forms::PictureBox panel("panel");
  forms::Label label("label");
  panel.Add(label);
  int clicks = 0;
  label.Click = [&] { ++clicks; };
  // The label itself stays visible; the hidden parent alone keeps the click from it.
  panel.Visible = false;
  forms::DeliverClick(label);
  EXPECT_EQ(clicks, 0);
  panel.Visible = true;
  forms::DeliverClick(label);
  EXPECT_EQ(clicks, 1);
}

TEST(Closing, TheUnloadHandlerCanVetoClosing) {
  forms::Form form("F");
  bool answer = true;
  // Setting cancel to true makes CloseForm return false and leaves the form open, so a later call
  // can still close it.
  form.Unload = [&](bool& cancel) { cancel = answer; };
  EXPECT_FALSE(forms::CloseForm(form));
  EXPECT_FALSE(form.Closed);
  answer = false;
  EXPECT_TRUE(forms::CloseForm(form));
  EXPECT_TRUE(form.Closed);
}

}  // namespace
