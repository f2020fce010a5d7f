// The layering of the tree, read from its include lines. Arrows point one way (app -> content ->
// Script -> engine, and the engine's core below its other layers), and the libraries the engine
// wraps stay behind it: no public engine header (one outside a detail/ folder) names their types or
// reaches their headers, and the game's code reaches them only through the engine. Every violation
// is reported with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A rule on project includes: files under `from` include nothing under `banned`, except `allowed`.
struct FolderRule {
  // Folders are plain path prefixes counted from the root of the tree, so the closing slash
  // matters: without it "app" would also match a folder whose name merely begins that way.
  std::string from;
  std::vector<std::string> banned;
  // Wins over `banned` where both match; empty means that there is no exception.
  std::string allowed;
  std::string reason;
};

// Every rule whose `from` matches applies, so a file in engine/core/ answers to the first two: it
// may include neither game code nor another engine layer.
const std::vector<FolderRule> kFolderRules = {
    {"engine/", {"Script/", "content/", "app/"}, "", "the engine never includes game code"},
    {"engine/core/", {"engine/"}, "engine/core/", "engine/core includes no other engine layer"},
    {"Script/", {"content/", "app/"}, "", "the game's scripts never include content or app"},
    {"content/", {"app/"}, "", "content never includes app"},
};

// A library the engine wraps: how its headers and its names look.
struct Library {
  std::string name;
  // Searched in the path between the quotes or angle brackets of an include.
  std::regex header;
  // Searched in a line of code whose comments and literals are already blanked.
  std::regex names;
};

// Built on the first call and kept, since compiling the expressions is slow and they are tried on
// many lines. The header patterns are anchored at the start of the path. The name patterns want a
// word start and mostly a certain case after the prefix, which lets ordinary words through: "glm"
// and "glow" have no capital after "gl", and "alpha" has none after "al".
const std::vector<Library>& WrappedLibraries() {
  static const std::vector<Library> libraries = {
      {"SDL", std::regex(R"(^SDL2?[/._])"), std::regex(R"(\bSDL_\w+)")},
      {"GL", std::regex(R"(^(epoxy|GL|GLES\d*|EGL)/)"), std::regex(R"(\b(GL[a-z]|gl[A-Z])\w*)")},
      {"Bullet", std::regex(R"(^(bt\w*\.h|(LinearMath|BulletCollision|BulletDynamics|BulletSoftBody|bullet)/))"),
       std::regex(R"(\bbt[A-Z]\w*)")},
      {"Detour/Recast", std::regex(R"(^(Detour|Recast|DebugDraw|recastnavigation)\w*[/.])"),
       std::regex(R"(\b(dt|rc)[A-Z]\w*)")},
      {"OpenAL", std::regex(R"(^(AL/|alc?\.h))"), std::regex(R"(\b(ALC?[a-z]|alc?[A-Z])\w*)")},
      {"FreeType", std::regex(R"(^(ft2build\.h|freetype2?/))"), std::regex(R"(\bFT_\w+)")},
      {"HarfBuzz", std::regex(R"(^(hb[-.]|harfbuzz/))"), std::regex(R"(\bhb_\w+)")},
      {"SQLite", std::regex(R"(^sqlite3)"), std::regex(R"(\bsqlite3\w*)")},
  };
  return libraries;
}

// Only these folders are read, so files elsewhere, the tests among them, answer to no rule.
const std::vector<std::string> kLayeredFolders = {"engine", "Script", "content", "app"};

struct Include {
  int line;
  std::string path;
  bool angled;
  std::string spelled() const { return angled ? "<" + path + ">" : "\"" + path + "\""; }
};

struct Source {
  std::vector<Include> includes;
  std::vector<std::string> code;  // line by line, without comments and literals
};

