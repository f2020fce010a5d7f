// What comes from outside the game and may be wrong on purpose or by accident: the command line,
// the data directory, and the address the rate button hands to the system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Script/Language/Language.h"
#include "Script/Language/LocationMessage.h"
#include "engine/platform/Application.h"
#include "tests/app/FakeOpener.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

using test::RunGame;

namespace {

TEST(Hostile, EveryFlagWithABadValueExitsWithTwoAndSaysWhichFlag) {
  struct Case {
    std::vector<std::string> args;
    const char* names;  // what the message must mention
  };
  const Case cases[] = {
      {{"--headless=maybe"}, "headless"},
      {{"--summary=0"}, "summary"},
      {{"--print-prefs=yes"}, "print-prefs"},
      {{"--bot=1"}, "bot"},
      {{"--fullscreen=no"}, "fullscreen"},
      {{"--fullscreen", "--windowed"}, "--fullscreen"},
      {{"--data-dir"}, "--data-dir"},
      {{"--seed", "x"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "1.5"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", ""}, "--seed"},
      {{"--seconds", "soon"}, "--seconds"},
      {{"--seconds", "0"}, "--seconds"},
      {{"--seconds", "-3"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--seconds", "1e300"}, "--seconds"},
      {{"--location-url", "ftp://127.0.0.1/"}, "--location-url"},
      {{"--location-url", "file:///etc/hostname"}, "--location-url"},
      {{"--location-url", "http://"}, "--location-url"},
      {{"--location-url", "javascript:alert(1)"}, "--location-url"},
      {{"--mode", "2"}, "--mode"},
      {{"--mode", "chase"}, "--mode"},
      {{"--mode", ""}, "--mode"},
      {{"--size", "0x0"}, "--size"},
      {{"--size", "1280"}, "--size"},
      {{"--size", "99999x720"}, "--size"},
      {{"--size", "1280x720x3"}, "--size"},
      {{"--screenshot"}, "--screenshot"},
      {{"--headless", "--screenshot", "shot.png"}, "--screenshot"},
      {{"--at", "3"}, "--at"},
      {{"--screenshot", "shot.png", "--at", "-1"}, "--at"},
      {{"--screenshot", "shot.png", "--at", "later"}, "--at"},
      {{"--monkey", "x"}, "--monkey"},
      {{"--monkey", "-4"}, "--monkey"},
      {{"--monkey"}, "--monkey"},
      {{"--no-such-flag"}, "--no-such-flag"},
  };
  for (const Case& c : cases) {
    // Were a bad value taken, the run would stay headless, end after a tenth of a second and ask
    // no one for the country.
    // The case's flags come last, so that a flag missing its value finds none.
    std::vector<std::string> args;
    const std::vector<std::vector<std::string>> safe = {
        {"--headless"}, {"--seconds", "0.1"}, {"--location-url", test::RefusedUrl()}};
    for (const auto& part : safe) {
      bool given =
          std::any_of(c.args.begin(), c.args.end(), [&](const std::string& a) { return a.starts_with(part[0]); });
      if (!given) args.insert(args.end(), part.begin(), part.end());
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = RunGame(args);
    EXPECT_EQ(run.status, 2) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    std::string firstLine = run.err.substr(0, run.err.find('\n'));
    EXPECT_NE(firstLine.find(c.names), std::string::npos) << firstLine;
    EXPECT_NE(run.err.find("Usage"), std::string::npos);
  }
}

TEST(Hostile, ADataDirectoryThatCannotHoldTheProgressLeavesTheGamePlayableWithAWarning) {
  test::TempDir scratch;
  std::ofstream(scratch / "a-file") << "not a directory";
  std::filesystem::create_directories(scratch / "store-is-a-directory/prefs.db");
  // /dev/full in place of the store and the analytics log: a device, where every write fails.
  std::filesystem::create_directories(scratch / "full");
  std::filesystem::create_symlink("/dev/full", scratch / "full/prefs.db");
  std::filesystem::create_symlink("/dev/full", scratch / "full/analytics.jsonl");
  struct Case {
    std::string dir;
    std::vector<std::string> warnings;  // each said once, and nothing else
  } cases[] = {
      {(scratch / "a-file").string(), {"cannot use data directory"}},
      {"/proc/self/siren-city", {"cannot use data directory"}},  // cannot be made, even by root
      {"/proc/self", {"cannot open preference store"}},          // exists, takes no files
      {(scratch / "store-is-a-directory").string(), {"cannot open preference store"}},
      // A device is no log: refused with a word of its own rather than written to.
      {(scratch / "full").string(), {"cannot open preference store", "the analytics log"}},
  };
  for (const Case& c : cases) {
    auto run = RunGame({"--headless", "--mode", "survival", "--seconds", "12", "--summary", "--data-dir", c.dir,
                        "--location-url", test::RefusedUrl()});
    ASSERT_EQ(run.status, 0) << c.dir << ": " << run.err;
    size_t said = 0;
    for (size_t at = run.err.find("warning"); at != std::string::npos; at = run.err.find("warning", at + 1)) ++said;
    EXPECT_EQ(said, c.warnings.size()) << c.dir << ": " << run.err;
    for (const std::string& warning : c.warnings) {
      EXPECT_NE(run.err.find(warning), std::string::npos) << c.dir << ": " << run.err;
    }
    auto summary = run.lastJson();
    EXPECT_EQ(summary["scene"], 3) << c.dir;  // the survival scene is being played
    EXPECT_EQ(summary["frames"], 720) << c.dir;
  }
}

TEST(Hostile, TheSystemOpenerGetsTheAddressAsOneArgumentWithNoShellBetween) {
  test::FakeOpener opener;
  test::TempDir scratch;
  const std::string marker = (scratch / "shell-ran").string();
  const std::vector<std::string> addresses = {
      "https://store.example/app?id=1&x=2",
      "https://store.example/a b;touch " + marker + ";",
      "https://store.example/$(touch " + marker + ")`touch " + marker + "`|touch " + marker,
      "-not-an-option --help",
      "'\"\\ && touch " + marker + " #",
  };
  for (const auto& address : addresses) ASSERT_TRUE(engine::Application::spawnSystemOpener(address)) << address;
  auto calls = opener.calls(addresses.size());
  ASSERT_EQ(calls.size(), addresses.size());
  // The opener is reaped in the background, so the starts may come in any order.
  for (const auto& address : addresses) {
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::vector<std::string>{address}), calls.end()) << address;
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace

namespace {

TEST(Hostile, NoCountryCodeSelectsAnythingButOneOfTheTwelveLanguagesOrNone) {
  std::string code(2, '\0');
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      code[0] = static_cast<char>(a);
      code[1] = static_cast<char>(b);
      int language = Language::LanguageOfCountry(code);
      ASSERT_TRUE(language >= -1 && language < 12) << a << "," << b;
    }
  }
  // Answers a hostile service could send, through the same parse the game uses.
  const std::string answers[] = {
      R"({"countryCode":"B\u0000R"})",
      R"({"countryCode":"BR\u0000"})",
      R"({"countryCode":"BR","countryCode":"US"})",
      R"({"countryCode":"ＢＲ"})",
      R"({"countryCode":["BR"]})",
      R"({"countryCode":{"BR":1}})",
      R"({"countryCode":"BR)" + std::string(100000, 'R') + "\"}",
      std::string(5000, '[') + std::string(5000, ']'),
      R"({"countryCode":"BR","country":1e999})",
  };
  for (const auto& answer : answers) {
    auto message = LocationMessage::FromJson(answer);
    int language = message ? Language::LanguageOfCountry(message->countryCode) : -1;
    EXPECT_TRUE(language == -1 || language == 5) << answer.substr(0, 60);
  }
}

}  // namespace
