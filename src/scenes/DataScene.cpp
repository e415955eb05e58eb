#include <algorithm>
#include <string>
#include <vector>

#include "entry/SupervisorPass.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShowWhenWide.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "records/StoredRecords.h"
#include "reports/ColumnSpread.h"
#include "reports/DataExport.h"
#include "reports/EraseConfirmation.h"
#include "reports/JobRunner.h"
#include "reports/MailSender.h"
#include "reports/MailingGuard.h"
#include "reports/Manager.h"
#include "reports/RecordChart.h"
#include "reports/RecordDetails.h"
#include "reports/RecordList.h"
#include "reports/StorageStatusLine.h"
#include "reports/StoreBackupAction.h"
#include "reports/TxtSendMail.h"
#include "reports/WithdrawConfirmation.h"
#include "reports/mailTo.h"
#include "scenes/DataScreenReflow.h"
#include "scenes/DataScreenRefresh.h"
#include "scenes/DataScreenWidgets.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ServerPanelScreen.h"

namespace scenes {
namespace {

using namespace data_screen;
using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;

// The supervisor's screen: calmer and denser than the children's screens, in the same
// palette. Laid out for the smallest window it supports, 800x600, in layout units that are
// pixels there; a bigger window enlarges it at most by kMaxScale and otherwise gains room,
// so it shows more rows rather than bigger ones. So no letter is ever smaller than
// kMinText px (DataScreenWidgets) and no button smaller than kTouch px on a side.
constexpr engine::Vec2 kReference{800, 600};
constexpr float kMaxScale = 1.2f;
constexpr float kTouch = 44;  // the smallest side of anything a finger presses
constexpr float kMargin = 8;
constexpr float kTitleHeight = 52;
constexpr float kSideWidth = 140;
constexpr float kTop = kMargin + kTitleHeight + kMargin;  // where the list and the column begin
// A row's content: four lines of text beside a withdraw button; rows are stretched from
// this height to share the list's height.
constexpr float kRowContent = 98;
constexpr float kRowGap = 6;
constexpr float kMinRowHeight = kRowContent + kRowGap;
// Row objects the list recycles: more than a window shows at once (a portrait 1080x1920
// window shows 14).
constexpr int kPooledRows = 16;
// Columns of a row, from its left edge: number, child, Cards, Shapes; the chart is pinned
// to the right edge and shown only where it fits beside them.
constexpr float kChildX = 84, kCardsX = 240, kShapesX = 422, kColumnsEnd = 604;
constexpr float kChildWidth = 150, kCardsWidth = 176, kShapesWidth = 182;
constexpr float kChartWidth = 256;
// A wider window widens the child's column most (a long name, a note), the games' a
// little, up to these; beyond them it spaces the columns out.
constexpr float kChildMaxWidth = 560, kGameMaxWidth = 300;
// The row's width the 800x600 layout fills, and the chart's when it is shown.
constexpr float kNarrowRowWidth = kColumnsEnd + 12;
constexpr float kChartRoom = kChartWidth + kMargin;
constexpr float kChartMinRowWidth = kNarrowRowWidth + kChartRoom;
constexpr float kLine[4] = {4, 27, 50, 73};  // tops of the four lines
constexpr float kLineHeight = 22;
const Color kListBack{0.88f, 0.94f, 0.99f, 1};
const Color kCaption{0.40f, 0.44f, 0.56f, 1};

/// The components of the screen, wired by the builder.
struct Screen {
    reports::Manager* manager = nullptr;
    reports::RecordList* list = nullptr;
    reports::MailingGuard* guard = nullptr;
    reports::EraseConfirmation* erase = nullptr;
    reports::MailSender* link = nullptr;
    reports::WithdrawConfirmation* withdraw = nullptr;
    reports::DataExport* exporter = nullptr;
    reports::StoreBackupAction* backup = nullptr;
    reports::RecordDetails* details = nullptr;
    reports::JobRunner* jobs = nullptr;
    GameObject* canvas = nullptr;
    std::vector<reports::RecordChart*> charts;  ///< per recycled row
    std::vector<ui::Text*> numbers;             ///< per recycled row: the record number
};

// --- One record's row -----------------------------------------------------------------

/// The record number's badge; returns its label, set as the row is bound to a record.
ui::Text& number_badge(Scene& scene, GameObject& row) {
    const ui::Theme& t = ui::theme();
    ui::Image& badge = ui::panel(scene, row, "Number", at(6, kLine[0], 70, 24), t.purple, 8);
    ui::Text& number =
        ui::text(scene, badge.object(), "NumberText", ui::stretch({2, 0, 2, 0}), "", kBodyText, t.on_colour);
    number.bold = true;
    number.ellipsis = true;
    return number;
}

/// The child's column: name, sex, age and note, each growing with the column.
GameObject& child_column(Scene& scene, GameObject& row, reports::Manager& m) {
    GameObject& column = ui::element(scene, row, "ChildColumn", at(kChildX, 0, kChildWidth, kRowContent));
    m.Name.push_back(
        &label(scene, column, "Name", across(0, kLine[0], 0, kLineHeight + 2), "", {.bold = true}));
    label(scene, column, "SexCaption", at(0, kLine[1], 76, kLineHeight),
          "Cinsiyet:", {.size = kMinText, .color = kCaption});
    m.sex.push_back(&label(scene, column, "Sex", across(78, kLine[1], 0, kLineHeight), ""));
    label(scene, column, "AgeCaption", at(0, kLine[2], 38, kLineHeight),
          "Yaş:", {.size = kMinText, .color = kCaption});
    m.age.push_back(&label(scene, column, "Age", across(40, kLine[2], 0, kLineHeight), ""));
    m.info.push_back(&label(scene, column, "Info", across(0, kLine[3], 0, kLineHeight), "",
                            {.size = kMinText, .color = kCaption}));
    return column;
}

/// Under the number: the record's participant ID (short form) and its withdraw button,
/// which only opens the confirmation.
void participant_column(Scene& scene, GameObject& row, int k, reports::WithdrawConfirmation& w,
                        const reports::RecordList& list) {
    const ui::Theme& t = ui::theme();
    ui::Text& id = label(scene, row, "Participant", at(6, kLine[1] + 1, 70, 20), "",
                         {.size = kMinText, .color = kCaption});
    id.align = ui::HAlign::Center;
    w.participantLabels.push_back(&id);
    ui::Button& button =
        screen_button(scene, row, "WithdrawParticipant", at(6, kRowContent - kTouch, 70, kTouch), "Çıkar",
                      ui::shaded(t.red, 0.95f));
    button.on_click([&w, &list, k] { w.WithdrawParticipant(list.record_of(k)); });
    w.withdrawButtons.push_back(&button);
}

struct GameLabels {
    GameObject* column;
    ui::Text* time;
    ui::Text* right;
    ui::Text* wrong;
    ui::Text* done;
    ui::Text* not_done;
};

/// A game's column: its name with its mark on the first line, then seconds, right, wrong.
GameLabels game_column(Scene& scene, GameObject& row, float x, float width, const char* title,
                       float title_width, Color color) {
    const ui::Theme& t = ui::theme();
    const std::string name = title;
    GameLabels labels{};
    labels.column = &ui::element(scene, row, name + "Column", at(x, 0, width, kRowContent));
    GameObject& column = *labels.column;
    label(scene, column, name + "Title", at(0, kLine[0], title_width, kLineHeight + 2), title,
          {.size = kMinText, .color = color, .bold = true});
    labels.time = &label(scene, column, name + "Time", across(0, kLine[1], 0, kLineHeight), "");
    labels.right = &label(scene, column, name + "True", across(0, kLine[2], 0, kLineHeight), "");
    labels.wrong = &label(scene, column, name + "Wrong", across(0, kLine[3], 0, kLineHeight), "");
    // At most one mark is ever shown per game, so both labels share a place.
    const ui::Rect mark = across(title_width + 4, kLine[0] + 1, 0, kLineHeight);
    labels.done = &label(scene, column, name + "Done", mark, "",
                         {.size = kMinText, .color = ui::shaded(t.green, 0.7f)});
    labels.not_done = &label(scene, column, name + "NotDone", mark, "",
                             {.size = kMinText, .color = ui::shaded(t.orange, 0.8f)});
    return labels;
}

/// Four lines, one per game: its name, a green bar of right actions and a red one of wrong
/// ones, each with its number at its end.
reports::RecordChart& chart_column(Scene& scene, GameObject& row) {
    const ui::Theme& t = ui::theme();
    GameObject& column =
        ui::element(scene, row, "Chart", {{1, 1}, {1, 1}, {1, 1}, {-kMargin, 0}, {kChartWidth, kRowContent}});
    auto& chart = column.add<reports::RecordChart>();
    constexpr float kWord = 78, kBar = 50, kNumber = 40;
    chart.full_width = kBar;
    const char* words[reports::RecordChart::kGames] = {"Kartlar", "Şekiller", "Fırlatma", "Duygular"};
    for (int g = 0; g < reports::RecordChart::kGames; ++g) {
        const float top = kLine[g];
        label(scene, column, std::string("Game") + words[g], at(0, top, kWord, kLineHeight), words[g],
              {.size = kMinText});
        for (int side = 0; side < 2; ++side) {
            const Color color = side == 0 ? t.green : t.red;
            const float left = kWord + static_cast<float>(side) * (kBar + kNumber + 4);
            ui::Image& bar =
                ui::panel(scene, column, side == 0 ? "RightBar" : "WrongBar",
                          {{0, 1}, {0, 1}, {0, 0.5f}, {left, -(top + kLineHeight / 2)}, {0, 12}}, color, 3);
            ui::Text& count =
                ui::text(scene, bar.object(), "Count",
                         {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {3, 0}, {kNumber - 3, kLineHeight}}, "0", kMinText,
                         side == 0 ? ui::shaded(t.green, 0.6f) : ui::shaded(t.red, 0.75f));
            count.align = ui::HAlign::Left;
            count.bold = true;
            count.ellipsis = true;
            auto& slot = side == 0 ? chart.right[g] : chart.wrong[g];
            slot.bar = bar.object().get<ui::RectTransform>();
            slot.number = &count;
        }
    }
    return chart;
}

/// Shows `column` only on a row wide enough for it beside the other columns.
void show_when_wide(GameObject& row, GameObject& column) {
    auto& rule = row.add<ui::ShowWhenWide>();
    rule.target = &column;
    rule.min_width = kChartMinRowWidth;
}

/// Spreads the child's and the games' columns (or their headings) over the row's width.
void spread_over_the_width(GameObject& row, GameObject& child, GameObject& cards, GameObject& shapes) {
    auto& spread = row.add<reports::ColumnSpread>();
    spread.narrow_width = kNarrowRowWidth;
    spread.chart_min_width = kChartMinRowWidth;
    spread.chart_room = kChartRoom;
    spread.columns = {{child.get<ui::RectTransform>(), kChildX, kChildWidth, kChildMaxWidth},
                      {cards.get<ui::RectTransform>(), kCardsX, kCardsWidth, kGameMaxWidth},
                      {shapes.get<ui::RectTransform>(), kShapesX, kShapesWidth, kGameMaxWidth}};
}

/// Recycled row k: a slot in the list (shown, placed and sized by the list while a record
/// is in view there) holding the record's panel (shown by the Manager once filled).
GameObject& record_row(Scene& scene, GameObject& content, int k, Screen& s) {
    const ui::Theme& t = ui::theme();
    reports::Manager& m = *s.manager;
    GameObject& slot = ui::element(
        scene, content, "Row" + std::to_string(k + 1),
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -kMinRowHeight * static_cast<float>(k)}, {0, kMinRowHeight}});
    ui::Image& card = ui::panel(scene, slot, "panel" + std::to_string(k + 1), ui::stretch({4, 0, 4, kRowGap}),
                                t.panel, kRadius);
    card.drop_shadow = true;
    // The content keeps its height in the middle of a stretched row.
    GameObject& row = ui::element(scene, card.object(), "RowContent",
                                  {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {0, kRowContent}});
    s.numbers.push_back(&number_badge(scene, row));
    GameObject& child = child_column(scene, row, m);
    // The name and note are cut to their place; a touch on them shows both in full.
    ui::Image& touch_area =
        ui::panel(scene, child, "RecordDetails", across(-4, 0, -4, kRowContent), {1, 1, 1, 0});
    ui::button_on(touch_area.object()).on_click([details = s.details, list = s.list, k] {
        details->ShowRecordDetails(list->record_of(k));
    });
    participant_column(scene, row, k, *s.withdraw, *s.list);
    const GameLabels cards = game_column(scene, row, kCardsX, kCardsWidth, "Kartlar", 66, t.blue);
    const GameLabels shapes =
        game_column(scene, row, kShapesX, kShapesWidth, "Şekiller", 72, ui::shaded(t.pink, 0.9f));
    reports::RecordChart& chart = chart_column(scene, row);
    show_when_wide(row, chart.object());
    spread_over_the_width(row, child, *cards.column, *shapes.column);
    s.charts.push_back(&chart);
    m.Time.push_back(cards.time);
    m.True.push_back(cards.right);
    m.Wrong.push_back(cards.wrong);
    m.done.push_back(cards.done);
    m.notDone.push_back(cards.not_done);
    m.ShapesTime.push_back(shapes.time);
    m.ShapesTrue.push_back(shapes.right);
    m.ShapesWrong.push_back(shapes.wrong);
    m.ShapesDone.push_back(shapes.done);
    m.ShapesNotDone.push_back(shapes.not_done);
    m.panels.push_back(&card.object());
    card.object().set_active(false);
    return slot;
}

