#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/platform/HttpClient.h"

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"Siren City: a top-down car chase through a city at night.", "siren-city"};
  cli.set_version_flag("--version", std::string("siren-city ") + SIREN_VERSION);
  cli.add_flag("--headless", out.headless, "Run without window, sound or GPU, 1/60 s of game time per frame");
  cli.add_option("--data-dir", out.dataDir, "Where the preferences and the analytics log live");
  cli.add_option("--seed", out.seed, "Seed of the random generator")->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", out.seconds, "Stop after this many seconds (x 60 frames)")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--summary", out.summary, "Print one JSON line with the game's figures on exit");
  cli.add_flag("--print-prefs", out.printPrefs, "Print every stored key as one JSON object and exit");
  cli.add_option("--location-url", out.locationUrl, "Base address of the location service asked on first launch")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](const std::string& url) {
            return engine::HttpClient::isWebAddress(url) ? "" : "only http:// and https:// addresses are accepted";
          },
          "URL"));
  try {
    cli.parse(argc, argv);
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
