// The installed command lines (cmake --install): the programs with their data, their
// manual pages written from the help text, and their bash completions, used as bash
// uses them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readWholeFile;
using testsupport::runProgram;
using testsupport::shellQuote;
using testsupport::TempDir;
using Words = std::set<std::string>;

const std::map<std::string, std::string> kPrograms = {{"orvel", ORVEL_PROGRAM}, {"pallix", PALLIX_PROGRAM}};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The commands `program --help` lists.
std::vector<std::string> commands(const std::string& program) {
  std::vector<std::string> result;
  bool inCommands = false;
  for (const std::string& line : lines(runProgram(program, {"--help"}).out)) {
    if (line == "Subcommands:") inCommands = true;
    else if (inCommands && startsWith(line, "  ")) result.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return result;
}

// The long options `program command --help` lists (the names before the first blank).
Words longOptions(const std::string& program, const std::string& command) {
  Words result;
  for (const std::string& line : lines(runProgram(program, {command, "--help"}).out)) {
    if (!startsWith(line, "  -")) continue;
    std::istringstream names(line.substr(2, line.find(' ', 2) - 2));
    for (std::string name; std::getline(names, name, ',');) {
      if (startsWith(name, "--")) result.insert(name);
    }
  }
  return result;
}

bool haveGroff() { return runProgram("sh", {"-c", "command -v groff"}).status == 0; }

// The page as a reader sees it: groff's plain text, and its warnings.
testsupport::ProgramResult renderPage(const fs::path& page) {
  return runProgram("groff", {"-man", "-Tutf8", "-ww", "-P-cbou", page.string()});
}

// The words the completion installed at `script` offers for the command line `words`
// (the last one being completed), with PATH set to `path`; the function is the one the
// script registers for words[0].
Words complete(const fs::path& script, const std::vector<std::string>& words, const std::string& path) {
  std::string array;
  for (const std::string& word : words) array += ' ' + shellQuote(word);
  const std::string program = shellQuote(words.front());
  const std::string code =
      "source " + shellQuote(script.string()) + " || exit 9\n" +
      "spec=$(complete -p " + program + ") || exit 8\n"
      "function=${spec##*-F }; function=${function%% *}\n"
      "PATH=" + shellQuote(path) + "\n"
      "COMP_WORDS=(" + array + ")\n"
      "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
      "COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
      "\"$function\" " + program + " \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\" || exit 7\n"
      "for word in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$word\"; done\n";
  const auto result = runProgram("/bin/bash", {"--norc", "--noprofile", "-c", code});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto offered = lines(result.out);
  return Words(offered.begin(), offered.end());
}

// Both programs installed once under a temporary prefix, as `cmake --install` installs
// their components.
class InstalledCommandLine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    for (const auto& [name, built] : kPrograms) {
      const auto install = runProgram(SUITE_CMAKE_COMMAND, {"--install", SUITE_BUILD_DIR, "--prefix",
                                                            prefix_->path().string(), "--component", name});
      ASSERT_EQ(install.status, 0) << install.out << install.err;
    }
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  static fs::path bin() { return prefix_->path() / SUITE_INSTALL_BINDIR; }
  static fs::path page(const std::string& name) {
    return prefix_->path() / SUITE_INSTALL_MANDIR / "man1" / (name + ".1");
  }
  static fs::path completion(const std::string& name) {
    return prefix_->path() / SUITE_INSTALL_DATADIR / "bash-completion" / "completions" / name;
  }

  static TempDir* prefix_;
};

TempDir* InstalledCommandLine::prefix_ = nullptr;

TEST_F(InstalledCommandLine, ProgramsRunFromAnywhereWithTheirData) {
  TempDir elsewhere;
  for (const auto& [name, built] : kPrograms) {
    const fs::path program = bin() / name;
    ASSERT_TRUE(fs::exists(program)) << program;
    const auto version = runProgram(program.string(), {"--version"}, elsewhere.path());
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_TRUE(startsWith(version.out, name + " ")) << version.out;
    // The Petzold table is found beside the installed program, not in the working folder.
    std::vector<std::string> petzoldPhase = {"phase", "--type", "5"};
    if (name == "pallix") petzoldPhase.push_back("--normalise");  // the table is 2 % off 1
    const auto petzold = runProgram(program.string(), petzoldPhase, elsewhere.path());
    EXPECT_EQ(petzold.status, 0) << name << ": " << petzold.err;
  }
}