// --- The list -----------------------------------------------------------------------------

void list_header(Scene& scene, GameObject& card) {
    const ui::Theme& t = ui::theme();
    // Lined up with the columns of the rows below (list and row insets: 6 + 4).
    GameObject& header = ui::element(scene, card, "Header", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-20, 26}});
    label(scene, header, "NoHeading", at(6, 2, 70, 22), "No",
          {.size = kMinText, .color = kCaption, .bold = true})
        .align = ui::HAlign::Center;
    ui::Text& child = label(scene, header, "ChildHeading", at(kChildX, 2, kChildWidth, 22), "Çocuk",
                            {.size = kMinText, .color = kCaption, .bold = true});
    ui::Text& cards = label(scene, header, "CardsHeading", at(kCardsX, 2, kCardsWidth, 22), "Kartlar oyunu",
                            {.size = kMinText, .color = kCaption, .bold = true});
    ui::Text& shapes = label(scene, header, "ShapesHeading", at(kShapesX, 2, kShapesWidth, 22),
                             "Şekiller oyunu", {.size = kMinText, .color = kCaption, .bold = true});
    spread_over_the_width(header, child.object(), cards.object(), shapes.object());
    GameObject& key =
        ui::element(scene, header, "ChartKey", {{1, 1}, {1, 1}, {1, 1}, {-kMargin, 0}, {kChartWidth, 26}});
    ui::panel(scene, key, "RightKey", at(0, 7, 16, 12), t.green, 3);
    label(scene, key, "RightKeyText", at(20, 2, 90, 22), "Doğru",
          {.size = kMinText, .color = kCaption, .bold = true});
    ui::panel(scene, key, "WrongKey", at(116, 7, 16, 12), t.red, 3);
    label(scene, key, "WrongKeyText", at(136, 2, 110, 22), "Yanlış",
          {.size = kMinText, .color = kCaption, .bold = true});
    show_when_wide(header, key);
}

