// The man page keeps step with the game: every flag of --help and every environment variable the
// game reads has its entry, and the page lists no flag the game does not have. A failure names
// what is missing on which side.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page's text, from the section heading `.SH NAME` to the next one, with roff's escaped
// hyphens ("\-") as plain ones.
std::string Section(const std::string& page, const std::string& name) {
  const std::string heading = ".SH " + name + "\n";
  const size_t start = page.find(heading);
  if (start == std::string::npos) return "";
  const size_t from = start + heading.size();
  const size_t end = page.find("\n.SH ", from);
  std::string text = page.substr(from, end == std::string::npos ? std::string::npos : end + 1 - from);
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The flags of the lines that start an entry: roff's tagged paragraphs put their tag on the line
// after ".TP".
std::set<std::string> ManFlags(const std::string& options) {
  std::set<std::string> flags;
  std::istringstream lines(options);
  bool tag = false;
  const std::regex flag(R"((^|[\s"])(--?[a-z][a-z0-9-]*))");
  for (std::string line; std::getline(lines, line);) {
    if (tag) {
      for (std::sregex_iterator m(line.begin(), line.end(), flag), end; m != end; ++m) flags.insert((*m)[2]);
    }
    tag = line == ".TP";
  }
  return flags;
}

// CLI11 lists each option on a line of its own, indented by two spaces: "  -h,--help  Print ...".
std::set<std::string> HelpFlags(const std::string& help) {
  std::set<std::string> flags;
  std::istringstream lines(help);
  const std::regex option(R"(^  ((-[a-zA-Z],)?--[a-z][a-z0-9-]*))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, option)) continue;
    std::istringstream names(m[1].str());
    for (std::string name; std::getline(names, name, ',');) flags.insert(name);
  }
  return flags;
}

std::string Missing(const std::set<std::string>& wanted, const std::set<std::string>& present) {
  std::string missing;
  for (const std::string& name : wanted) {
    if (!present.contains(name)) missing += " " + name;
  }
  return missing;
}

TEST(ManPage, ListsExactlyTheFlagsOfHelp) {
  const test::GameRun help = test::RunGame({"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  const std::set<std::string> helpFlags = HelpFlags(help.out);
  ASSERT_TRUE(helpFlags.contains("--headless")) << help.out;
  const std::set<std::string> manFlags = ManFlags(Section(Read(SIREN_MAN_PAGE), "OPTIONS"));
  EXPECT_EQ(Missing(helpFlags, manFlags), "") << "in --help but not in the man page's OPTIONS";
  EXPECT_EQ(Missing(manFlags, helpFlags), "") << "in the man page's OPTIONS but not in --help";
}

// Every variable the game's own code reads or sets, found in its sources.
std::set<std::string> VariablesInSources() {
  std::set<std::string> names;
  const std::regex call(R"(\b(getenv|setenv)\("([A-Za-z_][A-Za-z0-9_]*)\")");
  for (const char* folder : {"engine", "Script", "content", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SIREN_SOURCE_DIR) / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = Read(entry.path());
      for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) names.insert((*m)[2]);
    }
  }
  return names;
}

TEST(ManPage, ListsEveryEnvironmentVariableTheGameReads) {
  const std::set<std::string> used = VariablesInSources();
  ASSERT_TRUE(used.contains("SIREN_ASSETS"));
  const std::string environment = Section(Read(SIREN_MAN_PAGE), "ENVIRONMENT");
  std::set<std::string> listed;
  const std::regex entry(R"(\.TP\n\.B ([A-Za-z_][A-Za-z0-9_]*)\n)");
  for (std::sregex_iterator m(environment.begin(), environment.end(), entry), end; m != end; ++m) {
    listed.insert((*m)[1]);
  }
  EXPECT_EQ(Missing(used, listed), "") << "read by the game but not in the man page's ENVIRONMENT";
}

}  // namespace