TEST_F(InstalledCommandLine, ManPagesNameEveryCommandAndOption) {
  for (const auto& [name, built] : kPrograms) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(page(name)));
    const std::string text = readWholeFile(page(name));
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_NE(text.find("\n.TH " + upper + " 1 "), std::string::npos);
    for (const char* section : {".SH NAME\n" , ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH COMMANDS\n",
                                ".SH OPTIONS\n", ".SH \"EXIT STATUS\"\n", ".SH FILES\n"}) {
      EXPECT_NE(text.find(section), std::string::npos) << section;
    }
    EXPECT_NE(text.find(".SH NAME\n" + name + " \\- "), std::string::npos);

    // Each command has a subsection naming every long option its --help lists, and
    // nothing else's.
    const auto all = commands(built);
    ASSERT_FALSE(all.empty());
    for (const std::string& command : all) {
      const std::string heading = ".SS \"" + name + ' ' + command + "\"\n";
      const auto start = text.find(heading);
      ASSERT_NE(start, std::string::npos) << heading;
      const auto end = std::min(text.find("\n.SS ", start + 1), text.find("\n.SH ", start + 1));
      const std::string subsection = text.substr(start, end - start);
      for (std::string option : longOptions(built, command)) {
        std::string shown = "\\fB";  // in bold, with troff's minus signs
        for (char c : option) shown += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(subsection.find(shown), std::string::npos) << command << ' ' << option;
      }
    }

    if (haveGroff()) {
      const auto rendered = renderPage(page(name));
      EXPECT_EQ(rendered.status, 0);
      EXPECT_EQ(rendered.err, "") << "groff warns about the page";
      // Option names read back as typed, with ASCII hyphens.
      for (const std::string& option : longOptions(built, all.front())) {
        EXPECT_NE(rendered.out.find(option), std::string::npos) << option;
      }
    }
  }
}

// The page of a program whose help text holds what troff would take as requests or
// escapes: a backslash, lines starting with '.' and '\'', semicolons and brackets, a long
// option name with its description on the following lines.
TEST(ManPageFromHelp, KeepsTroffCharactersAsText) {
  TempDir folder;
  const fs::path program = folder / "tool";
  std::ofstream(program) << R"SCRIPT(#!/bin/sh
case "$*" in
--help) cat <<'EOF'
tool: reads C:\data\in; writes [out
Usage: tool [OPTIONS] [SUBCOMMAND]

Options:
  -h,--help                   Print this help message and exit
  --version                   Display program version information and exit

Subcommands:
  go                          .starts with a dot
EOF
;;
"go --help") cat <<'EOF'
'starts with a quote
Usage: tool go [OPTIONS]