// `text` with comments and string and character literals blanked out; line breaks stay, so line
// numbers stay. With `keepStrings`, string literals stay (include paths are spelled as strings).
std::string Blanked(const std::string& text, bool keepStrings) {
  // The copy is blanked in place and never changes length, so a position in `text` is the same
  // position in `out`.
  std::string out = text;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < out.size(); ++k) {
      if (out[k] != '\n') out[k] = ' ';
    }
  };
  // Where `what` ends, found from `from`; what is never closed runs to the end of the text.
  auto past = [&](const std::string& what, size_t from) {
    // Returns the position just after the match, ready to serve as the next start.
    const size_t found = text.find(what, from);
    return found == std::string::npos ? text.size() : found + what.size();
  };
  size_t i = 0;
  // One pass from left to right that jumps over each comment or literal whole. That is why a
  // comment sign inside a string starts no comment, and a quote inside a comment opens no string.
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    size_t end = i + 1;
    if (c == '/' && next == '/') {
      // On a last line without a line break find() returns npos, which the minimum turns into the
      // end of the text.
      end = std::min(text.find('\n', i), text.size());
      blank(i, end);
    } else if (c == '/' && next == '*') {
      end = past("*/", i + 2);
      blank(i, end);
    } else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      // A raw string ends at its own delimiter, not at the first quote. For R"glsl( at position 0,
      // `open` is 7, the delimiter is the 4 characters from position 2, and the end looked for is
      // )glsl".
      const size_t open = past("(", i);
      end = past(")" + text.substr(i + 2, open - 1 - (i + 2)) + "\"", open);
      if (!keepStrings) blank(i, end);
    } else if (c == '"' || (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))))) {
      // A quote after a letter or digit is a digit separator (1'000), not a character literal.
      end = i + 1;
      while (end < text.size() && text[end] != c && text[end] != '\n') end += text[end] == '\\' ? 2 : 1;
      // Steps over the closing quote. The limit matters for an unclosed literal at the end of the
      // text, where a trailing backslash can carry `end` past it.
      end = std::min(end + 1, text.size());
      // Character literals go even when strings are kept, as no include path is spelled with them.
      if (!keepStrings || c == '\'') blank(i, end);
    }
    i = end;
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Source Parse(const std::string& text) {
  // Spaces may stand before and after the '#', as the preprocessor allows. The first group is the
  // opening mark, which tells angled from quoted, and the second is the path.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  Source source;
  // The text is blanked twice. This round keeps strings, so quoted paths survive while includes
  // that are commented out vanish; the second, for the names, drops strings as well. Both keep the
  // line breaks, so index n is line n + 1 of the file in either list.
  const auto lines = Lines(Blanked(text, true));
  for (size_t n = 0; n < lines.size(); ++n) {
    std::smatch m;
    if (std::regex_search(lines[n], m, kInclude)) {
      source.includes.push_back({static_cast<int>(n + 1), m[2].str(), m[1].str() == "<"});
    }
  }
  source.code = Lines(Blanked(text, false));
  return source;
}

// Searching backwards from position 0 can match only there, so the rest of the string is not
// scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool IsSourceFile(const fs::path& p) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc"};
  return kExtensions.count(p.extension().string()) > 0;
}

// Takes a path as ReadTree() spells it, relative and with forward slashes. Source files and
// anything below a detail/ folder are not public and may use the wrapped libraries.
bool IsPublicEngineHeader(const std::string& path) {
  const std::string extension = fs::path(path).extension().string();
  return StartsWith(path, "engine/") && (extension == ".h" || extension == ".hpp") &&
         path.find("/detail/") == std::string::npos;
}

// Enough of a test because the tree holds only the layered folders: what is not engine is Script,
// content or app.
bool IsGameCode(const std::string& path) { return !StartsWith(path, "engine/"); }

// Gives null for a header of no wrapped library, such as glm or the standard library; otherwise
// the first entry of the table that matches.
const Library* LibraryOfHeader(const std::string& header) {
  for (const Library& library : WrappedLibraries()) {
    if (std::regex_search(header, library.header)) return &library;
  }
  return nullptr;
}

// The layered folders under `root`, by path relative to it with '/' between the parts.
std::map<std::string, Source> ReadTree(const fs::path& root) {
  std::map<std::string, Source> tree;
  for (const std::string& folder : kLayeredFolders) {
    // A folder may be missing, as in the small trees of the second test, which hold just the files
    // of one case.
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || !IsSourceFile(entry.path())) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      // The key is spelled like a project include, for example "engine/core/Engine.h", so the
      // checker can look an include path up in the tree directly.
      tree[fs::relative(entry.path(), root).generic_string()] = Parse(text.str());
    }
  }
  return tree;
}