void record_list(Scene& scene, Screen& s, const std::vector<std::int32_t>& numbers) {
    const int records = static_cast<int>(numbers.size());
    ui::Image& card = ui::panel(scene, *s.canvas, "RecordsCard",
                                ui::stretch({kMargin, kTop, kMargin + kSideWidth + kMargin, kMargin}),
                                kListBack, kRadius + 4);
    card.drop_shadow = true;
    list_header(scene, card.object());
    GameObject& viewport = ui::element(scene, card.object(), "RecordList", ui::stretch({6, 36, 6, 6}));
    s.list = &viewport.add<reports::RecordList>();
    s.list->min_row_height = kMinRowHeight;
    s.list->row_height = kMinRowHeight;
    GameObject& content =
        ui::element(scene, viewport, "Rows",
                    {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kMinRowHeight * static_cast<float>(records)}});
    s.list->content = content.get<ui::RectTransform>();
    s.list->record_count = records;
    s.list->record_numbers = numbers;
    const int pooled = std::min(records, kPooledRows);
    s.manager->shownRecord.assign(static_cast<std::size_t>(pooled), 0);
    for (int k = 0; k < pooled; ++k) s.list->rows.push_back(&record_row(scene, content, k, s));
    s.list->on_bind = [manager = s.manager, withdraw = s.withdraw, charts = s.charts, numbers = s.numbers](
                          int row, int session) {
        numbers[row]->text = std::to_string(session);
        manager->ShowRecord(row, session);
        charts[row]->session = session;
        charts[row]->fill();
        withdraw->ShowParticipant(row, session);
    };
    ui::Text& none = ui::text(scene, viewport, "NoRecords", ui::anchor_center({0, 30}, {400, 40}),
                              "Henüz kayıt yok.", 24, kCaption);
    none.object().set_active(records == 0);
}

