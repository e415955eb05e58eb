/*
 * Checks that scripts are committed with the mode that lets them run straight after a clone. Git's
 * index gives the mode of each path, a regular expression finds the scripts in the README, and the
 * first two bytes of the working file tell whether it starts with #!. One test joins all three for
 * the named scripts; the other walks the whole index without the README.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string kSource = OYUNLAB_TEST_SOURCE_DIR;

// A file that cannot be opened reads as empty text. For README.md that yields no named scripts,
// which the test's check for web.sh and test.sh catches.
std::string read(const std::string& path) {
    std::ifstream in(kSource + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool starts_with_interpreter_line(const std::string& path) {
    std::ifstream in(kSource + "/" + path, std::ios::binary);
    char head[2] = {};
    // The read fails on a file that is missing or shorter than two bytes, and the answer is then
    // false.
    return in.read(head, 2) && head[0] == '#' && head[1] == '!';
}

// git's mode of every tracked file ("100755" runs, "100644" does not): what a fresh clone
// gets, whatever the working copy's bits are.
std::map<std::string, std::string> tracked_modes() {
    std::map<std::string, std::string> modes;
    FILE* pipe = popen(("git -C '" + kSource + "' ls-files --stage").c_str(), "r");
    if (!pipe) return modes;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string entry(line);
        // Mode, object name and stage stand before the tab, the path after it; the first six
        // characters are the mode.
        const auto tab = entry.find('\t');
        if (tab == std::string::npos) continue;
        std::string path = entry.substr(tab + 1);
        if (!path.empty() && path.back() == '\n') path.pop_back();
        modes[path] = entry.substr(0, 6);
    }
    pclose(pipe);
    return modes;
}

// The scripts README.md names: `./scripts/web.sh`, `fuzz/run.sh`, `.ci/run`, also files that
// are only sourced (a file of options). Those written as a command ("./…") must run.
struct NamedScript {
    std::string path;
    bool as_command;
};

std::vector<NamedScript> scripts_named_in_readme() {
    const std::string readme = read("README.md");
    // Group 1 is the optional "./" and group 2 the path as git lists it: ./scripts/web.sh gives
    // scripts/web.sh, as a command.
    const std::regex script(R"((\./)?((?:scripts|fuzz|tools)/[A-Za-z0-9_-]+\.(?:sh|py)|\.ci/run)\b)");
    std::vector<NamedScript> names;
    for (auto match = std::sregex_iterator(readme.begin(), readme.end(), script);
         match != std::sregex_iterator(); ++match)
        if (std::none_of(names.begin(), names.end(), [&](const NamedScript& s) {
                // Both fields must match, so a script written with and without "./" is kept once
                // for each form.
                return s.path == (*match)[2] && s.as_command == (*match)[1].matched;
            }))
            names.push_back({(*match)[2], (*match)[1].matched});
    return names;
}

TEST(RunBit, EveryScriptTheReadmeNamesRunsFromAFreshClone) {
    const auto modes = tracked_modes();
    ASSERT_FALSE(modes.empty()) << "git lists no file of " << kSource;
    const auto named = scripts_named_in_readme();
    const auto commanded = [&](std::string_view path) {
        return std::any_of(named.begin(), named.end(),
                           [&](const NamedScript& s) { return s.path == path && s.as_command; });
    };
    // Guards the loop below, which would pass without checking anything if the expression found no
    // script.
    ASSERT_TRUE(commanded("scripts/web.sh") && commanded("scripts/test.sh")) << "the README's commands";
    for (const auto& [script, as_command] : named) {
        const auto mode = modes.find(script);
        // Must stop the test here, since mode is dereferenced further down.
        ASSERT_NE(mode, modes.end()) << script << " is named in README.md but not in git";
        const bool runs_itself = starts_with_interpreter_line(script);
        if (as_command) {
            EXPECT_TRUE(runs_itself) << script << " is run as ./" << script << " but has no #! line";
        }
        if (as_command || runs_itself) {
            EXPECT_EQ(mode->second, "100755") << script << " is committed without its run bit";
        }
    }
}

// A file that says how to run itself (#!) is committed runnable, so no new script lands
// without its bit.
TEST(RunBit, EveryTrackedFileWithAnInterpreterLineHasIt) {
    for (const auto& [path, mode] : tracked_modes()) {
        // Symbolic links (120000) and submodules (160000) carry no run bit of their own in git.
        if (mode == "100755" || mode == "120000" || mode == "160000") continue;
        EXPECT_FALSE(starts_with_interpreter_line(path))
            << path << " starts with #! but is committed without its run bit";
    }
}

}  // namespace
