/*
 * Tests scripted runs at two levels. The ScriptRun tests and the table of bad numbers start the
 * real executable through a shell and judge it by its exit code, its printed text and the store it
 * leaves behind. The ScriptRunner tests run single lines in process against a small two-scene
 * world, where the controls themselves can be inspected. The first level shows that an error stops
 * the whole script and names its line; the second shows what each step does and how it words its
 * failure.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "support/TempDir.h"
#include "ui/UiWorld.h"

namespace {

// An exit code of -1 remains when the command couldn't be started or didn't exit normally. It also
// differs from 0, which is why the tests that expect a failure look for the message too.
struct Outcome {
    int exit_code = -1;
    std::string output;
};

// Runs a shell command line and gathers what it prints.
Outcome run_command(const std::string& command) {
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
    // Comes after the output has been read to its end: pclose waits for the command, which could
    // otherwise block on a full pipe.
    const int status = pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the real executable headless on the Gallery scene with a script.
Outcome run_script(const engine::TempDir& dir, const std::string& script) {
    // The file's name matters, since the tests look for "steps.txt:" and a line number in the
    // output. The temporary stream closes at the end of its statement, so the script is complete
    // before the program reads it.
    const auto file = dir.file("steps.txt");
    std::ofstream(file) << script;
    return run_command(std::string(OYUNLAB_TEST_EXECUTABLE) + " --headless --scene Gallery --data-dir '" +
                       dir.path().string() + "' --script '" + file.string() + "' 2>&1");
}

// The store as the prefs dump command prints it.
std::string dump_store(const engine::TempDir& dir) {
    // Error output is dropped here, so that two dumps can be compared as plain text without log
    // lines in them.
    return run_command(std::string(OYUNLAB_TEST_EXECUTABLE) + " prefs dump --data-dir '" + dir.path().string() +
                       "' 2>/dev/null")
        .output;
}

TEST(ScriptRun, FailsOnAMissingObjectWithItsLineNumber) {
    engine::TempDir dir;
    const Outcome run =
        run_script(dir, "# the gallery\n\nexpect-scene Gallery\nclick NoSuchButton\nclick oynaTiklandi\n");
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("steps.txt:4: click: no shown object named \"NoSuchButton\""),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("script 5:"), std::string::npos) << "nothing runs after the failing step";
}

TEST(ScriptRun, ClicksTypesSelectsAndSavesAScreenshot) {
    engine::TempDir dir;
    const auto shot = dir.file("gallery.png");
    // The click after quit names a button that doesn't exist. An exit code of 0 therefore also
    // shows that quit ends the script before that line.
    const Outcome run = run_script(dir,
                                   "click oynaTiklandi\ntype inputField Zeynep\nselect dSex 1\nwait 0.5\n"
                                   "expect-scene Gallery\nshot " +
                                       shot.string() + "\nquit\nclick NoSuchButton\n");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(shot)) << run.output;
    EXPECT_GT(std::filesystem::file_size(shot), 10000u) << "a real picture, not an empty one";
}

TEST(ScriptRun, UnknownStepFails) {
    engine::TempDir dir;
    const Outcome run = run_script(dir, "jump high\n");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.output.find(":1: unknown step \"jump\""), std::string::npos) << run.output;
}

// A step whose number is out of its range fails at its own line, with the reason, before
// anything of it runs: no frame, no touch, no write.
struct BadNumber {
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // or underscores. The reason is searched for inside the output and may be just the beginning
    // of the message.
    const char* name;
    const char* step;
    const char* reason;
};

class ScriptBadNumbers : public ::testing::TestWithParam<BadNumber> {};

TEST_P(ScriptBadNumbers, FailTheScriptAtTheirLineAndLeaveTheStoreAsItWas) {
    engine::TempDir dir;
    // A first good run lets the program write whatever it writes at an ordinary start. The dump
    // taken after it then differs from the later one only if the refused step, or something after
    // it, changed the store.
    const Outcome baseline = run_script(dir, "wait 0.1\nquit\n");
    ASSERT_EQ(baseline.exit_code, 0) << baseline.output;
    const std::string before = dump_store(dir);

    const Outcome run = run_script(dir, std::string("wait 0.1\n") + GetParam().step + "\nclick oynaTiklandi\n");
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("steps.txt:2: " + std::string(GetParam().reason)), std::string::npos) << run.output;
    // These are the words an undefined-behaviour sanitizer prints, for example when a number too
    // large for an int is converted before its range is checked.
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("script 3:"), std::string::npos) << "nothing runs after the failing step";
    EXPECT_EQ(dump_store(dir), before) << "a refused step changed the store";
}

// The values sit on different sides of the checks: "nan" and "soon" are not finite numbers,
// 222222222222 doesn't fit a 32-bit int, and 1.5 is in range but not whole. In "tilt 0.9 0.9" both
// parts are allowed alone, but together their length is about 1.27 g.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptBadNumbers,
    ::testing::Values(
        BadNumber{"HugeWait", "wait 8e20", "wait: the seconds \"8e20\" is outside 0 to 3600"},
        BadNumber{"NegativeWait", "wait -1", "wait: the seconds \"-1\" is outside 0 to 3600"},
        BadNumber{"NanWait", "wait nan", "wait: the seconds is not a finite number: \"nan\""},
        BadNumber{"InfiniteWait", "wait inf", "wait: the seconds is not a finite number: \"inf\""},
        BadNumber{"WordWait", "wait soon", "wait: the seconds is not a finite number: \"soon\""},
        BadNumber{"HugeDeadline", "until-scene 1e300 X", "until-scene: the seconds \"1e300\" is outside 0 to 3600"},
        BadNumber{"NegativeDeadline", "until-scene -5 Gallery", "until-scene: the seconds \"-5\" is outside"},
        BadNumber{"HugeIndex", "select dSex 222222222222", "select: the option index \"222222222222\" is outside"},
        BadNumber{"NegativeIndex", "select dSex -1", "select: the option index \"-1\" is outside"},
        BadNumber{"FractionIndex", "select dSex 1.5", "select: the option index \"1.5\" is not a whole number"},
        BadNumber{"NanIndex", "select dSex nan", "select: the option index is not a finite number"},
        BadNumber{"HugeTilt", "tilt 1e30 0", "tilt: X \"1e30\" is outside -1 to 1"},
        BadNumber{"NegativeHugeTilt", "tilt 0 -7", "tilt: Y \"-7\" is outside -1 to 1"},
        BadNumber{"TiltOverOneG", "tilt 0.9 0.9", "tilt: X and Y together exceed 1 g"},
        BadNumber{"TiltNan", "tilt nan 0", "tilt: X is not a finite number"},
        BadNumber{"TiltThreeValues", "tilt 0 0 0", "tilt needs X and Y in g"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptRun, AShotThatCannotBeWrittenFailsTheScript) {
    engine::TempDir dir;
    // A file where the picture's folder should be: the folder cannot be made.
    std::ofstream(dir.file("blocker")) << "not a folder";
    // The path treats an ordinary file as a folder, so the write fails whatever rights the user
    // running the test has.
    const Outcome run = run_script(dir, "shot " + dir.file("blocker").string() + "/picture.png\nquit\n");
    EXPECT_NE(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("steps.txt:1: shot: cannot write"), std::string::npos) << run.output;
}

TEST(ScriptRun, SecondsOnTheCommandLineMustBeAFiniteNonNegativeNumber) {
    engine::TempDir dir;
    // The empty value reaches the program as a real argument because the command puts quotes
    // around it. 1e300 is finite but beyond the limit, and "5s" begins with a valid number.
    for (const char* bad : {"nan", "inf", "-1", "5s", "1e300", ""}) {
        const Outcome run = run_command(std::string(OYUNLAB_TEST_EXECUTABLE) + " --headless --data-dir '" +
                                        dir.path().string() + "' --seconds '" + bad + "' 2>&1");
        EXPECT_NE(run.exit_code, 0) << "--seconds " << bad << ": " << run.output;
        EXPECT_NE(run.output.find("--seconds needs"), std::string::npos) << "--seconds " << bad << ": " << run.output;
    }
}

// The same steps in process, as autoplay players use them.
struct ScriptWorld {
    // Must stay above the runner, which is built from its engine; members are initialised in the
    // order they are declared. The lambdas here capture this, so a ScriptWorld must not be copied
    // or moved.
    ui_testing::UiWorld ui;
    ui::InputField* field = nullptr;
    ui::Dropdown* list = nullptr;
    app::ScriptRunner runner{ui.world.engine(), [this] { ui.world.step(); }};

    ScriptWorld() {
        // Both scenes are registered before the load at the end, and loading Start is what fills
        // in field and list.
        ui.world.add_scene("Start", [this](engine::Scene& scene) {
            auto& canvas = ui::canvas(scene);
            ui::button(scene, canvas, "Go", ui::anchor_center({-500, 0}, {300, 150}), "Git").on_click([] {
                engine::current().load_scene("Entry 2");
            });
            field = &ui::input_field(scene, canvas, "inputField", ui::anchor_center({300, 300}, {500, 100}));
            list = &ui::dropdown(scene, canvas, "dAge", ui::anchor_center({300, 100}, {300, 100}),
                                 {"-", "3", "4"});
        });
        // The name contains a space and a digit so that the steps must take the rest of the line
        // as the scene's name: in "until-scene 2 Entry 2" the first 2 is the time limit.
        ui.world.add_scene("Entry 2", [](engine::Scene& scene) { scene.create("Menu"); });
        ui.world.load("Start");
    }
};

TEST(ScriptRunner, ClickLoadsASceneThatIsThenExpected) {
    ScriptWorld s;
    EXPECT_TRUE(s.runner.run_line("expect-scene Start").ok);
    EXPECT_TRUE(s.runner.run_line("click Go").ok);
    // Waits for the new scene instead of expecting it at once, so the test doesn't depend on how
    // many frames the change takes.
    const auto waited = s.runner.run_line("until-scene 2 Entry 2");
    EXPECT_TRUE(waited.ok) << waited.error;
    EXPECT_TRUE(s.runner.run_line("expect-scene Entry 2").ok);
    const auto wrong = s.runner.run_line("expect-scene Start");
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.error.find("\"Entry 2\""), std::string::npos) << wrong.error;
}

TEST(ScriptRunner, TypeAndSelectGoThroughTheControls) {
    ScriptWorld s;
    int ends = 0;
    // Counts the end of editing, which must come exactly once for the whole text and not once per
    // letter.
    s.field->on_end_edit([&] { ++ends; });
    EXPECT_TRUE(s.runner.run_line("type inputField Ali Can").ok);
    EXPECT_EQ(s.field->text(), "Ali Can");
    EXPECT_EQ(ends, 1);
    // Options count from 0, so 2 selects "4", the last of three. 7 is a valid index as a number
    // and fails only because the list is too short.
    EXPECT_TRUE(s.runner.run_line("select dAge 2").ok);
    EXPECT_EQ(s.list->value(), 2);
    const auto missing = s.runner.run_line("select dAge 7");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("no option 7"), std::string::npos) << missing.error;
    // A failed selection must not leave the list open over the other controls.
    EXPECT_FALSE(s.list->is_open());
}

TEST(ScriptRunner, ExpectTextReadsAButtonsLabelAndSaysWhatItShowsInstead) {
    ScriptWorld s;
    EXPECT_TRUE(s.runner.run_line("expect-text Go Git").ok) << "a button's label";
    const auto other = s.runner.run_line("expect-text Go Veli");
    EXPECT_FALSE(other.ok);
    EXPECT_NE(other.error.find("shows \"Git\", without \"Veli\""), std::string::npos) << other.error;
    EXPECT_FALSE(s.runner.run_line("expect-text NoSuchLabel x").ok);
    EXPECT_FALSE(s.runner.run_line("expect-text Go").ok) << "a text is needed";
}

TEST(ScriptRunner, CoveredOrWaitingStepsFailClearly) {
    ScriptWorld s;
    // The panel stretches over the whole canvas and lies above the button, so the click has to be
    // refused with the name of what is in the way.
    ui::panel(s.ui.world.engine().active_scene(), ui::default_canvas(s.ui.world.engine().active_scene()),
              "policyPanel", ui::stretch());
    const auto covered = s.runner.run_line("click Go");
    EXPECT_FALSE(covered.ok);
    EXPECT_NE(covered.error.find("covered by \"policyPanel\""), std::string::npos) << covered.error;
    // The refused click never loaded Entry 2, so the half second runs out and the step fails
    // instead of waiting for ever.
    const auto late = s.runner.run_line("until-scene 0.5 Entry 2");
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(s.runner.run_line("tilt 0.5 0").ok);
    EXPECT_NEAR(s.ui.world.engine().input().acceleration().x, 0.5f, 1e-6);
    EXPECT_TRUE(s.runner.run_line("tilt -1 0").ok) << "a device held on its side reports one g";
    // Zero is the lowest time allowed, and must not be refused along with the negative ones.
    EXPECT_TRUE(s.runner.run_line("wait 0").ok);
    EXPECT_TRUE(s.runner.run_line("   # a comment").ok);
    EXPECT_TRUE(s.runner.run_line("quit").quit);
}

}  // namespace