// Walks the tree once and collects messages. The tree is held by reference and must outlive the
// checker; found_ is not emptied between calls, so a checker serves one call of violations().
class Checker {
 public:
  explicit Checker(const std::map<std::string, Source>& tree) : tree_(tree) {}

  std::vector<std::string> violations() {
    for (const auto& [path, source] : tree_) {
      // Includes are checked in all files, names only in public engine headers: game code is held
      // to what it includes, not to the names it uses.
      for (const Include& include : source.includes) checkInclude(path, include);
      if (IsPublicEngineHeader(path)) checkNames(path, source);
    }
    return found_;
  }

 private:
  void report(const std::string& path, int line, const std::string& what) {
    found_.push_back(path + ":" + std::to_string(line) + ": " + what);
  }

  void checkInclude(const std::string& path, const Include& include) {
    for (const FolderRule& rule : kFolderRules) {
      // A rule is passed over when the file is not under its folder or the include falls under its
      // exception. For engine/core/World.cpp, "engine/core/World.h" is excepted and
      // "engine/physics/Physics.h" goes on to the banned list.
      if (!StartsWith(path, rule.from) || (!rule.allowed.empty() && StartsWith(include.path, rule.allowed))) continue;
      for (const std::string& banned : rule.banned) {
        if (StartsWith(include.path, banned))
          report(path, include.line, "includes " + include.spelled() + ": " + rule.reason);
      }
    }
    // The engine's source files and detail headers stop here, after the folder rules: they are
    // where the libraries may be used.
    if (!IsPublicEngineHeader(path) && !IsGameCode(path)) return;
    const Library* direct = LibraryOfHeader(include.path);
    // Followed only when the include is not itself a library header, so one include line gives at
    // most one library report.
    const Reached* reached = direct ? nullptr : reachedFrom(include.path);
    if (!direct && !reached) return;
    const Library* library = direct ? direct : reached->library;
    std::string how = "includes " + include.spelled();
    if (reached) {
      // The chain leaves out the header already named at the start of the message, so each step
      // continues the sentence from the one before.
      for (const std::string& step : reached->chain) how += ", which includes \"" + step + "\"";
      how += ", which includes <" + reached->header + ">";
    }
    const std::string who = IsGameCode(path) ? "game code" : "a public engine header";
    report(
        path, include.line,
        how + ": " + who + " never reaches " + library->name + " (only the engine's detail/ files and .cpp files do)");
  }

  // A wrapped library header that a project header includes, directly or through other project
  // headers (named in `chain`, in order).
  struct Reached {
    const Library* library = nullptr;
    std::string header;
    std::vector<std::string> chain;
  };

  // Searches the project's includes depth first and remembers each header's answer in reached_, so
  // a header used in many places is worked out once. Returns null when no library is reached. The
  // pointer leads into reached_; a std::map leaves its entries in place as others are added, so it
  // stays valid during deeper calls.
  const Reached* reachedFrom(const std::string& header) {
    // A public engine header that reaches a library is reported on its own, not at each includer.
    const auto file = tree_.find(header);
    // A header that is not in the tree, such as one of the standard library, has no includes to
    // follow.
    if (file == tree_.end() || IsPublicEngineHeader(header)) return nullptr;
    // An entry without a value also counts as known: it means that nothing was found, or that the
    // search of this header is still under way.
    if (const auto known = reached_.find(header); known != reached_.end())
      return known->second ? &*known->second : nullptr;
    reached_[header] = std::nullopt;  // a cycle of includes reaches nothing new
    for (const Include& inner : file->second.includes) {
      if (const Library* library = LibraryOfHeader(inner.path)) {
        // The chain is empty because this header includes the library itself. The first hit ends
        // the search, so one way to a library is reported and not every one.
        reached_[header] = Reached{library, inner.path, {}};
        break;
      }
      // Angled includes are not followed, only quoted ones.
      if (const Reached* deeper = inner.angled ? nullptr : reachedFrom(inner.path)) {
        Reached through = *deeper;
        // The chain grows at the front as the calls return. If A includes B, B includes C and C
        // includes a library header, C has an empty chain, B has {C} and A has {B, C}.
        through.chain.insert(through.chain.begin(), inner.path);
        reached_[header] = through;
        break;
      }
    }
    return reached_[header] ? &*reached_[header] : nullptr;
  }

