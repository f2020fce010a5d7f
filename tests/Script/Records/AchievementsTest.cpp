#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Script/Records/Achievements.h"
#include "Script/Records/StoredTables.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kSearchAndDestroy = 0;
constexpr int kSurvival = 1;
constexpr int kCars = 4;

using Play = std::function<void(Achievements&)>;

// The achievements of a fresh engine, started as the title scene starts them.
class AchievementsTest : public testing::Test {
 protected:
  void SetUp() override { Achievements::Instant = nullptr; }
  Achievements& start() {
    engine::GameObject& holder = engine.world().create("Achievements");
    holder.addComponent<Achievements>().CarCount = kCars;
    engine.run(1);
    return *Achievements::Instant;
  }
  engine::Engine engine;
};

int TimesAnnounced(const Achievements& a, AchievementId id) {
  int n = 0;
  for (int i = 0; i < a.unlockedThisRun(); ++i) n += a.unlockedInRun(i) == id ? 1 : 0;
  return n;
}

Play Repeat(int times, const Play& play) {
  return [=](Achievements& a) {
    for (int i = 0; i < times; ++i) play(a);
  };
}

// Each rule: what comes short of it (in one game or over several), then what earns it. It unlocks
// at that moment, is announced once, and earning it again changes nothing.
TEST_F(AchievementsTest, EachUnlocksAtItsMomentAndOnlyOnce) {
  struct Case {
    AchievementId id;
    Play shortOfIt;
    Play earnsIt;
  };
  using A = AchievementId;
  const auto police = [](Achievements& a) { a.PoliceCarDestroyed(); };
  const Case cases[] = {
      {A::FirstPoliceCar, [](Achievements& a) { a.EnemyCarDestroyed(1, kSearchAndDestroy); }, police},
      {A::TenPoliceCarsInOneGame,
       [=](Achievements& a) {
         a.GameStarted();
         Repeat(9, police)(a);
         a.GameStarted();  // a new game counts from nought
         Repeat(9, police)(a);
       },
       police},
      {A::HundredPoliceCars,
       [=](Achievements& a) {
         for (int game = 0; game < 11; ++game) {
           a.GameStarted();
           Repeat(9, police)(a);
         }
       },
       police},
      {A::FirstEnemyCar, [](Achievements& a) { a.PoliceCarDestroyed(); },
       [](Achievements& a) { a.EnemyCarDestroyed(1, kSurvival); }},
      {A::FiveEnemyCarsInOneGame,
       [](Achievements& a) {
         a.EnemyCarDestroyed(4, kSearchAndDestroy);
         a.EnemyCarDestroyed(7, kSurvival);
       },
       [](Achievements& a) { a.EnemyCarDestroyed(5, kSearchAndDestroy); }},
      {A::GoldMedal,
       [](Achievements& a) {
         a.LevelReached(9, kSearchAndDestroy);
         a.LevelReached(12, kSurvival);
       },
       [](Achievements& a) { a.LevelReached(10, kSearchAndDestroy); }},
      {A::SurviveOneMinute,
       [](Achievements& a) {
         a.TimeSurvived(59.9f, kSurvival);
         a.TimeSurvived(100.0f, kSearchAndDestroy);
       },
       [](Achievements& a) { a.TimeSurvived(60.0f, kSurvival); }},
      {A::SurviveThreeMinutes, [](Achievements& a) { a.TimeSurvived(179.5f, kSurvival); },
       [](Achievements& a) { a.TimeSurvived(180.0f, kSurvival); }},
      {A::SurvivalLevelTen,
       [](Achievements& a) {
         a.LevelReached(9, kSurvival);
         a.LevelReached(10, kSearchAndDestroy);
       },
       [](Achievements& a) { a.LevelReached(10, kSurvival); }},
      {A::HelicopterSeen, [](Achievements& a) { a.LevelReached(2, kSurvival); },
       [](Achievements& a) { a.HelicopterJoined(); }},
      {A::LevelThreeUnhurt,
       [](Achievements& a) {
         a.GameStarted();
         a.HealthChanged(0.5f);  // half the health lost is losing it
         a.HealthChanged(1.0f);  // a repair does not undo it
         a.LevelReached(3, kSurvival);
         a.GameStarted();
         a.LevelReached(2, kSurvival);
       },
       [](Achievements& a) {
         a.HealthChanged(0.51f);
         a.LevelReached(3, kSearchAndDestroy);
       }},
      {A::CarBought, [](Achievements& a) { a.CarsOwned(1); }, [](Achievements& a) { a.CarsOwned(2); }},
      {A::EveryCarOwned, [](Achievements& a) { a.CarsOwned(kCars - 1); }, [](Achievements& a) { a.CarsOwned(kCars); }},
      {A::ThousandCoinsEarned,
       [](Achievements& a) {
         a.CoinsEarned(999);
         a.CoinsEarned(-50);  // spending takes nothing off what was earned
       },
       [](Achievements& a) { a.CoinsEarned(1); }},
      {A::RewardedVideoWatched, [](Achievements& a) { a.CoinsEarned(20); },
       [](Achievements& a) { a.RewardedVideoWatched(); }},
  };
  for (const Case& c : cases) {
    const std::string name(AllAchievements()[static_cast<size_t>(Index(c.id))].name);
    SCOPED_TRACE(name);
    engine::Engine fresh;
    Achievements::Instant = nullptr;
    fresh.world().create("Achievements").addComponent<Achievements>().CarCount = kCars;
    fresh.run(1);
    Achievements& a = *Achievements::Instant;
    a.GameStarted();
    c.shortOfIt(a);
    EXPECT_FALSE(Achievements::IsUnlocked(c.id));
    EXPECT_EQ(TimesAnnounced(a, c.id), 0);
    c.earnsIt(a);
    EXPECT_TRUE(Achievements::IsUnlocked(c.id));
    EXPECT_EQ(TimesAnnounced(a, c.id), 1);
    const int progress = Achievements::Progress(c.id);
    c.earnsIt(a);
    c.shortOfIt(a);
    c.earnsIt(a);
    EXPECT_EQ(TimesAnnounced(a, c.id), 1) << "announced once";
    EXPECT_EQ(Achievements::Progress(c.id), progress) << "the count stops once it is unlocked";
  }
}

