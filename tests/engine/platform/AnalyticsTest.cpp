/*
 * Checks the analytics log by what reaches the disk: events go in through the static Analytics
 * calls, and the tests read analytics.jsonl back line by line and parse it. The log belongs to the
 * engine, so the fixture keeps an Engine alive around these calls. Each test sets the data
 * directory before it logs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"
#include "tests/support/TempDir.h"

using engine::Analytics;
using engine::AnalyticsError;

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct AnalyticsTest : testing::Test {
  engine::Engine engine;  // the log is the engine's
  test::TempDir dir;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineOnDiskAtOnce) {
  Analytics::setDataDirectory(dir.path());
  std::time_t before = std::time(nullptr);
  Analytics::logEvent("gameStart", "level", 2);
  ASSERT_EQ(Lines(dir / "analytics.jsonl").size(), 1u) << "written before the call returns";
  Analytics::logEvent("watchVideoInMenu");
  Analytics::logEvent("bad \xff name");

  // The byte 0xff never occurs in UTF-8, so the third event checks that a bad name neither loses
  // its line nor breaks the JSON.
  auto lines = Lines(dir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  // ordered_json keeps the keys as written; plain json would sort them to event, params, time and
  // hide the order.
  auto first = nlohmann::ordered_json::parse(lines[0]);
  std::vector<std::string> keys;
  for (const auto& item : first.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "event", "params"}));
  EXPECT_EQ(first["event"], "gameStart");
  EXPECT_EQ(first["params"], nlohmann::json({{"level", 2}}));
  EXPECT_EQ(nlohmann::json::parse(lines[1])["params"], nlohmann::json::object());
  EXPECT_TRUE(nlohmann::json::accept(lines[2])) << "a name that is not UTF-8 still gives valid JSON";

  std::string time = first["time"];
  ASSERT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << time;
  // strptime stops before the fraction, and timegm reads the fields as UTC, so a local time stamp
  // would be off by the zone's offset.
  std::tm utc{};
  strptime(time.c_str(), "%Y-%m-%dT%H:%M:%S", &utc);
  EXPECT_NEAR(static_cast<double>(timegm(&utc)), static_cast<double>(before), 2.0) << "UTC, not local time";
}

TEST_F(AnalyticsTest, ALaterRunAppendsToTheLog) {
  Analytics::setDataDirectory(dir.path());
  Analytics::logEvent("gameStart", "level", 1);
  Analytics::setDataDirectory(dir.path());
  Analytics::logEvent("gameEnd", "level", 1);
  EXPECT_EQ(Lines(dir / "analytics.jsonl").size(), 2u);
}

TEST_F(AnalyticsTest, AnEventThatCannotBeWrittenIsReported) {
  std::ofstream(dir / "not-a-directory") << "x";
  std::filesystem::create_directory(dir / "full");
  // /dev/full can be opened but fails writes for lack of space, so this case fails only once data
  // is written out.
  std::filesystem::create_symlink("/dev/full", dir / "full" / "analytics.jsonl");
  for (auto bad : {dir / "missing", dir / "not-a-directory", dir / "full"}) {
    SCOPED_TRACE(bad.string());
    Analytics::setDataDirectory(bad);
    EXPECT_THROW(Analytics::logEvent("buyCar", "carNumber", 3), AnalyticsError);
    EXPECT_THROW(Analytics::logEvent("watchVideoInGame"), AnalyticsError);
  }
  // A failed write must not create the directory it lacked.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  Analytics::setDataDirectory({});
  EXPECT_NO_THROW(Analytics::logEvent("gameStart", "level", 1)) << "no data directory keeps no log";
}

}  // namespace