Options:
  -h,--help                   Print this help message and exit
  --path TEXT:{a\b,c}         \fB not bold \\ ; [x
  --a-rather-long-option-name,--short FLOAT=0.5
                              described on the line below
                              .and the next
EOF
;;
--version) echo "tool 1.2 (revision x)" ;;
*) exit 1 ;;
esac
)SCRIPT";
  fs::permissions(program, fs::perms::owner_all);
  const fs::path pageFile = folder / "tool.1";
  const auto written = runProgram(SUITE_CMAKE_COMMAND,
                                  {"-DPROGRAM=" + program.string(), "-DNAME=tool", "-DMAN_PAGE=" + pageFile.string(),
                                   "-DCOMPLETION=" + (folder / "tool.bash").string(),
                                   "-DCOMPLETION_TEMPLATE=" SUITE_SOURCE_DIR "/scripts/completion.bash.in", "-P",
                                   SUITE_SOURCE_DIR "/cmake/CommandLineHelp.cmake"});
  ASSERT_EQ(written.status, 0) << written.err;
  const std::string text = readWholeFile(pageFile);

  // Every line that troff reads as a request is one the page means as one.
  const std::set<std::string> requests = {".TH", ".SH", ".SS", ".TP", ".PP", ".br", ".nh", ".\\\""};
  for (const std::string& line : lines(text)) {
    if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
    EXPECT_TRUE(requests.count(line.substr(0, line.find(' '))) == 1) << line;
  }
  EXPECT_NE(text.find(".TH TOOL 1 "), std::string::npos);
  EXPECT_NE(text.find("\"tool 1.2\""), std::string::npos);
  EXPECT_NE(text.find(".SS \"tool go\""), std::string::npos);

  if (!haveGroff()) GTEST_SKIP() << "groff is not installed: the page was not rendered";
  const auto rendered = renderPage(pageFile);
  EXPECT_EQ(rendered.err, "");
  std::string flat;  // the rendered words, each followed by one blank
  std::istringstream words(rendered.out);
  for (std::string word; words >> word;) flat += word + ' ';
  for (const char* expected : {"reads C:\\data\\in; writes [out", ".starts with a dot", "'starts with a quote",
                               "\\fB not bold \\\\ ; [x", "--path TEXT:{a\\b,c}",
                               "--a-rather-long-option-name, --short FLOAT=0.5",
                               "described on the line below .and the next"}) {
    EXPECT_NE(flat.find(expected), std::string::npos) << expected << "\n" << rendered.out;
  }
}

TEST_F(InstalledCommandLine, CompletesCommandsOptionsAndSettingKeys) {
  const std::string path = bin().string();
  for (const auto& [name, built] : kPrograms) {
    SCOPED_TRACE(name);
    const fs::path script = completion(name);
    ASSERT_TRUE(fs::exists(script));
    const auto all = commands(built);
    EXPECT_EQ(complete(script, {name, ""}, path), Words(all.begin(), all.end()));
    EXPECT_EQ(complete(script, {name, "--v"}, path), Words({"--version"}));
    EXPECT_EQ(complete(script, {name, "run", "-"}, path).count("--seed"), 1u);
    for (const std::string& command : all) {
      EXPECT_EQ(complete(script, {name, command, "--"}, path), longOptions(built, command)) << command;
    }

    // After --set, every key `settings` lists, each ready for its value.
    Words keys;
    for (const std::string& line : lines(runProgram(built, {"settings"}).out)) {
      if (!startsWith(line, "key\t")) keys.insert(line.substr(0, line.find('\t')) + '=');
    }
    ASSERT_GT(keys.size(), 5u);
    EXPECT_EQ(complete(script, {name, "run", "--set", ""}, path), keys);
    // '=' is a word of its own when it breaks words, as it does by default.
    EXPECT_EQ(complete(script, {name, "run", "--set", "=", ""}, path), keys);
    EXPECT_EQ(complete(script, {name, "run", "--set", "KEY", "=", ""}, path), Words());
    // A value that is not a key or a file gets no options.
    EXPECT_EQ(complete(script, {name, "run", "--seed", ""}, path), Words());
    // Without the program on PATH there are no keys, and no error.
    TempDir empty;
    EXPECT_EQ(complete(script, {name, "run", "--set", ""}, empty.path().string()), Words());
  }
  EXPECT_EQ(complete(completion("orvel"), {"orvel", "run", "--se"}, path), Words({"--seed", "--set", "--settings"}));
  EXPECT_EQ(complete(completion("orvel"), {"orvel", "run", "--set", "Nph"}, path), Words({"Nphoton="}));
  EXPECT_EQ(complete(completion("orvel"), {"orvel", "sky", "--model", ""}, path), Words({"simple", "solar"}));
  // The values of an option that takes fixed words, one or a comma-separated list of them.
  const fs::path pallix = completion("pallix");
  EXPECT_EQ(complete(pallix, {"pallix", "run", "--channels", ""}, path), Words({"a", "beta"}));
  EXPECT_EQ(complete(pallix, {"pallix", "sweep", "--channels", "a,"}, path), Words({"a,beta"}));
  EXPECT_EQ(complete(pallix, {"pallix", "run", "--channels", "a,b"}, path), Words({"a,beta"}));
  EXPECT_EQ(complete(pallix, {"pallix", "k", "--estimator", ""}, path), Words({"analog", "local"}));
}

}  // namespace