// --- Title and buttons -------------------------------------------------------------------

void title_band(Scene& scene, Screen& s, int records) {
    const ui::Theme& t = ui::theme();
    ui::Image& band = ui::panel(scene, *s.canvas, "TitleBand",
                                {{0, 1}, {1, 1}, {0.5f, 1}, {0, -kMargin}, {-2 * kMargin, kTitleHeight}},
                                t.purple, kRadius + 4);
    band.drop_shadow = true;
    screen_button(scene, band.object(), "GoHome", ui::anchor_left({4, 0}, {150, kTouch}), "⌂ Ana Sayfa",
                  t.orange, kBodyText)
        .on_click(*s.manager, "GoHome");
    ui::Text& title = ui::text(scene, band.object(), "Title", ui::anchor_center({0, 0}, {300, 40}),
                               "Veri Ekranı", 28, t.on_colour);
    title.bold = true;
    title.shadow = true;
    ui::Text& count = ui::text(scene, band.object(), "RecordCount", ui::anchor_right({-12, 0}, {170, 30}),
                               std::to_string(records) + " kayıt", kBodyText, t.on_colour);
    count.align = ui::HAlign::Right;
    count.bold = true;
    count.ellipsis = true;
    refresh_after_erasing(scene, *s.manager, *s.list, count);
}

