// The leaderboard and the achievements in the real menu: opened by their buttons, the rows and
// cards showing what the store holds, the new game lit once, the tabs, and the back key closing.
#include <gtest/gtest.h>

#include <string>

#include "Script/GUI/MainMenu.h"
#include "Script/Records/Achievements.h"
#include "Script/Records/Leaderboard.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/content/Screens.h"

namespace {

using test::GameScreens;

constexpr float kFrame = 1.0f / 60.0f;

engine::GameObject& Named(GameScreens& s, const std::string& name) {
  engine::GameObject* found = s.engine().world().findByName(name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

// The text of a row's cell, or of a card's part.
std::string TextOf(GameScreens& s, const std::string& parent, const std::string& child) {
  // A missing child or a child without a Text gives "(none)" instead of a null access, so the
  // comparison in the test fails and prints what was found.
  engine::Transform* part = Named(s, parent).transform().find(child);
  const engine::Text* text = part ? part->gameObject().getComponent<engine::Text>() : nullptr;
  return text ? text->text() : "(none)";
}

engine::Vec4 BackOf(GameScreens& s, const std::string& name) {
  return Named(s, name).getComponent<engine::Image>()->color;
}

// Holds Escape down for exactly one frame. beginFrame() comes before setKey() so that the press
// belongs to the frame that is then run, and the release is in place before the 35 frames (about
// 0.58 s) that let the panel close.
void PressBack(GameScreens& s) {
  engine::Input::beginFrame(kFrame);
  engine::Input::setKey(engine::Key::Escape, true);
  s.engine().frame(kFrame);
  engine::Input::setKey(engine::Key::Escape, false);
  s.frames(35);  // the panel's closing animation
}

// A panel that does not exist and one that is switched off, itself or through a parent, both count
// as not showing.
bool Showing(GameScreens& s, const char* panel) {
  const engine::GameObject* found = s.engine().world().findByName(panel);
  return found && found->activeInHierarchy();
}

TEST(RecordPanels, TheLeaderboardShowsTheStoredGamesLightsTheNewOneOnceAndClosesWithBack) {
  GameScreens s;
  s.openMenu();
  // The record has to be in the prefs before SeedFromRecords() turns it into a row. Its 120 beats
  // the 45 entered next, which is why the seeded game is Row1 and the entered one Row2.
  engine::Prefs::SetInt("GameScore", 120);
  Leaderboard::SeedFromRecords();
  // Noon on 1 January 2026 (UTC): the same day in the time zones of nearly every player.
  Leaderboard::Enter(0, {.score = 45, .level = 10, .car = 2, .playedAt = 1767268800});
  // 187 seconds are 3 x 60 + 7, the "3:07" expected on the second tab below.
  Leaderboard::Enter(1, {.seconds = 187.0f, .level = 19, .car = 0, .playedAt = 1767225600});

  s.tap(Named(s, "LeaderboardButton"));
  s.frames(30);
  ASSERT_TRUE(Showing(s, "LeaderboardMenu"));
  EXPECT_EQ(TextOf(s, "Row1", "Result"), "120");
  EXPECT_EQ(TextOf(s, "Row1", "Car"), "–") << "a record from an older store knows no car";
  EXPECT_EQ(TextOf(s, "Row1", "Date"), "–");
  EXPECT_EQ(TextOf(s, "Row2", "Result"), "45");
  EXPECT_EQ(TextOf(s, "Row2", "Level"), "10");
  EXPECT_EQ(TextOf(s, "Row2", "Date"), "1/1/26");
  // Only two games are stored in this tab, so from Row3 on the rows are empty: they keep their
  // place number and show a dash for the result.
  EXPECT_EQ(TextOf(s, "Row3", "Place"), "3");
  EXPECT_EQ(TextOf(s, "Row3", "Result"), "–");
  EXPECT_EQ(TextOf(s, "Row10", "Place"), "10");
  // Colours are compared with each other and not with fixed values, so a new palette does not
  // break the test. Row1 serves as the unlit reference because it came from the seeding and not
  // from Enter().
  EXPECT_NE(BackOf(s, "Row2"), BackOf(s, "Row1")) << "the new game is lit";
  EXPECT_EQ(BackOf(s, "Row3"), BackOf(s, "Row1"));

  // Both tabs reuse the same row objects, so Row1 and Row2 now have to show the other list, with
  // its single game and an empty second row.
  s.tap(Named(s, "SurvivalTab"));
  EXPECT_EQ(TextOf(s, "Row1", "Result"), "3:07");
  EXPECT_EQ(TextOf(s, "Row1", "Level"), "19");
  EXPECT_EQ(TextOf(s, "Row2", "Result"), "–");
  s.tap(Named(s, "SearchAndDestroyTab"));
  EXPECT_NE(BackOf(s, "Row2"), BackOf(s, "Row1")) << "still lit while the panel is open";

  PressBack(s);
  EXPECT_FALSE(Showing(s, "LeaderboardMenu"));
  EXPECT_FALSE(s.engine().world().findComponent<MainMenu>()->RecordsPage);
  // This second opening ends with a tap on the panel's own button where the first ended with
  // Escape, so both ways of closing are covered.
  s.tap(Named(s, "LeaderboardButton"));
  s.frames(30);
  ASSERT_TRUE(Showing(s, "LeaderboardMenu"));
  EXPECT_EQ(BackOf(s, "Row2"), BackOf(s, "Row1")) << "seen: no longer new";
  s.tap(Named(s, "BackButton"));
  s.frames(35);
  EXPECT_FALSE(Showing(s, "LeaderboardMenu"));
}

TEST(RecordPanels, TheAchievementsShowProgressDimTheLockedOnesAndCloseWithBack) {
  GameScreens s;
  s.openMenu();
  // The counters are fed before the panel is opened, and each total expected below follows from
  // these two calls and the one car owned at the start.
  Achievements& a = *Achievements::Instant;
  a.PoliceCarDestroyed();
  a.CoinsEarned(250);
  s.tap(Named(s, "AchievementButton"));
  s.frames(30);
  ASSERT_TRUE(Showing(s, "AchievementMenu"));
  const std::string first = "Achievement_first_police_car", coins = "Achievement_thousand_coins_earned";
  EXPECT_EQ(TextOf(s, coins, "Count"), "250 / 1000");
  // One destroyed police car counts towards two achievements: it unlocks the first and leaves this
  // one at 1 of 100.
  EXPECT_EQ(TextOf(s, "Achievement_hundred_police_cars", "Count"), "1 / 100");
  // The target comes from CarCount, so adding a car to the game does not break this line.
  EXPECT_EQ(TextOf(s, "Achievement_every_car_owned", "Count"), "1 / " + std::to_string(a.CarCount));
  EXPECT_NE(BackOf(s, first), BackOf(s, coins)) << "the unlocked card stands out from the locked";
  // One of these is a quarter done and the other is not reported on at all, yet they look the
  // same: the dimming follows locked or unlocked, not progress.
  EXPECT_EQ(BackOf(s, coins), BackOf(s, "Achievement_gold_medal"));
  const engine::Image* fill =
      Named(s, coins).transform().find("Bar")->find("Fill")->gameObject().getComponent<engine::Image>();
  // 250 of 1000 coins fill a quarter of the bar, in step with the count checked above.
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
  PressBack(s);
  EXPECT_FALSE(Showing(s, "AchievementMenu"));
}

}  // namespace
