/*
 * Drives LocalAdService through a real Engine by running frames, and compares the answers it gives
 * its listener with an expected list of short lines. The usual path is initialize, load, show,
 * then close, with frames run between the steps because initialisation and loads answer later.
 * While a card is up the engine is suspended, yet the card's own countdown goes on. A further
 * group of tests covers refusals and listeners that go away before their answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/LocalAdService.h"

using engine::AdError;
using engine::AdKind;
using engine::Engine;
using engine::LocalAdService;

namespace {

// Turns a card's seconds into frames for the runs that use the engine's default step.
constexpr int kFramesPerSecond = 60;

// Writes every answer it gets as one short line.
struct Answers : engine::AdListener {
  std::vector<std::string> log;
  // Codes are logged as the enumerator's number, so reordering AdError or ShowCompletion changes
  // the expected lines. The message texts are dropped, which keeps the tests free of their
  // wording.
  static std::string Code(AdError e) { return std::to_string(static_cast<int>(e)); }
  void onInitializationComplete() override { log.push_back("init"); }
  void onInitializationFailed(AdError e, std::string_view) override { log.push_back("init failed " + Code(e)); }
  void onAdLoaded(std::string_view p) override { log.push_back("loaded " + std::string(p)); }
  void onAdFailedToLoad(std::string_view p, AdError e, std::string_view) override {
    log.push_back("load failed " + std::string(p) + " " + Code(e));
  }
  void onShowFailure(std::string_view p, AdError e, std::string_view) override {
    log.push_back("show failed " + std::string(p) + " " + Code(e));
  }
  void onShowStart(std::string_view p) override { log.push_back("start " + std::string(p)); }
  void onShowClick(std::string_view p) override { log.push_back("click " + std::string(p)); }
  void onShowComplete(std::string_view p, engine::ShowCompletion c) override {
    log.push_back("complete " + std::string(p) + " " + std::to_string(static_cast<int>(c)));
  }
};

struct AdsFixture {
  explicit AdsFixture(engine::LocalAdSettings settings = {})
      : ads(engine.addSystem(std::make_unique<LocalAdService>(settings))) {}
  // Initialises and loads the placements, as the game does at start.
  void ready(std::initializer_list<std::string> placements) {
    // Loads are refused until initialisation has been answered, hence the first run; the second
    // lets the loads finish. Clearing the log leaves a test only the answers to what it does next.
    ads.initialize("game-7", false, answers);
    engine.run(LocalAdService::kReplyFrames);
    for (const auto& p : placements) ads.load(p, answers);
    engine.run(LocalAdService::kReplyFrames);
    answers.log.clear();
  }
  // Must stay declared before ads: members are built in this order, and ads refers to the service
  // that the engine takes over.
  Engine engine;
  LocalAdService& ads;
  Answers answers;
};

TEST(LocalAdService, InitialisationAndLoadsAnswerAFewFramesLater) {
  AdsFixture f;
  f.ads.initialize("game-7", true, f.answers);
  // One frame short of the reply: neither the answer nor the state may have changed yet.
  f.engine.run(LocalAdService::kReplyFrames - 1);
  EXPECT_TRUE(f.answers.log.empty());
  EXPECT_FALSE(f.ads.isInitialized());
  f.engine.run(1);
  EXPECT_EQ(f.answers.log, std::vector<std::string>{"init"});
  EXPECT_TRUE(f.ads.isInitialized());
  EXPECT_EQ(f.ads.gameId(), "game-7");
  EXPECT_TRUE(f.ads.testMode());

  f.ads.load("Rewarded_iOS", f.answers);
  EXPECT_FALSE(f.ads.isReady("Rewarded_iOS"));
  f.engine.run(LocalAdService::kReplyFrames);
  EXPECT_TRUE(f.ads.isReady("Rewarded_iOS"));
  EXPECT_EQ(f.answers.log.back(), "loaded Rewarded_iOS");
  EXPECT_EQ(f.ads.loadRequests("Rewarded_iOS"), 1);
  EXPECT_EQ(f.ads.loadRequests("Interstitial_iOS"), 0);
}

TEST(LocalAdService, ACardSuspendsTheGameAndMayBeClosedOnlyAfterItsTime) {
  struct Case {
    std::string placement;
    AdKind kind;
    float seconds;
  };
  for (const Case& c :
       {Case{"Interstitial_iOS", AdKind::Interstitial, 3.0f}, Case{"Rewarded_iOS", AdKind::Rewarded, 5.0f}}) {
    SCOPED_TRACE(c.placement);
    AdsFixture f;
    f.ready({c.placement});
    double gameTime = f.engine.time().frameTime;
    f.ads.show(c.placement, f.answers);
    ASSERT_NE(f.ads.card(), nullptr);
    EXPECT_EQ(f.ads.card()->kind, c.kind);
    EXPECT_TRUE(f.engine.suspended());
    EXPECT_FALSE(f.ads.isReady(c.placement)) << "a shown ad needs a new load";

    // Stops six frames early: 3 s is 180 frames, so 174 run and 6/60 = 0.1 s is left; for 5 s it
    // is 294 of 300.
    f.engine.run(static_cast<int>(c.seconds * kFramesPerSecond) - 6);
    EXPECT_NEAR(f.ads.card()->secondsLeft, 0.1f, 1e-3f);
    EXPECT_FALSE(f.ads.card()->closable);
    // A click counts while the card cannot be closed yet, but the early close is ignored and
    // leaves no line in the log.
    f.ads.click();
    f.ads.close();
    ASSERT_NE(f.ads.card(), nullptr) << "closed too early";
    f.engine.run(6);
    EXPECT_TRUE(f.ads.card()->closable);
    EXPECT_EQ(f.ads.card()->secondsLeft, 0.0f);
    EXPECT_EQ(f.engine.time().frameTime, gameTime) << "the game stood still under the card";
    // The suspension leaves the time scale alone, so nothing has to be restored when the card
    // closes.
    EXPECT_EQ(engine::Time::scale(), 1.0f);

    f.ads.close();
    EXPECT_EQ(f.ads.card(), nullptr);
    EXPECT_FALSE(f.engine.suspended());
    f.engine.run(1);
    EXPECT_EQ(f.answers.log, (std::vector<std::string>{"start " + c.placement, "click " + c.placement,
                                                       "complete " + c.placement + " 0"}));
  }
}

TEST(LocalAdService, TheCardCountsWallTimeWhateverTheTimeScale) {
  AdsFixture f;
  f.ready({"Interstitial_iOS"});
  engine::Time::setScale(0.0f);  // the pause menu was open
  f.ads.show("Interstitial_iOS", f.answers);
  // Five steps of 0.5 s make 2.5 s of the card's 3 s; the sixth reaches 3 s. If the countdown used
  // scaled time, it would never move at scale 0.
  f.engine.run(5, 0.5f);
  EXPECT_FALSE(f.ads.card()->closable);
  f.engine.run(1, 0.5f);
  EXPECT_TRUE(f.ads.card()->closable);
  EXPECT_EQ(engine::Time::scale(), 0.0f);
}

TEST(LocalAdService, AHeadlessCardClosesItselfWhenItMay) {
  AdsFixture f({.closeItself = true});
  f.ready({"Rewarded_iOS"});
  f.ads.show("Rewarded_iOS", f.answers);
  // 300 frames use up the 5 s, and one more leaves room for the card to close and answer.
  f.engine.run(5 * kFramesPerSecond + 1);
  EXPECT_EQ(f.ads.card(), nullptr);
  EXPECT_FALSE(f.engine.suspended());
  EXPECT_EQ(f.answers.log.back(), "complete Rewarded_iOS 0");
}

TEST(LocalAdService, EachRefusalIsAnsweredAndNothingShows) {
  using Settings = engine::LocalAdSettings;
  struct Case {
    const char* name;
    Settings settings;
    std::vector<std::string> answers;
  };
  // AdError values as logged. The bare 2 below is the answer to showing a placement whose load
  // failed, with no card up.
  const std::string NotSupported = "0", NotInitialized = "1", Failed = "4";
  std::vector<Case> cases = {
      {"unsupported",
       {.supported = false},
       {"init failed " + NotSupported, "load failed R " + NotInitialized, "show failed R " + NotInitialized}},
      {"initialisation fails",
       {.failInitialization = true},
       {"init failed " + Failed, "load failed R " + NotInitialized, "show failed R " + NotInitialized}},
      {"loads fail", {.failLoads = true}, {"init", "load failed R " + Failed, "show failed R 2"}},
      {"shows fail", {.failShows = true}, {"init", "loaded R", "show failed R " + Failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture f(c.settings);
    f.ads.initialize("game-7", false, f.answers);
    f.engine.run(LocalAdService::kReplyFrames);
    f.ads.load("R", f.answers);
    // Gives the load time to answer before the show, so the log's order is fixed and a successful
    // load is ready to be shown.
    f.engine.run(LocalAdService::kReplyFrames);
    f.ads.show("R", f.answers);
    f.engine.run(1);
    EXPECT_EQ(f.answers.log, c.answers);
    EXPECT_EQ(f.ads.card(), nullptr);
    EXPECT_FALSE(f.engine.suspended());
  }
}

TEST(LocalAdService, AShowWhileACardIsUpOrOfAnUnloadedPlacementIsRefused) {
  AdsFixture f;
  f.ready({"Interstitial_iOS", "Rewarded_iOS"});
  f.ads.show("Interstitial_iOS", f.answers);
  f.ads.show("Rewarded_iOS", f.answers);
  // This placement was never loaded, yet it gets 3 like the one before it, not 2: a card already
  // up is the reason that wins.
  f.ads.show("Elsewhere", f.answers);
  f.engine.run(1);
  EXPECT_EQ(f.answers.log, (std::vector<std::string>{"start Interstitial_iOS", "show failed Rewarded_iOS 3",
                                                     "show failed Elsewhere 3"}));
  EXPECT_EQ(f.ads.card()->placement, "Interstitial_iOS");
  // A refused show does not use up the loaded ad, though it still counts as a show request.
  EXPECT_TRUE(f.ads.isReady("Rewarded_iOS"));
  EXPECT_EQ(f.ads.showRequests("Rewarded_iOS"), 1);
}

TEST(LocalAdService, AForgottenListenerGetsNoAnswerButTheServiceStillChanges) {
  AdsFixture f;
  auto gone = std::make_unique<Answers>();
  f.ads.initialize("game-7", false, *gone);
  // forget must come before the listener is destroyed, as the answer is still pending and would
  // otherwise go to a dead object.
  f.ads.forget(*gone);
  gone.reset();
  f.engine.run(LocalAdService::kReplyFrames);
  EXPECT_TRUE(f.ads.isInitialized());

  // Initialises again with the fixture's own listener and clears its log, so the last check covers
  // only what follows.
  f.ready({"Interstitial_iOS"});
  auto viewer = std::make_unique<Answers>();
  f.ads.show("Interstitial_iOS", *viewer);
  f.ads.forget(*viewer);
  viewer.reset();
  // Exactly the 3 s the card needs; any earlier and the close would be ignored.
  f.engine.run(3 * kFramesPerSecond);
  f.ads.close();
  f.engine.run(2);
  EXPECT_EQ(f.ads.card(), nullptr);
  // The forgotten viewer's answers are dropped, not passed to another listener the service has
  // known.
  EXPECT_TRUE(f.answers.log.empty());
}

}  // namespace