/// A button of the side column, `top` units below the column's top.
ui::Button& side_button(Scene& scene, GameObject& column, std::string name, float top, std::string text,
                        Color color) {
    return screen_button(scene, column, std::move(name), at(0, top, kSideWidth, kTouch), std::move(text),
                         color);
}

// Paging, then the five actions, then the status line, which takes the rest of the
// column's height; a touch on it shows the whole status when it is cut.
void side_column(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    GameObject& column = ui::element(
        scene, *s.canvas, "Actions",
        {{1, 0}, {1, 1}, {1, 0.5f}, {-kMargin, (kMargin - kTop) / 2}, {kSideWidth, -(kTop + kMargin)}});
    s.list->up_button =
        &side_button(scene, column, "ScrollUp", 0, "▲ Yukarı", t.blue).on_click(*s.list, "ScrollUp");
    ui::Text& position =
        ui::text(scene, column, "ListPosition", at(0, kTouch + 2, kSideWidth, 40), "", kMinText, t.text);
    position.bold = true;
    position.wrap = true;
    position.ellipsis = true;
    s.list->position_label = &position;
    s.list->down_button =
        &side_button(scene, column, "ScrollDown", 88, "▼ Aşağı", t.blue).on_click(*s.list, "ScrollDown");

    constexpr float kActions = 88 + kTouch + 12, kStep = kTouch + 6;
    ui::Button& mail = side_button(scene, column, "ClickedMain", kActions, "Raporu Gönder", t.green);
    mail.on_click(*s.guard, "ClickedMain");
    s.guard->mailButton = &mail;
    side_button(scene, column, "SendEmail", kActions + kStep, "E-postayla Paylaş", t.purple)
        .on_click(*s.link, "SendEmail");
    side_button(scene, column, "Anket", kActions + 2 * kStep, "Anket Formu", t.orange)
        .on_click(*s.manager, "Anket");
    side_button(scene, column, "OpenExportPanel", kActions + 3 * kStep, "Dışa Aktar", t.blue)
        .on_click(*s.exporter, "OpenExportPanel");
    side_button(scene, column, "OpenErasePanel", kActions + 4 * kStep, "Kayıtları Sil", t.red)
        .on_click(*s.erase, "OpenErasePanel");
    constexpr float kStatusTop = kActions + 5 * kStep + 4;
    ui::Image& status_area =
        ui::panel(scene, column, "StatusArea",
                  {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -kStatusTop / 2}, {0, -kStatusTop}}, {1, 1, 1, 0});
    ui::Text& status =
        ui::text(scene, status_area.object(), "EraseStatus", ui::stretch(), "", kMinText, t.text);
    status.wrap = true;
    status.ellipsis = true;
    status.align = ui::HAlign::Left;
    status.vertical_align = ui::VAlign::Top;
    ui::button_on(status_area.object()).on_click([details = s.details, &status] {
        details->ShowFullText("Durum", status.text);
    });
    s.erase->statusText = &status;
    s.withdraw->statusText = &status;
    s.link->statusText = &status;
    s.manager->statusText = &status;
    s.exporter->statusText = s.backup->statusText = &status;
    s.jobs->statusText = &status;
    status_area.object().add<reports::StorageStatusLine>().statusText = &status;
}

