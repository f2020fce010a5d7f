// The soak: game time in each mode with the built-in driver and the monkey, which presses every
// button it can reach in random order. Nothing may go wrong on the way: no sanitizer report, the
// live objects stay under a bound and the memory stops growing once the first minute is over.
// SIREN_SOAK_SECONDS sets the game time per mode (scripts/soak runs two hours each).
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/app/FakeOpener.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kShortSoakSeconds = 300.0;  // per mode: ten minutes of game time in all
// A play scene holds the city, the cars and their parts; three times its usual count means
// something piles up.
constexpr int kObjectBound = 6000;
constexpr double kRssGrowthMb = 48.0;

double SoakSeconds() {
  const char* text = std::getenv("SIREN_SOAK_SECONDS");
  double seconds = text ? std::strtod(text, nullptr) : 0.0;
  return seconds > 0.0 ? seconds : kShortSoakSeconds;
}

nlohmann::json MonkeyReport(const std::string& err) {
  const std::string mark = "monkey: ";
  auto at = err.rfind(mark);
  if (at == std::string::npos) return nullptr;
  auto end = err.find('\n', at);
  return nlohmann::json::parse(err.substr(at + mark.size(), end - at - mark.size()), nullptr, false);
}

// The address checker keeps freed memory aside (256 MiB by default) to catch late uses; a small
// quarantine still catches them within a frame or two and lets the memory figures mean growth.
class Soak : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* old = std::getenv("ASAN_OPTIONS");
    oldAsan_ = old ? old : "";
    setenv("ASAN_OPTIONS", (oldAsan_ + (oldAsan_.empty() ? "" : ":") + "quarantine_size_mb=16").c_str(), 1);
  }
  void TearDown() override { setenv("ASAN_OPTIONS", oldAsan_.c_str(), 1); }

 private:
  std::string oldAsan_;
};

TEST_P(Soak, RunsWithoutReportsAndWithBoundedObjectsAndMemory) {
  test::FakeOpener opener;  // would hear the rate button start a browser
  test::TempDir dir;
  const std::string mode = GetParam();
  // Seeds whose walk reaches every button below in the short soak.
  const std::string seed = mode == "sd" ? "11" : "17";
  auto run = test::RunGame({"--headless", "--mode", mode, "--bot", "--monkey", seed, "--seed", seed, "--seconds",
                            std::to_string(SoakSeconds()), "--summary", "--data-dir", dir.path().string(),
                            "--location-url", test::RefusedUrl()});
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 4000);
  for (const char* report : {"runtime error", "Sanitizer", "LeakSanitizer"}) {
    EXPECT_EQ(run.err.find(report), std::string::npos) << run.err.substr(0, 4000);
  }
  auto summary = run.lastJson();
  EXPECT_LT(summary["peak_objects"].get<int>(), kObjectBound) << summary;
  EXPECT_LT(summary["objects"].get<int>(), kObjectBound) << summary;

  auto monkey = MonkeyReport(run.err);
  ASSERT_TRUE(monkey.is_object()) << run.err.substr(0, 4000);
  double growth = monkey["rss_mb_at_end"].get<double>() - monkey["rss_mb_after_first_minute"].get<double>();
  EXPECT_LT(growth, kRssGrowthMb) << monkey;
  std::set<std::string> pressed;
  for (const auto& [name, count] : monkey["presses"].items()) pressed.insert(name);
  for (const char* button :
       {"PauseButton", "ResumeButton", "RestartButton", "MainMenuButton", "PlayButton", "SettingsButton", "CloseButton",
        "BackButton", "VideoButton", "RateButton", "LeaderboardButton", "AchievementButton", "SearchAndDestroyTab",
        "SurvivalTab", "ReplaysButton"}) {
    EXPECT_TRUE(pressed.contains(button)) << button << " never pressed: " << monkey;
  }
  EXPECT_TRUE(opener.calls(0).empty()) << "a headless run opens no web page";
  EXPECT_GT(monkey["gestures"].value("swipe", 0), 0) << monkey;

  // The progress the run stored reads back.
  auto prefs = test::RunGame({"--print-prefs", "--data-dir", dir.path().string()});
  ASSERT_EQ(prefs.status, 0) << prefs.err;
  EXPECT_GE(prefs.lastJson().value("CoinNumber", 0), 0);
  auto records = test::RunGame({"--print-records", "--data-dir", dir.path().string()});
  ASSERT_EQ(records.status, 0) << records.err;
  EXPECT_TRUE(records.lastJson()["leaderboard"].is_object()) << records.out;
}

INSTANTIATE_TEST_SUITE_P(EachMode, Soak, testing::Values("sd", "survival"));

}  // namespace
