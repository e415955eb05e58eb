/*
 * Lays out the real data screen with 25 registered records at seven window sizes and measures what
 * reaches the pixels: drawn texts, touch targets, rows and columns. SetUp creates the headless
 * renderer, stores the records through a small scene of their own and then loads "DataScene"; the
 * tests bring up further states by finger taps and hand each to the check helpers. Texts are
 * judged from a draw list built afresh for each check, touch targets and columns from ui::place.
 * The helpers compute with the window size of the test parameter, so a test that resizes the
 * window goes back to that size before it runs them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "records/StoreData.h"
#include "reports/DataExport.h"
#include "reports/EraseConfirmation.h"
#include "reports/MailingGuard.h"
#include "reports/Manager.h"
#include "reports/RecordDetails.h"
#include "reports/RecordList.h"
#include "reports/WithdrawConfirmation.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

using records::session_key;

// More than the 11 rows of the tallest window in the table, so there is something to page to at
// every size. A lower number than that would leave ScrollDown without work and the paging checks
// empty.
constexpr int kRecords = 25;
// A name at the registration form's limit and more, and a note longer than the form takes
// (an older store may hold one).
const std::string kLongName = "Ayşe Nur Çağlayan Yıldırımoğlu Karadenizli Şe";
const std::string kLongInfo =
    "Sınıf 2-A, sabah grubu; öğretmeni Ayşe Hanım. Gözlük takıyor, sol elini kullanıyor. Oyunlara "
    "istekli katıldı, Kartlar oyununda iki kez ara verdi ve yeniden başladı";

// In window pixels, compared with rectangles from ui::place. A control laid out in canvas units
// therefore has to reach 44 after scaling, in the smallest window too.
constexpr float kMinTouchPx = 44;

// One window and what the screen is expected to make of it. The expectations are written out
// rather than computed, so a change in the layout's arithmetic shows as a mismatch with this table
// instead of moving both sides at once.
struct WindowSize {
    const char* name;
    int width, height;
    int rows;    // rows a page shows: as many as fit the window's height
    bool chart;  // the four-game chart fits beside the other columns
    bool wide;   // wide enough to spread the columns: a long name shows more than at 800x600
};

std::string describe(const render::RectF& r) {
    std::ostringstream out;
    out << r.w << "x" << r.h << " at (" << r.x << ", " << r.y << ")";
    return out.str();
}

// Depth first: a child's own name is tried before its subtree, and the first match wins. The
// object itself is not tried, and activity is not looked at, so a hidden chart is found too.
// Returns nullptr when the name does not occur; callers that dereference the result at once count
// on the scene having it.
engine::GameObject* descendant(const engine::GameObject& object, std::string_view name) {
    for (const engine::Transform* child : object.transform().children()) {
        if (child->object().name() == name) return &child->object();
        if (auto* found = descendant(child->object(), name)) return found;
    }
    return nullptr;
}

// Each edge may stick out by the tolerance, which absorbs rounding in the layout. With the default
// of 1 and an outer box from 0 to 800, an inner box from -0.8 to 800.5 passes and one that ends at
// 801.5 does not.
bool inside(const render::RectF& inner, const render::RectF& outer, float tolerance = 1) {
    return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance &&
           inner.x + inner.w <= outer.x + outer.w + tolerance &&
           inner.y + inner.h <= outer.y + outer.h + tolerance;
}

/// The real data screen laid out at one window size, with 25 records of children, each
/// registered as the game registers them (so each has a participant ID); the real renderer
/// (headless, at that size) says where and how big every text lands.
class DataScreenLayout : public ::testing::TestWithParam<WindowSize> {
protected:
    TestWorld world;
    // The engine holds this by pointer. It is declared after world and so destroyed before it,
    // which is why TearDown has to unhook it while both still live.
    ui::EventSystem events;
    std::unique_ptr<render::Renderer> renderer;

    void SetUp() override {
        // The panel test expects the mail settings to be missing, so a mailbox inherited from the
        // shell that runs the tests must not reach the settings.
        unsetenv("OYUNLAB_REPORT_MAILBOX");
        world.engine().add_subsystem(&events);
        const WindowSize size = GetParam();
        renderer = render::Renderer::create({.width = size.width, .height = size.height, .headless = true},
                                            world.log());
        // A fatal failure in SetUp keeps gtest from running the test body, so no check gets to use
        // a null renderer. TearDown still runs.
        ASSERT_NE(renderer, nullptr);
        // Set before the scene loads, so that the first frame is laid out for this window. It must
        // equal the size ui::place is given, or the taps computed from its pixels would land
        // beside their controls.
        world.engine().input().set_screen_size(screen());
        register_children();
        world.load("DataScene");
        world.step();
    }
    void TearDown() override { world.engine().remove_subsystem(&events); }

    // The size of the test parameter, not the one the input currently reports; the two differ
    // while a test has the window resized.
    engine::Vec2 screen() const { return {float(GetParam().width), float(GetParam().height)}; }
    render::RectF window() const { return {0, 0, screen().x, screen().y}; }

    // Needs a store without records, because n has to keep step with the session count that
    // StoreData advances. The values differ by record so that a row can be told by its texts:
    // record 25 stores 25 under "True" and -25 under "Wrong".
    void register_children() {
        world.add_scene("Lab",
                        [](engine::Scene& scene) { scene.create("Counter").add<records::StoreData>(); });
        world.load("Lab");
        world.step();
        auto& counter = world.get<records::StoreData>("Counter");
        for (int n = 1; n <= kRecords; ++n) {
            // Opens record n first; the keys written below then belong to a record that is already
            // counted.
            counter.SessionCountPlus();
            engine::PrefsStore& p = world.prefs();
            // The smallest window shows two rows, so the long name of record 1 and the long note
            // of record 2 are on the first page at every size. Record 25 has both, for the check
            // at the end of the list.
            p.set_string(session_key("PlayerName", n),
                         n == 1 || n == kRecords ? kLongName : "Çocuk " + std::to_string(n));
            p.set_string(session_key("PlayerInfo", n), n == 2 || n == kRecords ? kLongInfo : "Sınıf 1-B");
            p.set_string(session_key("PlayerSex", n), n % 2 ? "Kız" : "Erkek");
            // Gives 3 to 13: n = 10 is 3 + 10 = 13, n = 11 starts again at 3. Both one-digit and
            // two-digit ages are laid out.
            p.set_string(session_key("PlayerAge", n), std::to_string(3 + n % 11));
            p.set_int(session_key("Time", n), 100 + n);
            p.set_int(session_key("True", n), n);
            p.set_int(session_key("Wrong", n), -n);
            p.set_int(session_key("ShapesTime", n), 200 + n);
            p.set_int(session_key("ShapesWrong", n), 100 + n);
            p.set_int(session_key("360True", n), 15);
            // Writes one of the two marks per record, Finished for odd n and NotFinished for even
            // n, so both labels occur on a page.
            p.set_string(session_key(n % 2 ? "CardsFinished" : "CardsNotFinished", n),
                         n % 2 ? "Tamamlandi" : "TerkEtti");
            p.set_string(session_key("ShapesFinished", n), "Tamamlandi");
        }
    }

    engine::GameObject& object(std::string_view name) {
        engine::GameObject* found = world.engine().find(name);
        if (!found) ADD_FAILURE() << "no shown object named " << name;
        return *found;
    }
    // An object that cannot be placed yields an empty rectangle at the origin. The size checks
    // then fail on its width of 0 and name the object, where dereferencing the empty result would
    // not.
    render::RectF pixels(const engine::GameObject& o) {
        const auto placed = ui::place(o, screen());
        return placed ? placed->pixels : render::RectF{};
    }
    // The press and the release are put in different frames by the step between them, and the
    // second step lets the release take effect before the caller looks. Work handed to a job still
    // needs finish_jobs afterwards.
    void tap_at(engine::Vec2 point) {
        world.engine().input().finger_down(0, point);
        world.step();
        world.engine().input().finger_up(0, point);
        world.step();
    }
    void tap(engine::GameObject& o) { tap_at(pixels(o).center()); }
    void tap(std::string_view name) { tap(object(name)); }

    /// Every text drawn now: at least the readable size on screen, inside the window, and,
    /// where it is cut rather than shrunk, inside its own rectangle.
    void check_texts(const std::string& state) {
        SCOPED_TRACE(state);
        ui::CanvasLayer layer;
        render::DrawList list;
        layer.build(world.engine(), screen(), list);
        int texts = 0;
        for (const render::DrawCommand& c : list.commands) {
            if (c.kind != render::DrawCommand::Kind::Text || c.text.empty()) continue;
            ++texts;
            const auto placed = renderer->place_text(c);
            const std::string what = "\"" + std::string(c.text) + "\" " + describe(placed.box);
            // Measured after any shrinking, so a text that fits its place by becoming tiny fails
            // here. The half pixel allows for rounding.
            EXPECT_GE(placed.drawn_px, ui::Text::kMinReadablePx - 0.5f) << what;
            EXPECT_TRUE(inside(placed.box, window())) << what << " leaves the window";
            // A text that may shrink is left out: it answers to the size check above. One that is
            // cut must stay in its rectangle, give or take 1 px across and 2 px down.
            if (!c.shrink) {
                EXPECT_LE(placed.box.w, c.rect.w + 1)
                    << what << " runs out of its place " << describe(c.rect);
                EXPECT_LE(placed.box.h, c.rect.h + 2)
                    << what << " runs out of its place " << describe(c.rect);
            }
        }
        // With an empty draw list the loop would check nothing and pass, so a few texts are
        // demanded.
        EXPECT_GT(texts, 3);
    }

    /// Every shown button and field: at least 44x44 px and inside the window.
    void check_touch_targets(const std::string& state) {
        SCOPED_TRACE(state);
        int targets = 0;
        for (engine::GameObject* o : world.engine().active_scene().objects()) {
            // Controls of closed panels are inactive through their parents and do not count; a
            // panel's buttons are checked when the test has opened it.
            if (!o->alive() || !o->active_in_hierarchy()) continue;
            // Whether a button is interactable makes no difference: ScrollUp has to be big enough
            // even on the first page, where it can do nothing.
            if (!o->get<ui::Button>() && !o->get<ui::InputField>()) continue;
            ++targets;
            const render::RectF r = pixels(*o);
            EXPECT_GE(r.w, kMinTouchPx) << o->name() << " " << describe(r);
            EXPECT_GE(r.h, kMinTouchPx) << o->name() << " " << describe(r);
            EXPECT_TRUE(inside(r, window())) << o->name() << " " << describe(r) << " leaves the window";
        }
        EXPECT_GT(targets, 0);
    }

    /// Every shown button's caption is drawn whole: the captions are short enough for two
    /// lines of their button at every size, so none may be cut.
    void check_captions_whole(const std::string& state) {
        SCOPED_TRACE(state);
        for (engine::GameObject* o : world.engine().active_scene().objects()) {
            if (!o->alive() || !o->active_in_hierarchy() || !o->get<ui::Button>()) continue;
            if (o->name() == "StatusArea") continue;  // a message cut in place, whole on a touch
            // The first Text found below the button need not be its caption. The test of its
            // direct parent further down separates a caption from texts that lie deeper, as in a
            // row.
            const auto* caption = o->get_in_children<ui::Text>();
            if (!caption || caption->text.empty() || !caption->object().active_in_hierarchy()) continue;
            if (caption->object().transform().parent() != &o->transform()) continue;  // a row's own texts
            // Compares what the draw list holds, after any cutting, with the component's full
            // text; a caption ending in "…" differs.
            EXPECT_EQ(drawn_text_of(*caption), caption->text) << o->name() << " is cut";
        }
    }

    void check_screen(const std::string& state) {
        check_texts(state);
        check_touch_targets(state);
        check_captions_whole(state);
    }

    /// The rows shown fill the list: as many as fit, each inside it, none left half shown.
    void check_rows() {
        auto& list = world.get<reports::RecordList>("RecordList");
        const render::RectF viewport = pixels(*world.engine().find("RecordList"));
        int shown = 0;
        // Starts at the top of the list and moves to the bottom edge of the lowest shown row,
        // whatever order the row objects are in.
        float lowest = viewport.y;
        for (engine::GameObject* row : list.rows) {
            if (!row->active_in_hierarchy()) continue;
            ++shown;
            const render::RectF r = pixels(*row);
            EXPECT_TRUE(inside(r, viewport))
                << row->name() << " " << describe(r) << " in " << describe(viewport);
            EXPECT_TRUE(inside(r, window()));
            lowest = std::max(lowest, r.y + r.h);
        }
        // Near the end fewer records may remain than the window has rows. With 11 rows and
        // first_visible() at 14, counted from 0, min(11, 25 - 14) still asks for a full page.
        EXPECT_EQ(shown, std::min(GetParam().rows, kRecords - list.first_visible()));
        if (shown == GetParam().rows) {
            EXPECT_LE(viewport.y + viewport.h - lowest, 2.0f) << "empty space below the last row";
        }
        // The shown row's pixel height divided by its height in units gives pixels per unit. The
        // right side is thus the height that one more row would need at the smallest allowed
        // height: with 4 rows, a minimum of 100 units and 1 px per unit, the list must be lower
        // than 500 px.
        EXPECT_LT(viewport.h, static_cast<float>(GetParam().rows + 1) * list.min_row_height *
                                  (pixels(*row_of_list(list)).h / list.row_height))
            << "another row would have fitted";
    }
    // Any shown row will do, since check_rows takes only the scale from it. The list must have at
    // least one row object, because the fallback is rows.front().
    engine::GameObject* row_of_list(reports::RecordList& list) {
        for (engine::GameObject* row : list.rows)
            if (row->active_in_hierarchy()) return row;
        return list.rows.front();
    }

    /// The draw list's text inside an object (the first one drawn there).
    std::string drawn_text_of(const ui::Text& label) {
        ui::CanvasLayer layer;
        render::DrawList list;
        layer.build(world.engine(), screen(), list);
        // A draw command does not say which object it came from, so the text is matched by its top
        // left corner. The exact comparison of floats works because both sides are placed with the
        // same screen(). If nothing is drawn there, the result is empty.
        const render::RectF where = pixels(label.object());
        for (const render::DrawCommand& c : list.commands)
            if (c.kind == render::DrawCommand::Kind::Text && c.rect.x == where.x && c.rect.y == where.y)
                return std::string(c.text);
        return {};
    }
};

TEST_P(DataScreenLayout, EveryTextIsReadableEveryButtonBigEnoughAndTheRowsFillTheList) {
    check_screen("opened");
    check_rows();
    auto& list = world.get<reports::RecordList>("RecordList");
    EXPECT_EQ(list.last_visible() - list.first_visible() + 1, GetParam().rows);
    auto& chart = *world.engine().find("Chart");
    EXPECT_EQ(chart.active_self(), GetParam().chart) << "the chart where it fits, and only there";

    // A name and a note too long for their place end in "…" and show whole on a touch.
    auto& manager = world.get<reports::Manager>("Manager");
    // row_of turns a record's number, counted from 1, into the index of the row object that
    // carries it now. The same index is used for Manager's label lists.
    const std::string name = drawn_text_of(*manager.Name[manager.row_of(1)]);
    if (name != kLongName) {
        // "…" takes three bytes in UTF-8, so dropping three leaves the part that was kept. The
        // next line asks that this part is the beginning of the stored name: rfind with position 0
        // matches at the start or not at all.
        EXPECT_EQ(name.substr(name.size() - 3), "…") << name;
        EXPECT_EQ(kLongName.rfind(name.substr(0, name.size() - 3), 0), 0u) << name;
    }
    // No escape for a whole text as with the name: this note is expected to be cut in every window
    // of the table.
    const std::string info = drawn_text_of(*manager.info[manager.row_of(2)]);
    EXPECT_EQ(info.substr(info.size() - 3), "…") << info;

    // Page down to the last record with the real button, checking every page.
    for (int page = 0; world.get<ui::Button>("ScrollDown").interactable && page < kRecords; ++page) {
        tap("ScrollDown");
        check_rows();
        // The opened screen was page 1, so the first tap, with page at 0, shows page 2.
        check_texts("page " + std::to_string(page + 2));
    }
    const int last = manager.row_of(kRecords);
    ASSERT_GE(last, 0) << "the last record reached no row";
    EXPECT_TRUE(list.rows[last]->active_in_hierarchy());
    EXPECT_EQ(manager.True[last]->text, std::to_string(kRecords) + " Doğru Tıklama");
    // The last page is full and ends with the last record: with 4 rows the label reads "Kayıt
    // 22–25 / 25".
    EXPECT_EQ(list.position_label->text, "Kayıt " + std::to_string(kRecords - GetParam().rows + 1) + "–" +
                                             std::to_string(kRecords) + " / " + std::to_string(kRecords));

    auto& details = world.get<reports::RecordDetails>("DataScreenControls");
    // Looked up inside the row, because each row has a control of this name and the one of record
    // 25 is wanted.
    tap(*descendant(*list.rows[last], "RecordDetails"));
    ASSERT_TRUE(details.detailsPanel->active_self());
    EXPECT_EQ(details.nameText->text, std::to_string(kRecords) + ". " + kLongName);
    EXPECT_EQ(details.infoText->text, kLongInfo);
    check_screen("the whole name and note");
    tap("CloseRecordDetails");
}

// The columns share out the width the window gives: none overlaps the next or the chart,
// each heading stands over its column, a wide window shows more of a long name than
// 800x600 does (or all of it), and 800x600 keeps its layout.
TEST_P(DataScreenLayout, TheColumnsSpreadOverTheWindowsWidth) {
    auto& list = world.get<reports::RecordList>("RecordList");
    auto& manager = world.get<reports::Manager>("Manager");
    engine::GameObject& row = *list.rows[manager.row_of(1)];
    const std::vector<std::string> columns = {"ChildColumn", "KartlarColumn", "ŞekillerColumn"};
    const std::vector<std::string> headings = {"ChildHeading", "CardsHeading", "ShapesHeading"};
    // The right edge of the column before, in pixels. It starts at 0 for the first column and
    // after the loop holds the end of the last one, which must stay clear of the chart and within
    // the row.
    float right_edge = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i]);
        engine::GameObject* column = descendant(row, columns[i]);
        ASSERT_NE(column, nullptr);
        const render::RectF place = pixels(*column);
        EXPECT_GE(place.x, right_edge - 0.5f) << "overlaps the column before it";
        const render::RectF heading = pixels(object(headings[i]));
        EXPECT_NEAR(heading.x, place.x, 1.0f) << "the heading stands over its column";
        EXPECT_NEAR(heading.w, place.w, 1.0f);
        right_edge = place.x + place.w;
    }
    engine::GameObject& chart = *descendant(row, "Chart");
    if (chart.active_self()) {
        EXPECT_LE(right_edge, pixels(chart).x) << "the games run into the chart";
    }
    const render::RectF row_place = pixels(*descendant(row, "RowContent"));
    EXPECT_LE(right_edge, row_place.x + row_place.w);

    const render::RectF child = pixels(*descendant(row, "ChildColumn"));
    // Pixels per unit, from an element of known width: a badge drawn 105 px wide means a scale of
    // 1.5. The wide windows are then compared in units, free of the canvas scale.
    const float scale = pixels(*descendant(row, "Number")).w / 70;  // the badge is 70 units wide
    if (GetParam().width == 800 && GetParam().height == 600) {
        // Pinned numbers for this one window, so that a change to how columns spread cannot move
        // the narrow layout unnoticed.
        EXPECT_NEAR(child.w, 150, 0.5f) << "800x600 keeps its layout";
        EXPECT_NEAR(pixels(*descendant(row, "ŞekillerColumn")).x - row_place.x, 422, 0.5f);
    }

    const std::string here = drawn_text_of(*manager.Name[manager.row_of(1)]);
    // The new size takes effect in the following step. Going to 800x600 and back shows that the
    // columns are computed again from the window, and do not just keep growing or stay narrow.
    world.engine().input().set_screen_size({800, 600});
    world.step();
    const std::string narrow = drawn_text_of(*manager.Name[manager.row_of(1)]);
    world.engine().input().set_screen_size(screen());
    world.step();
    EXPECT_EQ(drawn_text_of(*manager.Name[manager.row_of(1)]), here) << "a resized window spreads again";
    EXPECT_EQ(narrow.substr(narrow.size() - 3), "…") << narrow;
    if (GetParam().wide) {
        EXPECT_GE(child.w / scale, 400) << "a wide window widens the child's column";
        // size() counts bytes, and letters such as "ş" take two, so the 12 is a margin in bytes
        // and not in letters.
        EXPECT_TRUE(here == kLongName || here.size() > narrow.size() + 12)
            << "at 800x600 \"" << narrow << "\", here \"" << here << "\"";
    } else {
        EXPECT_GE(here.size(), narrow.size());
    }
}

TEST_P(DataScreenLayout, EveryPanelOfTheScreenIsReadableAndItsButtonsBigEnough) {
    tap("OpenErasePanel");
    check_screen("erase panel");
    // Each panel is closed before the next is opened, so that the checks see one panel at a time
    // and the next tap meets the screen itself.
    tap("CloseErasePanel");

    auto& withdraw = world.get<reports::WithdrawConfirmation>("DataScreenControls");
    tap(withdraw.withdrawButtons.front()->object());
    ASSERT_TRUE(withdraw.withdrawPanel->active_self());
    check_screen("withdraw panel");
    tap("WithdrawCancel");

    tap("OpenExportPanel");
    check_screen("export panel");
    tap("ExportWithNames");
    // The export writes its files in a job; until that has finished, the status line does not tell
    // the outcome.
    world.finish_jobs();
    // The status names the folder and the files: cut in the column, whole on a touch.
    auto& status = world.get<ui::Text>("EraseStatus");
    EXPECT_NE(status.text.find("Klasör: "), std::string::npos) << status.text;
    check_screen("export done");
    tap("StatusArea");
    auto& details = world.get<reports::RecordDetails>("DataScreenControls");
    ASSERT_TRUE(details.detailsPanel->active_self());
    EXPECT_EQ(details.infoText->text, status.text);
    check_screen("the whole status");
    tap("CloseRecordDetails");

    tap("ClickedMain");  // no mail settings: the panel says which one is missing
    auto& guard = world.get<reports::MailingGuard>("DataScreenControls");
    // The mail panel that reports a running job also carries its outcome, hence busyPanel although
    // nothing is being sent.
    ASSERT_TRUE(guard.busyPanel->active_self());
    check_screen("mail outcome");
    tap("CloseMailPanel");
    EXPECT_FALSE(guard.busyPanel->active_self());
}

TEST_P(DataScreenLayout, AResizedWindowRefitsTheRowsAndKeepsTheFirstRecordInView) {
    auto& list = world.get<reports::RecordList>("RecordList");
    tap("ScrollDown");
    const int first = list.first_visible();
    ASSERT_GT(first, 0);
    world.engine().input().set_screen_size({1280, 800});
    world.step();
    EXPECT_EQ(list.first_visible(), first);
    EXPECT_EQ(list.last_visible() - first + 1, 5) << "the rows of a 1280x800 window";
    world.engine().input().set_screen_size(screen());
    world.step();
    // This first record was reached at this window size, so a full page from it exists and the
    // list has no reason to move it when the window grows back.
    EXPECT_EQ(list.first_visible(), first);
    check_rows();
    check_screen("resized back");
}

// The code panels that lead to the data screen, on the children's screens (laid out for
// 1920x1080), must also take an adult's finger at every window size.
TEST_P(DataScreenLayout, TheSupervisorCodePanelsTakeAFingerAtEveryWindowSize) {
    for (const char* scene : {"Entry", "Entry 1"}) {
        SCOPED_TRACE(scene);
        world.load(scene);
        world.step();
        engine::GameObject* panel = nullptr;
        for (engine::GameObject* o : world.engine().active_scene().objects())
            if (o->name() == "sifrePanel") panel = o;
        ASSERT_NE(panel, nullptr);
        // Activated directly, without the taps that lead to it on the children's screens; the step
        // after it lets the panel be laid out before it is measured.
        panel->set_active(true);
        world.step();
        int targets = 0;
        for (engine::GameObject* o : world.engine().active_scene().objects()) {
            if (!o->active_in_hierarchy() || (!o->get<ui::Button>() && !o->get<ui::InputField>())) continue;
            bool in_panel = false;
            // Climbs from the control to the root, the control itself included, and notes whether
            // the panel is on the way. Other buttons of the children's screen are not held to the
            // limit here.
            for (const engine::Transform* t = &o->transform(); t; t = t->parent())
                in_panel |= &t->object() == panel;
            if (!in_panel) continue;
            ++targets;
            const render::RectF r = pixels(*o);
            EXPECT_GE(r.w, kMinTouchPx) << o->name() << " " << describe(r);
            EXPECT_GE(r.h, kMinTouchPx) << o->name() << " " << describe(r);
            EXPECT_TRUE(inside(r, window())) << o->name() << " " << describe(r);
        }
        EXPECT_GE(targets, 3) << "the code field and the panel's buttons";
    }
}

// 800x600 has to stay in the table, since the column test pins exact positions for it. The
// 1280x800 entry separates the two flags: the chart fits there, but the columns are not yet wide.
// gtest builds the test names from the name field, so the names must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, DataScreenLayout,
                         ::testing::Values(WindowSize{"w800x600", 800, 600, 4, false, false},
                                           WindowSize{"w1024x768", 1024, 768, 5, false, false},
                                           WindowSize{"w1280x800", 1280, 800, 5, true, false},
                                           WindowSize{"w1920x1080", 1920, 1080, 7, true, true},
                                           WindowSize{"w2560x1080", 2560, 1080, 7, true, true},
                                           // A phone held sideways (CSS pixels): the column rises
                                           // beside the title; an upright tablet.
                                           WindowSize{"w844x390", 844, 390, 2, false, false},
                                           WindowSize{"w800x1280", 800, 1280, 11, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