// --- Modal panels ------------------------------------------------------------------------

void erase_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal_card(scene, *s.canvas, "erasePanel", {600, 300});
    s.erase->erasePanel = &card.object().transform().parent()->object();
    panel_text(scene, card.object(), "Heading",
               {.top = 20,
                .size = {560, 40},
                .content = "Tüm kayıtlar silinsin mi?",
                .look = {.size = 26, .color = t.red, .bold = true}});
    panel_text(
        scene, card.object(), "Warning",
        {.top = 72,
         .size = {560, 110},
         .content =
             "Bu cihazdaki bütün çocukların oturum kayıtları ve oyun ayarları kalıcı olarak silinir. Bu "
             "işlem geri alınamaz."});
    panel_button(scene, card.object(), "CloseErasePanel", {140, 24}, "Vazgeç", t.green)
        .on_click(*s.erase, "CloseErasePanel");
    panel_button(scene, card.object(), "ResAllPrefs", {-140, 24}, "Evet, hepsini sil", t.red)
        .on_click(*s.manager, "ResAllPrefs")
        .on_click(*s.erase, "Erased");
}

void withdraw_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal_card(scene, *s.canvas, "withdrawPanel", {600, 360});
    s.withdraw->withdrawPanel = &card.object().transform().parent()->object();
    panel_text(scene, card.object(), "Heading",
               {.top = 18,
                .size = {560, 36},
                .content = "Bu çocuğun verileri silinsin mi?",
                .look = {.size = 24, .color = t.red, .bold = true}});
    s.withdraw->participantText =
        &panel_text(scene, card.object(), "Participant",
                    {.top = 60, .size = {560, 28}, .content = "", .look = {.size = 20, .bold = true}});
    s.withdraw->questionText =
        &panel_text(scene, card.object(), "Question", {.top = 96, .size = {560, 88}, .content = ""});
    s.withdraw->recordsText = &panel_text(
        scene, card.object(), "Records",
        {.top = 190, .size = {560, 70}, .content = "", .look = {.size = kMinText, .color = kCaption}});
    panel_button(scene, card.object(), "WithdrawCancel", {140, 24}, "Vazgeç", t.green)
        .on_click(*s.withdraw, "WithdrawCancel");
    panel_button(scene, card.object(), "WithdrawConfirm", {-140, 24}, "Evet, verileri sil", t.red)
        .on_click(*s.withdraw, "WithdrawConfirm");
}

void export_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    // Three rows of buttons under the text, at most 370 high for a phone held sideways.
    ui::Image& card = modal_card(scene, *s.canvas, "exportPanel", {600, 370});
    s.exporter->exportPanel = &card.object().transform().parent()->object();
    panel_text(scene, card.object(), "Heading",
               {.top = 18,
                .size = {560, 36},
                .content = "Veriler dışa aktarılsın mı?",
                .look = {.size = 24, .color = t.blue, .bold = true}});
    panel_text(
        scene, card.object(), "Where",
        {.top = 58, .size = {560, 104}, .content = std::string(reports::DataExport::panel_explanation())});
    panel_button(scene, card.object(), "ExportWithNames", {-140, 152}, "Adlarla", t.blue)
        .on_click(*s.exporter, "ExportWithNames");
    panel_button(scene, card.object(), "ExportPseudonymous", {140, 152}, "Adlar olmadan", t.purple)
        .on_click(*s.exporter, "ExportPseudonymous");
    panel_button(scene, card.object(), "BackUpStore", {-140, 88}, "Yedekle", t.green)
        .on_click(*s.backup, "BackUpStore");
    panel_button(scene, card.object(), "CloseExportPanel", {0, 24}, "Vazgeç", t.orange)
        .on_click(*s.exporter, "CloseExportPanel");
    reports::ServerPanel& server = build_server_panel(scene, *s.canvas);
    panel_button(scene, card.object(), "OpenServerPanel", {140, 88}, "Sunucuya gönder", t.purple)
        .on_click(*s.exporter, "CloseExportPanel")
        .on_click(server, "OpenServerPanel");
}