  void checkNames(const std::string& path, const Source& source) {
    for (size_t n = 0; n < source.code.size(); ++n) {
      for (const Library& library : WrappedLibraries()) {
        std::smatch m;
        // Finds the first match only, so a line gives one report for each library it names,
        // however many of that library's names it holds.
        if (std::regex_search(source.code[n], m, library.names)) {
          report(path, static_cast<int>(n + 1),
                 "names " + m.str() + ": a public engine header names no " + library.name + " type");
        }
      }
    }
  }

  const std::map<std::string, Source>& tree_;
  std::map<std::string, std::optional<Reached>> reached_;
  std::vector<std::string> found_;
};

// The tree is a temporary that lives until the end of this full expression, long enough for the
// checker's reference to it; the list is returned by value.
std::vector<std::string> Violations(const fs::path& root) { return Checker(ReadTree(root)).violations(); }

TEST(Layers, TheTreeKeepsItsLayering) {
  const auto tree = ReadTree(SIREN_SOURCE_DIR);
  // A wrong or empty source directory would have no violations and pass unnoticed, so a file known
  // to exist must be found first.
  ASSERT_TRUE(tree.count("engine/core/Engine.h")) << "the tree is read from " << SIREN_SOURCE_DIR;
  for (const std::string& violation : Checker(tree).violations()) ADD_FAILURE() << violation;
}

