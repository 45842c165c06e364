// A storm of random clicks, closes and waits over the whole game, checking after every event that the
// game's state stays within its bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <set>

#include "testkit/headless_game.h"

namespace {

using testkit::HeadlessGame;

// Every widget of the window, hidden or not, that a click could be aimed at.
std::vector<forms::Widget*> AllWidgets(shell::MainForm& f) {
  std::vector<forms::Widget*> all;
  const std::function<void(const forms::Container&)> collect = [&](const forms::Container& c) {
    for (forms::Widget* w : c.Children()) {
      all.push_back(w);
      if (auto* inner = dynamic_cast<forms::Container*>(w)) collect(*inner);
    }
  };
  collect(f);
  return all;
}

// Wraps every click handler and timer tick so that a handler found running inside itself is reported.
void GuardAgainstReentry(shell::MainForm& f, int& reentries) {
  const auto guard = [&reentries](std::function<void()>& handler) {
    if (!handler) return;
    handler = [inner = handler, running = std::make_shared<bool>(false), &reentries] {
      if (*running) ++reentries;
      *running = true;
      inner();
      *running = false;
    };
  };
  // Clicks may nest through DoEvents as in the classic toolkit; the timers must never run inside themselves.
  guard(f.LifeBarTimer.Tick);
  guard(f.StepTimer.Tick);
  guard(f.MusicTimer.Tick);
}

std::string CheckInvariants(HeadlessGame& h) {
  shell::MainForm& f = h.form;
  const engine::Match& m = h.game.Match;
  if (engine::Number(m.Turn()) < 0 || engine::Number(m.Turn()) > 3) {
    return "TurnState " + std::to_string(engine::Number(m.Turn()));
  }
  for (const engine::LifeBar* bar : {&m.Bars().player, &m.Bars().morvane}) {
    if (bar->life > 177) return "a life of " + std::to_string(bar->life);
  }
  for (const forms::Shape* bar : {&f.PlayerLife, &f.MorvaneLife}) {
    if (bar->Width < 0 || bar->Width > 177) return bar->Name + " width " + std::to_string(bar->Width);
  }
  if (f.ScoreNum.Caption.size() != 5) return "score caption '" + f.ScoreNum.Caption + "'";
  if (f.Height != 5775 && f.Height != 6255 && f.Height != 7125 && !(f.Height == 7410 && !f.Closed)) {
    return "height " + std::to_string(f.Height);
  }
  if (f.StepTimer.Enabled() != m.Pending().has_value()) return "the step timer and the waiting step disagree";
  if (m.MessageDelay() != 1000 && m.MessageDelay() != 2000) return "message delay " + std::to_string(m.MessageDelay());
  return {};
}

TEST(ClickStorm, RandomClicksClosesAndWaitsNeverBreakTheGame) {
  // A fixed storm by default, so that a failure repeats; BRIMMOCK_STORM_SEED runs another one.
  const char* chosen = std::getenv("BRIMMOCK_STORM_SEED");
  const unsigned seed = chosen ? static_cast<unsigned>(std::strtoul(chosen, nullptr, 10)) : 20261213u;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  constexpr int Events = 100000;

  std::unique_ptr<HeadlessGame> h;
  int reentries = 0;
  const auto startGame = [&] {
    h.reset();  // one program at a time: each has its own TEMP
    h = std::make_unique<HeadlessGame>();
    h->random.SetFallback(0.5f);
    GuardAgainstReentry(h->form, reentries);
    h->StartProgram();
  };
  startGame();
  int programs = 1;
  int maxLevel = 0;
  for (int event = 0; event < Events; ++event) {
    if (h->loop.Quitting() || h->form.Closed) {
      startGame();
      ++programs;
    }
    std::vector<forms::Widget*> widgets = AllWidgets(h->form);
    const auto pick = [&](const std::vector<forms::Widget*>& from) {
      return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    const int kind = std::uniform_int_distribution<int>(0, 999)(rng);
    // "Exit Game" ends the program at once; the storm clicks it only now and then so that games get long.
    const auto click = [&](forms::Widget& w) {
      if (&w != &h->form.ExitGame || kind % 100 == 0) forms::DeliverClick(w);
    };
    const auto clickAtRandomPoint = [&] {
      const int x = std::uniform_int_distribution<int>(0, 479)(rng);
      const int y = std::uniform_int_distribution<int>(0, h->form.ClientHeight() - 1)(rng);
      return [x, y, &h, &click] {
        if (forms::Widget* hit = h->form.WidgetAt(x, y)) click(*hit);
      };
    };
    if (kind < 250 && h->game.Match.Turn() == engine::TurnState::PlayersTurn) {
      // A player on the turn picks one of the six moves.
      click(h->form.Actions[std::uniform_int_distribution<std::size_t>(0, 5)(rng)]);
    } else if (kind < 350) {
      // A click on something the mouse can reach; only now and then on "Exit Game".
      std::vector<forms::Widget*> reachable;
      for (forms::Widget* w : widgets) {
        int x = w->ActualWidth() / 2, y = w->ActualHeight() / 2;
        for (auto* c = dynamic_cast<const forms::Widget*>(w); c; c = dynamic_cast<const forms::Widget*>(c->Parent)) {
          x += c->Left;
          y += c->Top;
        }
        if (h->form.WidgetAt(x, y) == w) reachable.push_back(w);
      }
      if (!reachable.empty()) click(*pick(reachable));
    } else if (kind < 500) {
      clickAtRandomPoint()();
    } else if (kind < 520) {
      // A click on any widget at all, hidden or covered, as no mouse could deliver it.
      click(*pick(widgets));
    } else if (kind < 590) {
      // A click that waits in the queue until the game next lets events run.
      h->loop.Post(clickAtRandomPoint());
    } else if (kind < 591) {
      forms::CloseForm(h->form);
    } else {
      h->loop.AdvanceBy(std::uniform_int_distribution<int>(1, 3000)(rng));
    }
    maxLevel = std::max<int>(maxLevel, h->game.Match.Level());
    const std::string broken = CheckInvariants(*h);
    ASSERT_TRUE(broken.empty()) << "after event " << event << ": " << broken;
    ASSERT_EQ(reentries, 0) << "after event " << event;
  }
  EXPECT_GT(programs, 1) << "the storm also ended the program now and then";
  EXPECT_GT(maxLevel, 1) << "the storm won a year now and then";
}

}  // namespace