// The counts are the store's: they go on in a later run, and what was unlocked stays unlocked
// without being announced again.
TEST_F(AchievementsTest, ProgressAndUnlocksCarryOverToTheNextRun) {
  test::TempDir dir;
  engine.setPrefs(engine::SqlitePreferenceStore::Open(dir / "prefs.db", StoredTables()));
  Achievements& first = start();
  for (int game = 0; game < 5; ++game) {
    first.GameStarted();
    for (int i = 0; i < 8; ++i) first.PoliceCarDestroyed();
  }
  first.CoinsEarned(600);
  ASSERT_EQ(first.unlockedThisRun(), 1);  // the first police car; never ten in one game
  EXPECT_EQ(first.unlockedInRun(0), AchievementId::FirstPoliceCar);

  engine::Engine later;
  later.setPrefs(engine::SqlitePreferenceStore::Open(dir / "prefs.db", StoredTables()));
  Achievements::Instant = nullptr;
  later.world().create("Achievements").addComponent<Achievements>().CarCount = kCars;
  later.run(1);
  Achievements& second = *Achievements::Instant;
  EXPECT_EQ(Achievements::Progress(AchievementId::HundredPoliceCars), 40);
  EXPECT_TRUE(Achievements::IsUnlocked(AchievementId::FirstPoliceCar));
  for (int i = 0; i < 60; ++i) second.PoliceCarDestroyed();
  second.CoinsEarned(400);
  EXPECT_TRUE(Achievements::IsUnlocked(AchievementId::HundredPoliceCars));
  EXPECT_TRUE(Achievements::IsUnlocked(AchievementId::ThousandCoinsEarned));
  EXPECT_EQ(TimesAnnounced(second, AchievementId::FirstPoliceCar), 0);
}

// A store from before the achievements shows a bought car and the longest Survival: those unlock
// at the first start, quietly. Nothing else can be told from the keys.
TEST_F(AchievementsTest, AnOlderStoreUnlocksWhatItsKeysShowWithoutAToast) {
  engine.prefs().setInt("car_num_2", 1);
  engine.prefs().setFloat("TimeRecord", 200.0f);
  engine.prefs().setInt("GameScore", 300);
  Achievements& a = start();
  EXPECT_TRUE(Achievements::IsUnlocked(AchievementId::CarBought));
  EXPECT_TRUE(Achievements::IsUnlocked(AchievementId::SurviveOneMinute));
  EXPECT_TRUE(Achievements::IsUnlocked(AchievementId::SurviveThreeMinutes));
  EXPECT_FALSE(Achievements::IsUnlocked(AchievementId::EveryCarOwned));
  EXPECT_EQ(Achievements::Progress(AchievementId::EveryCarOwned), 2);
  EXPECT_FALSE(Achievements::IsUnlocked(AchievementId::GoldMedal));
  EXPECT_EQ(a.unlockedThisRun(), 0);
}

// A report made in the caller's store group is committed with it: the coins of a wreck and the
// achievement they bring never land one without the other.
TEST_F(AchievementsTest, AReportInAGroupIsCommittedWithTheCoins) {
  test::TempDir dir;
  engine.setPrefs(engine::SqlitePreferenceStore::Open(dir / "prefs.db", StoredTables()));
  Achievements& a = start();
  engine::Prefs::Group([&] {
    engine::Prefs::SetInt("CoinNumber", 5);
    a.CoinsEarned(5);
    a.PoliceCarDestroyed();
    EXPECT_FALSE(Achievements::IsUnlocked(AchievementId::FirstPoliceCar)) << "not before the group commits";
  });
  auto stored = engine::SqlitePreferenceStore::OpenToRead(dir / "prefs.db", StoredTables());
  EXPECT_EQ(stored->getInt("CoinNumber"), 5);
  EXPECT_EQ(stored->rows(kAchievementsTable).size(), 4u);  // first, ten and hundred police cars, coins
}

}  // namespace