// The checker on small made-up trees: what each rule catches, and what it lets through.
TEST(Layers, EachRuleCatchesItsViolationAndNothingElse) {
  struct Case {
    std::string path;
    std::string text;
    std::string expected;  // empty: no violation
  };
  const std::vector<Case> cases = {
      {"engine/render/Mesh.h", "#pragma once\n#include \"Script/Player/Car.h\"\n",
       "engine/render/Mesh.h:2: includes \"Script/Player/Car.h\": the engine never includes game code"},
      {"engine/ui/Canvas.cpp", "#include \"content/Scenes.h\"\n",
       "engine/ui/Canvas.cpp:1: includes \"content/Scenes.h\""},
      {"engine/core/World.cpp", "#include \"engine/core/World.h\"\n#include \"engine/physics/Physics.h\"\n",
       "engine/core/World.cpp:2: includes \"engine/physics/Physics.h\": engine/core includes no other engine layer"},
      {"Script/AI/Police.cpp", "  #  include \"app/Options.h\"\n",
       "Script/AI/Police.cpp:1: includes \"app/Options.h\""},
      {"Script/AI/Enemy.cpp", "#include \"content/City.h\"\n", "Script/AI/Enemy.cpp:1: includes \"content/City.h\""},
      {"content/City.cpp", "#include \"app/Summary.h\"\n", "content/City.cpp:1: includes \"app/Summary.h\""},
      {"engine/platform/Window.h", "#pragma once\n#include <SDL.h>\n",
       "engine/platform/Window.h:2: includes <SDL.h>: a public engine header never reaches SDL"},
      {"engine/physics/Body.h", "struct Body {\n  btRigidBody* body;\n};\n",
       "engine/physics/Body.h:2: names btRigidBody: a public engine header names no Bullet type"},
      {"engine/render/Mesh.h", "unsigned vao; // a GLuint\nGLuint vbo;\n", "engine/render/Mesh.h:2: names GLuint"},
      {"engine/nav/NavAgent.h", "/* dtCrowd\n   dtPolyRef */ using Poly = dtPolyRef;\n",
       "engine/nav/NavAgent.h:2: names dtPolyRef"},
      {"engine/audio/Sound.h", "struct ALCdevice;\n", "engine/audio/Sound.h:1: names ALCdevice"},
      {"engine/ui/Font.h", "#include <hb.h>\n",
       "engine/ui/Font.h:1: includes <hb.h>: a public engine header never reaches HarfBuzz"},
      {"engine/ui/Font.h", "#include <ft2build.h>\n", "never reaches FreeType"},
      {"engine/core/Prefs.h", "sqlite3* db;\n", "engine/core/Prefs.h:1: names sqlite3"},
      {"Script/GUI/Hud.cpp", "#include <AL/al.h>\n",
       "Script/GUI/Hud.cpp:1: includes <AL/al.h>: game code never reaches OpenAL"},
      {"app/Main.cpp", "#include <DetourCrowd.h>\n", "never reaches Detour/Recast"},
      {"content/Cars.cpp", "#include <LinearMath/btVector3.h>\n", "never reaches Bullet"},
      {"Script/Fx/Glow.cpp", "#include <epoxy/gl.h>\n", "never reaches GL"},
      // Through a detail header: the public header and the chain are named.
      {"engine/physics/Shape.h", "#pragma once\n#include \"engine/physics/detail/Raw.h\"\n",
       "engine/physics/Shape.h:2: includes \"engine/physics/detail/Raw.h\", which includes <btBulletDynamicsCommon.h>"},
      {"Script/AI/Steer.cpp", "#include \"engine/physics/detail/Raw.h\"\n", "game code never reaches Bullet"},
      // What the rules allow.
      {"engine/physics/detail/Raw.h", "#include <btBulletDynamicsCommon.h>\nbtRigidBody* body;\n", ""},
      {"engine/platform/Window.cpp", "#include <SDL.h>\nSDL_Window* window;\n", ""},
      {"engine/core/Math.h", "#include <glm/glm.hpp>\n#include \"engine/core/Ref.h\"\nglm::vec3 glow; int alpha;\n",
       ""},
      {"engine/render/Light.h",
       "// Keeps the GLuint of the shadow map out of here; see SDL_GL_SwapWindow.\n"
       "const char* kName = \"btRigidBody SDL_Window\"; char q = '\\'';\nint n = 1'000;\n",
       ""},
      {"engine/render/Shader.h", "const char* kSource = R\"glsl(gl_Position = vec4(0); // \"dtCrowd\"\n)glsl\";\n", ""},
      {"engine/render/Stub.h", "int a; /* a comment never closed, naming SDL_Window\n", ""},
      {"engine/render/Camera.h", "#include \"engine/core/Math.h\"\n#include \"engine/platform/Screen.h\"\n", ""},
      {"Script/AI/Chase.cpp", "#include \"engine/physics/Physics.h\"\n#include \"Script/AI/Chase.h\"\n", ""},
      {"content/Scenes.cpp", "#include \"Script/Scene/Loader.h\"\n#include <nlohmann/json.hpp>\n", ""},
      {"app/Main.cpp", "#include \"content/Scenes.h\"\n#include <CLI/CLI.hpp>\n", ""},
  };
  const std::string detail = "engine/physics/detail/Raw.h";
  for (const Case& c : cases) {
    test::TempDir root;
    // The detail header is written first, so cases can reach Bullet through it. The case's own
    // file comes second and replaces it where both have the same path.
    for (const auto& [path, text] :
         {std::pair{detail, std::string("#include <btBulletDynamicsCommon.h>\n")}, std::pair{c.path, c.text}}) {
      fs::create_directories((root.path() / path).parent_path());
      std::ofstream(root.path() / path) << text;
    }
    const auto found = Violations(root.path());
    if (c.expected.empty()) {
      EXPECT_TRUE(found.empty()) << c.path << ": " << (found.empty() ? "" : found.front());
      continue;
    }
    // Exactly one: the line must not set off a second rule, and the detail header beside it must
    // raise nothing.
    ASSERT_EQ(found.size(), 1u) << c.path << ":\n" << c.text;
    // The expected text may be any part of the message, so a case can spell out just what it is
    // about, such as "never reaches FreeType".
    EXPECT_NE(found.front().find(c.expected), std::string::npos) << found.front() << "\nexpected: " << c.expected;
  }
}

}  // namespace
