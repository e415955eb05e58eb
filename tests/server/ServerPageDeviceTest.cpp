// The researchers' page with a real device (the oyunlab executable): a code made on the page
// enrols it, its sync fills the page, and a withdrawal made on the page erases the child on
// the device at its next sync, which the page then shows as confirmed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "OwnCluster.h"
#include "PageClient.h"

namespace server_tests {
namespace {

constexpr const char* kPassword = "a long pass phrase";

class RealDevice {
public:
    RealDevice() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "oyunlab-page-device-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temp folder for the device");
        folder_ = pattern;
        std::filesystem::create_directories(data());
        std::ofstream(data() + "/oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
    }
    ~RealDevice() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string data() const { return folder_ + "/data"; }

    /// The device's own command line; its exit code, its output in `output`.
    int run(const std::string& arguments, std::string* output = nullptr) const {
        return run_shell("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                             std::string(OYUNLAB_DESKTOP_EXECUTABLE) + "' " + arguments + " --data-dir '" +
                             data() + "' 2>&1",
                         output);
    }

    /// An adult accepts the policy and registers a child, who plays Shapes a little.
    void play(const std::string& name) const {
        const std::string script = folder_ + "/play.script";
        std::ofstream out(script);
        for (const char* step : {"until-scene 5 Entry", "click PolicyAccepted", "answer-gate", "wait 1",
                                 "click GirlClicked", "wait 2"})
            out << step << "\n";
        out << "type inputField " << name << "\nselect dSex 1\nselect dAge 4\n";
        for (const char* step :
             {"click oynaTiklandi", "until-scene 5 Entry 2", "wait 1.6", "click MatchClick",
              "until-scene 5 Match", "wait 3", "hold RouterShapesButton 1", "wait 0.5", "quit"})
            out << step << "\n";
        out.close();
        std::string output;
        ASSERT_EQ(run("--headless --script '" + script + "'", &output), 0) << output;
    }

    std::string participant() const {
        std::string output;
        run("export --format csv", &output);
        std::smatch found;
        std::regex_search(output, found, std::regex("P-[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}"));
        return found.empty() ? std::string() : found[0].str();
    }

private:
    std::string folder_;
};

TEST(PageRealDevice, ACodeFromThePageEnrolsTheDeviceAndAWithdrawalFromThePageErasesTheChildThere) {
    TestDatabase database;
    const StudySite study = make_study_site(database, "Real device");
    make_researcher(database, study.study, "admin", "admin@study.org");
    ServerProcess server(database.url());
    ASSERT_TRUE(server.running()) << server.output();
    PageClient page(server);
    ASSERT_EQ(page.sign_in("admin@study.org", kPassword).status, 303);
    page.get("/page/study");
    const auto made = page.post("/page/enrol-code", {{"site", study.site}, {"uses", "1"}, {"days", "1"}});
    std::smatch code;
    ASSERT_TRUE(std::regex_search(made.body, code, std::regex(R"re(id="enrol-code">([A-Z0-9-]+)<)re")));

    RealDevice device;
    device.play("Deniz");
    const std::string child = device.participant();
    ASSERT_FALSE(child.empty());
    std::string output;
    ASSERT_EQ(device.run("enrol --server http://127.0.0.1:" + std::to_string(server.port()) + " --code " +
                             code[1].str(),
                         &output),
              0)
        << output;
    ASSERT_EQ(device.run("sync", &output), 0) << output;
    const std::string events =
        database.value("SELECT count(*) FROM events WHERE participant = '" + child + "'");
    ASSERT_NE(events, "0");
    std::string study_page = page.get("/page/study").body;
    EXPECT_EQ(page_count(study_page, site_row(study.site), "events"),
              std::stoll(database.value("SELECT count(*) FROM events")));
    EXPECT_EQ(page_count(study_page, site_row(study.site), "children"), 1);

    const auto withdrawn = page.post("/page/withdraw", {{"participant", child}});
    ASSERT_EQ(withdrawn.status, 200) << withdrawn.body;
    const std::string device_id = database.value("SELECT id FROM devices");
    EXPECT_NE(withdrawn.body.find(device_id), std::string::npos) << "the device is still to confirm";

    ASSERT_EQ(device.run("sync", &output), 0) << output;
    EXPECT_EQ(device.participant(), "") << "the child is erased on the device";
    study_page = page.get("/page/study").body;
    std::smatch pending;
    ASSERT_TRUE(std::regex_search(
        study_page, pending,
        std::regex("<tr data-participant=\"" + child + "\">.*?<td class=\"pending\">([^<]*)<")));
    EXPECT_EQ(pending[1].str(), "hepsi onayladı") << "the device's receipt reached the page";
    EXPECT_EQ(page_count(study_page, site_row(study.site), "children"), 0);
}

}  // namespace
}  // namespace server_tests
