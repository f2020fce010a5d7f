// Headless bot games of the real city, watched after every physics step: no car rides on or sinks
// into another for longer than a moment, and the player's car never leaves the play area. The long
// form (seeds 1 to 5 of both modes, three minutes each) runs in scripts/bench.
#include <gtest/gtest.h>

#include "app/Bot.h"
#include "app/DesktopControls.h"
#include "app/ModeShortcut.h"
#include "content/City.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/platform/LocalAdService.h"
#include "tests/support/ChaseWatch.h"

namespace {

constexpr int kSearchAndDestroy = 0;
constexpr int kSurvival = 1;

struct Game {
  int mode;
  uint64_t seed;
  double seconds;
};

// The systems the binary runs with --headless --bot, in its order, with the watch.
test::ChaseFaults WatchBotGame(const Game& game) {
  engine::Engine engine(game.seed);
  engine.prefs().setInt("LanguageSet", 1);  // no location lookup
  engine.addSystem(std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{.closeItself = true}));
  engine.addSystem(std::make_unique<app::ModeShortcut>(game.mode));
  engine.addSystem(std::make_unique<app::DesktopControls>());
  engine.addSystem(std::make_unique<app::Bot>());
  auto& watch = engine.addSystem(std::make_unique<test::ChaseWatch>(content::City().playArea));
  content::AddEngineSystems(engine, true);
  content::RegisterScenes(engine, {.locationUrl = "http://127.0.0.1:9"});
  engine.loadSceneNow(0);
  engine.run(static_cast<int>(game.seconds * 60.0), 1.0f / 60.0f);
  return watch.faults();
}

std::string Notes(const test::ChaseFaults& faults) {
  std::string text;
  for (const std::string& note : faults.notes) text += "\n  " + note;
  return text;
}

TEST(ChaseContact, NoCarRidesAnotherAndThePlayerStaysInTheCity) {
  // Survival seed 1 once ran the player out through the city's edge at 21 s, and seed 3 had a police
  // car ride on it at 46 s.
  for (const Game& game : {Game{kSurvival, 1, 60.0}, Game{kSurvival, 3, 60.0}, Game{kSearchAndDestroy, 1, 60.0}}) {
    SCOPED_TRACE(testing::Message() << (game.mode == kSurvival ? "Survival" : "Search and Destroy") << ", seed "
                                    << game.seed);
    const test::ChaseFaults faults = WatchBotGame(game);
    EXPECT_GT(faults.secondsWatched, 10.0f) << "the game never got going";
    EXPECT_EQ(faults.mounts, 0) << Notes(faults);
    EXPECT_EQ(faults.outOfArea, 0) << Notes(faults);
  }
}

}  // namespace
