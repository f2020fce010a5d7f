/*
 * Runs the ad manager against the local ad service and checks its requests, its coin payments and
 * its lifetime. Most tests go through AdGame, which starts an engine, loads a scene holding the
 * manager and waits until start-up is over. They then ask for a show, play the player's part on
 * the card and read the coin balance and the service's request counters. The last test uses a
 * ScriptWorld instead, since it also watches physics and scheduled calls while a card is up.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "Script/Ad/AdManager.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/LocalAdService.h"
#include "tests/support/ScriptWorld.h"

using engine::Engine;
using engine::LocalAdService;
using engine::Prefs;
using engine::RuntimePlatform;

namespace {

constexpr int kFramesPerSecond = 60;
// The tests run on the desktop, which shares the iOS names because everything but Android does.
const std::string kRewarded = "Rewarded_iOS";
const std::string kInterstitial = "Interstitial_iOS";

// A run of the game with the local ad service and the manager in a start-up scene.
struct AdGame {
  // The engine member is declared before the reference to the service, so it exists when the
  // service is added. The service must be in place before scene 0 creates the manager, and the
  // second of frames lets initialisation and the first loads finish.
  explicit AdGame(engine::LocalAdSettings settings = {}, uint64_t seed = 1)
      : engine(seed), ads(engine.addSystem(std::make_unique<LocalAdService>(settings))) {
    engine.registerScene(0, [](engine::World& w) { w.create("AdManager").addComponent<AdManager>(); });
    // Has no manager of its own, so one still alive after this scene loads was carried over.
    engine.registerScene(1, [](engine::World& w) { w.create("Menu"); });
    engine.loadSceneNow(0);
    seconds(1.0f);
  }
  void seconds(float s) { engine.run(static_cast<int>(s * kFramesPerSecond)); }
  // Waits out the card and presses its close button, as the player does.
  void watchToTheEnd() {
    // A failed assertion here leaves this helper but not the calling test, which goes on to its
    // own checks.
    ASSERT_NE(ads.card(), nullptr);
    seconds(LocalAdService::kRewardedSeconds + 0.1f);
    ads.close();
    // Gives the service and the manager a few frames to handle the completion.
    seconds(0.1f);
  }
  Engine engine;
  LocalAdService& ads;
};

TEST(AdManager, StartsTheServiceWithThisPlatformsIdentifierAndLoadsBothPlacements) {
  AdGame game;
  ASSERT_TRUE(AdManager::Instant);
  EXPECT_EQ(game.ads.gameId(), SIREN_AD_GAME_ID_IOS);
  EXPECT_FALSE(game.ads.testMode());
  EXPECT_TRUE(game.ads.isReady(kRewarded));
  EXPECT_TRUE(game.ads.isReady(kInterstitial));

  engine::Ref<AdManager> first = AdManager::Instant;
  engine::Scenes::Load(1);
  game.seconds(0.1f);
  EXPECT_TRUE(first) << "kept across scene loads";
}

TEST(AdManager, PlacementsAndIdentifiersFollowThePlatform) {
  AdGame game;
  const AdManager& manager = *AdManager::Instant;
  EXPECT_EQ(AdManager::RewardedPlacementOn(RuntimePlatform::Android), "Rewarded_Android");
  EXPECT_EQ(AdManager::InterstitialPlacementOn(RuntimePlatform::Android), "Interstitial_Android");
  EXPECT_EQ(manager.GameIDOn(RuntimePlatform::Android), SIREN_AD_GAME_ID_ANDROID);
  for (RuntimePlatform other : {RuntimePlatform::IPhone, RuntimePlatform::Desktop}) {
    EXPECT_EQ(AdManager::RewardedPlacementOn(other), "Rewarded_iOS");
    EXPECT_EQ(AdManager::InterstitialPlacementOn(other), "Interstitial_iOS");
    EXPECT_EQ(manager.GameIDOn(other), SIREN_AD_GAME_ID_IOS);
  }
  EXPECT_EQ(manager.RewardedPlacement(), kRewarded) << "this build runs on the desktop";
  EXPECT_EQ(manager.InterstitialPlacement(), kInterstitial);
}

TEST(AdManager, ACompletedRewardedVideoPaysTwentyCoinsAndLoadsAgain) {
  AdGame game;
  Prefs::SetInt("CoinNumber", 35);
  AdManager::Instant->ShowRewardedAd();
  double gameTime = engine::Time::now();
  game.watchToTheEnd();
  // About five seconds of video pass without moving the game clock; the 0.1 s is what runs after
  // the close.
  EXPECT_NEAR(engine::Time::now() - gameTime, 0.1, 1e-3) << "the game stood still under the video";
  EXPECT_EQ(Prefs::GetInt("CoinNumber"), 55);
  // One load at start-up and one after the completion; the interstitial, not shown, stays at one.
  EXPECT_EQ(game.ads.loadRequests(kRewarded), 2);
  EXPECT_TRUE(game.ads.isReady(kRewarded));
  EXPECT_EQ(game.ads.loadRequests(kInterstitial), 1);
}

TEST(AdManager, ARewardAtTheLargestBalanceKeepsItInsteadOfTurningNegative) {
  AdGame game;
  // Twenty coins would overshoot the largest int by 15, so the balance has to stop at the limit.
  Prefs::SetInt("CoinNumber", INT_MAX - 5);
  AdManager::Instant->ShowRewardedAd();
  game.watchToTheEnd();
  EXPECT_EQ(Prefs::GetInt("CoinNumber"), INT_MAX);
}

// ShowAd asks for an interstitial on only about half of its calls, so it is repeated until the
// service has counted one request.
TEST(AdManager, ACompletedInterstitialOnlyLoadsAgain) {
  AdGame game;
  Prefs::SetInt("CoinNumber", 35);
  while (game.ads.showRequests(kInterstitial) == 0) AdManager::Instant->ShowAd();
  game.watchToTheEnd();
  EXPECT_EQ(Prefs::GetInt("CoinNumber"), 35);
  EXPECT_EQ(game.ads.loadRequests(kInterstitial), 2);
  EXPECT_TRUE(game.ads.isReady(kInterstitial));
  EXPECT_EQ(game.ads.loadRequests(kRewarded), 1);
}

TEST(AdManager, ACompletionForAnyOtherPlacementDoesNothing) {
  // Exact, case-sensitive names: neither another platform's nor a differently written one pays.
  for (const std::string placement : {"Rewarded_Android", "rewarded_ios", "Rewarded_iOS ", "Bonus"}) {
    SCOPED_TRACE(placement);
    AdGame game;
    Prefs::SetInt("CoinNumber", 35);
    // The manager is passed as the listener, so it receives the completion of a placement it did
    // not ask for. This load is the single one counted below; a second would mean that the manager
    // had reloaded it.
    game.ads.load(placement, *AdManager::Instant);
    game.seconds(0.1f);
    game.ads.show(placement, *AdManager::Instant);
    game.watchToTheEnd();
    EXPECT_EQ(Prefs::GetInt("CoinNumber"), 35);
    EXPECT_EQ(game.ads.loadRequests(placement), 1);
    EXPECT_EQ(game.ads.loadRequests(kRewarded), 1);
    EXPECT_EQ(game.ads.loadRequests(kInterstitial), 1);
  }
}

int InterstitialRequestsOutOf10000(uint64_t seed) {
  AdGame game({}, seed);
  // No frame runs between the calls, so this counts requests, not ads played.
  for (int i = 0; i < 10000; ++i) AdManager::Instant->ShowAd();
  EXPECT_EQ(game.ads.showRequests(kRewarded), 0);
  return game.ads.showRequests(kInterstitial);
}

TEST(AdManager, ShowAdAsksForAnInterstitialAboutHalfTheTimeFromTheSeededDraw) {
  int first = InterstitialRequestsOutOf10000(1);
  // For 10000 even draws the standard deviation is 50, so 200 allows four of them. The seeds are
  // fixed, so the outcome does not vary between runs.
  EXPECT_NEAR(first, 5000, 200);
  EXPECT_NEAR(InterstitialRequestsOutOf10000(2), 5000, 200);
  EXPECT_EQ(InterstitialRequestsOutOf10000(1), first) << "the same seed draws the same";
}

TEST(AdManager, ALaterManagerStaysAliveButNeverBecomesTheSharedOne) {
  AdGame game;
  engine::Ref<AdManager> first = AdManager::Instant;
  engine::Scenes::Load(1);
  game.seconds(0.1f);
  AdManager& second = engine::Objects::Create("AdManager").addComponent<AdManager>();
  engine::Ref<AdManager> later(second);
  game.seconds(0.1f);
  // Tests two things at once: the second manager must outlive the scene it was created in, and
  // scene 0 creates yet another one, which must not take over either.
  engine::Scenes::Load(0);
  game.seconds(1.0f);
  EXPECT_TRUE(later) << "a later manager keeps its object too";
  EXPECT_EQ(AdManager::Instant, first.get());
  EXPECT_EQ(game.ads.loadRequests(kRewarded), 1) << "the started service is not started again";
}

TEST(AdManager, EveryFailureIsIgnoredAndNothingIsRetried) {
  using Settings = engine::LocalAdSettings;
  struct Case {
    const char* name;
    Settings settings;
    // Loads expected per placement: 0 where initialisation does not succeed, 1 where the start-up
    // load is issued and nothing follows it.
    int loadsEach;
  };
  for (const Case& c :
       {Case{"unsupported", {.supported = false}, 0}, Case{"initialisation fails", {.failInitialization = true}, 0},
        Case{"loads fail", {.failLoads = true}, 1}, Case{"shows fail", {.failShows = true}, 1}}) {
    SCOPED_TRACE(c.name);
    AdGame game(c.settings);
    Prefs::SetInt("CoinNumber", 35);
    AdManager::Instant->ShowRewardedAd();
    while (game.ads.showRequests(kInterstitial) == 0) AdManager::Instant->ShowAd();
    // Long waits before and after the close give a retry time to show up in the counters.
    game.seconds(10.0f);
    game.ads.close();
    game.seconds(10.0f);
    EXPECT_EQ(game.ads.card(), nullptr);
    EXPECT_FALSE(game.engine.suspended());
    EXPECT_EQ(game.ads.showRequests(kRewarded), 1) << "a show is passed on even when it cannot play";
    EXPECT_EQ(Prefs::GetInt("CoinNumber"), 35);
    EXPECT_EQ(game.ads.loadRequests(kRewarded), c.loadsEach);
    EXPECT_EQ(game.ads.loadRequests(kInterstitial), c.loadsEach);
  }
}

// Counts the game's own moments: its physics steps and a once-a-tenth-second scheduled call.
class Ticker : public engine::Behaviour {
 public:
  int steps = 0;
  int ticks = 0;
  void OnStart() override { invokeEvery<&Ticker::Tick>(0.1f, 0.1f); }
  void OnPhysicsStep() override { ++steps; }
  void Tick() { ++ticks; }
};

TEST(AdManager, ARewardedCardHoldsTheGameStillThenPaysWithTheTimeScaleUntouched) {
  // 0 is the pause menu's scale, under which the in-game menu offers the video.
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    test::ScriptWorld world;
    auto& ads = world.engine().addSystem(std::make_unique<LocalAdService>());
    world.world().create("AdManager").addComponent<AdManager>();
    Ticker& ticker = world.world().create("Ticker").addComponent<Ticker>();
    engine::GameObject& crate = world.world().create("Crate");
    // Left in mid-air, the crate falls whenever physics steps at a running time scale, so its
    // height shows whether the game is still.
    crate.transform().setPosition({0, 50, 0});
    crate.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
    auto& body = crate.addComponent<engine::RigidBody>();
    world.runSeconds(1.0);
    ASSERT_TRUE(ads.isReady(kRewarded));
    // Set once the ads are ready, so both scales start from the same state.
    engine::Time::setScale(scale);
    Prefs::SetInt("CoinNumber", 35);

    AdManager::Instant->ShowRewardedAd();
    // This frame puts the card up; the readings that follow are the baseline for the standstill.
    world.run(1);
    const int steps = ticker.steps, ticks = ticker.ticks;
    const float height = body.position().y;
    const double gameTime = engine::Time::now();
    ASSERT_NE(ads.card(), nullptr);
    EXPECT_EQ(ads.card()->kind, engine::AdKind::Rewarded);
    for (int frame = 0; frame < 299; ++frame) {
      ads.close();  // no close button before the video has played to its end
      world.run(1);
    }
    ASSERT_NE(ads.card(), nullptr);
    EXPECT_TRUE(world.engine().suspended());
    EXPECT_EQ(ticker.steps, steps);
    EXPECT_EQ(ticker.ticks, ticks);
    EXPECT_EQ(body.position().y, height);
    // Compared exactly, because the clock must not advance at all under the card.
    EXPECT_EQ(engine::Time::now(), gameTime);
    EXPECT_EQ(engine::Time::scale(), scale);
    EXPECT_EQ(Prefs::GetInt("CoinNumber"), 35);

    // With the 299 above this makes 300 frames, 5 s at 60 a second.
    world.run(1);
    ASSERT_TRUE(ads.card()->closable) << "after 5 s of frames";
    ads.close();
    world.run(2);
    EXPECT_EQ(ads.card(), nullptr);
    EXPECT_FALSE(world.engine().suspended());
    EXPECT_EQ(Prefs::GetInt("CoinNumber"), 55);
    EXPECT_EQ(engine::Time::scale(), scale);
    // At scale 0 the game stays paused after the card closes, so progress is expected only at
    // scale 1.
    if (scale > 0.0f) {
      EXPECT_GT(ticker.steps, steps) << "the game goes on once the card is closed";
      EXPECT_LT(body.position().y, height);
    }
  }
}

}  // namespace