void details_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    // At most 370 high, so that it fits a phone held sideways (390 CSS px).
    ui::Image& card = modal_card(scene, *s.canvas, "detailsPanel", {640, 370});
    s.details->detailsPanel = &card.object().transform().parent()->object();
    s.details->nameText =
        &panel_text(scene, card.object(), "Name",
                    {.top = 20, .size = {600, 56}, .content = "", .look = {.size = 20, .bold = true}});
    ui::Text& info = panel_text(scene, card.object(), "Info", {.top = 84, .size = {600, 190}, .content = ""});
    info.vertical_align = ui::VAlign::Top;
    s.details->infoText = &info;
    panel_button(scene, card.object(), "CloseRecordDetails", {0, 24}, "Kapat", t.green)
        .on_click(*s.details, "CloseRecordDetails");
}

/// The mail panel: "being sent" at once, then the outcome and a close button.
void busy_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal_card(scene, *s.canvas, "mailBusyPanel", {600, 280});
    s.guard->busyPanel = &card.object().transform().parent()->object();
    ui::Text& text = ui::text(scene, card.object(), "Message", ui::stretch({24, 20, 24, 96}),
                              "Rapor gönderiliyor…\nLütfen bekleyin.", 20, t.text);
    text.wrap = true;
    text.bold = true;
    text.ellipsis = true;
    s.guard->messageText = &text;
    ui::Button& close = panel_button(scene, card.object(), "CloseMailPanel", {0, 24}, "Tamam", t.green);
    close.on_click(*s.guard, "CloseMailPanel");
    s.guard->closeButton = &close;
}

}  // namespace

void build_DataScene(Scene& scene) {
    if (!entry::enter_supervisor_scene("DataScene", kStartScene)) return;
    const ui::Theme& t = ui::theme();
    // The records stored, not the numbers up to "Session": a huge "Session" opens at once.
    const std::vector<std::int32_t> records =
        records::stored_records(engine::prefs(), engine::prefs().get_int(records::key::Session));
    Screen s;
    s.manager = &scene.create("Manager").add<reports::Manager>();
    auto& mailer = scene.create("Mailer").add<reports::TxtSendMail>();
    GameObject& link = scene.create("MailLink");
    s.link = &link.add<reports::MailSender>();
    link.add<reports::mailTo>();
    GameObject& controls = scene.create("DataScreenControls");
    s.guard = &controls.add<reports::MailingGuard>();
    s.guard->mailer = &mailer;
    s.erase = &controls.add<reports::EraseConfirmation>();
    s.erase->manager = s.manager;
    s.withdraw = &controls.add<reports::WithdrawConfirmation>();
    s.withdraw->manager = s.manager;
    s.exporter = &controls.add<reports::DataExport>();
    s.backup = &controls.add<reports::StoreBackupAction>();
    s.details = &controls.add<reports::RecordDetails>();
    // The long jobs run beside the game, one at a time; the presses that start them ask it.
    s.jobs = &controls.add<reports::JobRunner>();
    s.manager->jobs = s.withdraw->jobs = s.exporter->jobs = s.backup->jobs = s.guard->jobs = s.jobs;

    s.canvas = &ui::canvas(scene, "Canvas", kReference);
    s.canvas->get<ui::Canvas>()->max_scale = kMaxScale;
    s.canvas->get<ui::Canvas>()->min_scale = 1;
    s.canvas->get<ui::Canvas>()->click_sound = &s.canvas->add<engine::Sound>("sounds/click.ogg");
    ui::panel(scene, *s.canvas, "Background", ui::stretch(), t.background);
    record_list(scene, s, records);
    title_band(scene, s, static_cast<int>(records.size()));
    side_column(scene, s);
    erase_panel(scene, s);
    withdraw_panel(scene, s);
    export_panel(scene, s);
    details_panel(scene, s);
    busy_panel(scene, s);
    reflow_data_screen_when_short(scene, *s.canvas, {kMargin, kTitleHeight, kTouch, kSideWidth});
}

}  // namespace scenes
