/*
 * Describes the command line to CLI11, with one variable in Options bound to almost every flag,
 * and lets the library fill them in one parse call. Checks run on the raw text before it is
 * converted, so a bad value ends as a parse error and not as an odd number. What a single option
 * cannot check, such as the split of the window size, is done right after the parse. Help, version
 * and errors come back as exceptions and become an exit status; no status means the game should
 * run.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>

#include "engine/platform/HttpClient.h"

namespace app {

namespace {

// The longest run --seconds allows: years of game time, and a frame count that still fits.
constexpr double kMostSeconds = 1e8;

// A 64-bit seed, written in digits only: no sign, no fraction, nothing past 2^64 - 1.
const CLI::Validator kSeed(
    [](const std::string& text) {
      // from_chars stops at the first character that is no digit, so "12x" leaves end short of the
      // text and is refused. 2^64 comes back as an out-of-range error, and empty text fails too.
      uint64_t value = 0;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      bool whole = !text.empty() && error == std::errc() && end == text.data() + text.size();
      return whole ? std::string() : std::string("expected a whole number from 0 to 18446744073709551615");
    },
    "SEED");

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"Siren City: a top-down car chase through a city at night.", "siren-city"};
  // The defaults set next are copied into options as they are added, so they have to come before
  // the first add_flag.
  cli.set_version_flag("--version", std::string("siren-city ") + SIREN_VERSION);
  // A switch takes no value: "--headless=maybe" is a mistake, not a quiet yes or no.
  cli.option_defaults()->disable_flag_override();
  cli.add_flag("--headless", out.headless, "Run without window, sound or GPU, 1/60 s of game time per frame");
  cli.add_option("--data-dir", out.dataDir, "Where the preferences and the analytics log live");
  cli.add_option("--seed", out.seed, "Seed of the random generator")->check(kSeed);
  cli.add_option("--seconds", out.seconds, "Stop after this many seconds (x 60 frames)")
      ->check(CLI::Validator(
          [](const std::string& text) {
            // Text without a number reads as 0 and fails v > 0; "inf" and "nan" do parse, which is
            // why isfinite is asked first.
            double v = std::strtod(text.c_str(), nullptr);
            return std::isfinite(v) && v > 0.0 && v <= kMostSeconds
                       ? std::string()
                       : std::string("expected a number of seconds above 0, at most 1e8");
          },
          "SECONDS"));
  cli.add_flag("--summary", out.summary, "Print one JSON line with the game's figures on exit");
  auto* prefs = cli.add_flag("--print-prefs", out.printPrefs, "Print every stored key as one JSON object and exit");
  // The exclusion works both ways: giving both print flags is an error, whichever comes first.
  cli.add_flag("--print-records", out.printRecords,
               "Print the leaderboard and the achievements as one JSON object and exit")
      ->excludes(prefs);
  cli.add_option("--location-url", out.locationUrl, "Base address of the location service asked on first launch")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](const std::string& url) {
            return engine::HttpClient::isWebAddress(url) ? "" : "only http:// and https:// addresses are accepted";
          },
          "URL"));
  // The transformer swaps the name for its number before the conversion to int, so "survival"
  // stores 1. Without the option, mode keeps its -1.
  cli.add_option("--mode", out.mode, "Start this mode as soon as the menu opens: sd (Search and Destroy) or survival")
      ->transform(CLI::CheckedTransformer(std::map<std::string, int>{{"sd", 0}, {"survival", 1}}));
  cli.add_flag("--bot", out.bot, "Let the built-in driver play through the sticks");
  cli.add_option("--monkey", out.monkey, "Random taps, swipes and keys from this seed, for soak tests")->check(kSeed);
  auto* record = cli.add_option("--record", out.record, "Record the game's input into FILE");
  cli.add_option("--replay", out.replay, "Play the recording FILE back")->excludes(record)->check(CLI::ExistingFile);
  auto* full = cli.add_flag("--fullscreen", out.fullscreen, "Open the window desktop-sized and borderless");
  // The parser keeps references to windowed and size, so both must live until parse() has run.
  bool windowed = false;
  cli.add_flag("--windowed", windowed, "Open a normal window (the default)")->excludes(full);
  std::string size;
  cli.add_option("--size", size, "Window size in pixels, e.g. 1280x720")
      ->check(CLI::Validator(
          [](std::string& v) {
            // The fourth field catches trailing text: "1280x720" fills three fields and passes,
            // "1280x720p" fills four and is refused.
            int w = 0, h = 0;
            char x = 0, rest = 0;
            bool ok = std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') && w >= 64 &&
                      h >= 64 && w <= 16384 && h <= 16384;
            return ok ? std::string() : std::string("expected WxH, each 64 to 16384");
          },
          "WxH"));
  auto* shot =
      cli.add_option("--screenshot", out.screenshot, "Write a PNG of the first frame drawn at --at seconds, then exit");
  cli.add_option("--at", out.screenshotAt, "Game time of --screenshot in seconds")
      ->check(CLI::NonNegativeNumber)
      ->needs(shot);
  try {
    cli.parse(argc, argv);
    // size has passed its check by now, so both numbers are there. Without --size the width and
    // height keep their defaults.
    if (!size.empty()) std::sscanf(size.c_str(), "%d%*c%d", &out.width, &out.height);
    if (out.headless && !out.screenshot.empty()) {
      // Thrown inside the try so that it leaves like any other bad value, with status 2. By then
      // out is already filled.
      throw CLI::ValidationError("--screenshot", "needs a window; it cannot be used with --headless");
    }
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << cli.version() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "siren-city: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
