#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kSource = OYUNLAB_TEST_SOURCE_DIR;

std::string read(const std::string& path) {
    std::ifstream in(kSource + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool starts_with_interpreter_line(const std::string& path) {
    std::ifstream in(kSource + "/" + path, std::ios::binary);
    char head[2] = {};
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
        const auto tab = entry.find('\t');
        if (tab == std::string::npos) continue;
        std::string path = entry.substr(tab + 1);
        if (!path.empty() && path.back() == '\n') path.pop_back();
        modes[path] = entry.substr(0, 6);
    }
    pclose(pipe);
    return modes;
}

// The scripts README.md tells a reader to run: "./scripts/web.sh", "fuzz/run.sh", ".ci/run".
std::set<std::string> scripts_named_in_readme() {
    const std::string readme = read("README.md");
    const std::regex script(R"((?:\./)?((?:scripts|fuzz|tools)/[A-Za-z0-9_-]+\.(?:sh|py)|\.ci/run)\b)");
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(readme.begin(), readme.end(), script); match != std::sregex_iterator();
         ++match)
        names.insert((*match)[1]);
    return names;
}

TEST(RunBit, EveryScriptTheReadmeNamesRunsFromAFreshClone) {
    const auto modes = tracked_modes();
    ASSERT_FALSE(modes.empty()) << "git lists no file of " << kSource;
    const auto named = scripts_named_in_readme();
    ASSERT_TRUE(named.contains("scripts/web.sh") && named.contains("scripts/test.sh")) << "the README's names";
    for (const std::string& script : named) {
        const auto mode = modes.find(script);
        ASSERT_NE(mode, modes.end()) << script << " is named in README.md but not in git";
        EXPECT_EQ(mode->second, "100755") << script << " is committed without its run bit";
        EXPECT_TRUE(starts_with_interpreter_line(script)) << script << " has no #! line to run with";
    }
}

// A file that says how to run itself (#!) is committed runnable, so no new script lands
// without its bit.
TEST(RunBit, EveryTrackedFileWithAnInterpreterLineHasIt) {
    for (const auto& [path, mode] : tracked_modes()) {
        if (mode == "100755" || mode == "120000" || mode == "160000") continue;
        EXPECT_FALSE(starts_with_interpreter_line(path)) << path << " starts with #! but is committed without its run bit";
    }
}

}  // namespace
