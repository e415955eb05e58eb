#include <algorithm>
#include <string>
#include <vector>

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
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "reports/DataExport.h"
#include "reports/EraseConfirmation.h"
#include "reports/MailSender.h"
#include "reports/MailingGuard.h"
#include "reports/Manager.h"
#include "reports/RecordChart.h"
#include "reports/RecordDetails.h"
#include "reports/RecordList.h"
#include "reports/TxtSendMail.h"
#include "reports/WithdrawConfirmation.h"
#include "reports/mailTo.h"
#include "scenes/SceneCatalog.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;

// The supervisor's screen: calmer and denser than the children's screens, in the same palette.
constexpr float kRowHeight = 200;  // a row's slot, gap included
// Row objects the list recycles: the most rows a landscape window can show at once (a
// square window's list is about 1650 units tall) and one more.
constexpr int kPooledRows = 9;
constexpr float kRowGap = 12;
constexpr float kLabelSize = 29;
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
    reports::RecordDetails* details = nullptr;
    GameObject* canvas = nullptr;
    std::vector<reports::RecordChart*> charts;  ///< per recycled row
    std::vector<ui::Text*> numbers;             ///< per recycled row: the record number
};

/// A rectangle pinned to the parent's top left: x, y from that corner (y down), size.
ui::Rect at(float x, float y, float w, float h) {
    return ui::anchor_top_left({x, -y}, {w, h});
}

ui::Text& label(Scene& scene, GameObject& parent, std::string name, const ui::Rect& rect, std::string content,
                float size = kLabelSize, Color color = ui::theme().text, bool bold = false) {
    ui::Text& text = ui::text(scene, parent, std::move(name), rect, std::move(content), size, color);
    text.align = ui::HAlign::Left;
    text.bold = bold;
    return text;
}

// --- One record's row -----------------------------------------------------------------

/// Returns the record number's label, set as the row is bound to a record.
ui::Text& person_column(Scene& scene, GameObject& row, reports::Manager& m) {
    const ui::Theme& t = ui::theme();
    ui::Image& badge = ui::panel(scene, row, "Number", at(14, 12, 96, 62), t.purple, 31);
    ui::Text& number =
        ui::text(scene, badge.object(), "NumberText", ui::stretch({6, 0, 6, 0}), "", 34, t.on_colour);
    number.bold = true;
    ui::Text& name = label(scene, row, "Name", at(124, 14, 370, 56), "", 40, t.text, true);
    name.ellipsis = true;
    m.Name.push_back(&name);
    label(scene, row, "SexCaption", at(124, 74, 110, 40), "Cinsiyet:", 26, kCaption);
    m.sex.push_back(&label(scene, row, "Sex", at(246, 74, 110, 40), ""));
    label(scene, row, "AgeCaption", at(364, 74, 60, 40), "Yaş:", 26, kCaption);
    m.age.push_back(&label(scene, row, "Age", at(424, 74, 70, 40), ""));
    ui::Text& information = label(scene, row, "Info", at(124, 118, 370, 64), "", 25, kCaption);
    information.wrap = true;
    information.vertical_align = ui::VAlign::Top;
    information.ellipsis = true;
    m.info.push_back(&information);
    return number;
}

/// Under the number: the record's participant ID (short form) and its withdraw button,
/// which only opens the confirmation.
void participant_column(Scene& scene, GameObject& row, int k, reports::WithdrawConfirmation& w,
                        const reports::RecordList& list) {
    const ui::Theme& t = ui::theme();
    ui::Text& id = ui::text(scene, row, "Participant", at(8, 78, 108, 30), "", 21, kCaption);
    id.bold = true;
    w.participantLabels.push_back(&id);
    ui::Button& button = ui::button(scene, row, "WithdrawParticipant", at(10, 112, 104, 72), "Çıkar",
                                    ui::shaded(t.red, 0.95f));
    if (auto* caption = button.object().get_in_children<ui::Text>()) caption->font_size = 28;
    button.on_click([&w, &list, k] { w.WithdrawParticipant(list.record_of(k)); });
    w.withdrawButtons.push_back(&button);
}

struct GameLabels {
    ui::Text* time;
    ui::Text* right;
    ui::Text* wrong;
    ui::Text* done;
    ui::Text* not_done;
};

GameLabels game_column(Scene& scene, GameObject& row, float x, const char* title, Color color) {
    const ui::Theme& t = ui::theme();
    label(scene, row, std::string(title) + "Title", at(x, 12, 280, 38), title, 30, color, true);
    GameLabels labels{};
    labels.time = &label(scene, row, std::string(title) + "Time", at(x, 50, 280, 36), "");
    labels.right = &label(scene, row, std::string(title) + "True", at(x, 84, 280, 36), "");
    labels.wrong = &label(scene, row, std::string(title) + "Wrong", at(x, 118, 280, 36), "");
    // At most one mark is ever shown per game, so both labels share a place.
    labels.done = &label(scene, row, std::string(title) + "Done", at(x, 150, 280, 36), "", 28,
                         ui::shaded(t.green, 0.8f), true);
    labels.not_done = &label(scene, row, std::string(title) + "NotDone", at(x, 150, 280, 36), "", 28,
                             ui::shaded(t.orange, 0.9f), true);
    return labels;
}

reports::RecordChart& chart_column(Scene& scene, GameObject& row) {
    const ui::Theme& t = ui::theme();
    GameObject& column = ui::element(scene, row, "Chart", at(1100, 10, 350, 180));
    auto& chart = column.add<reports::RecordChart>();
    chart.full_width = 190;
    const char* words[reports::RecordChart::kGames] = {"Kartlar", "Şekiller", "Fırlatma", "Duygular"};
    for (int g = 0; g < reports::RecordChart::kGames; ++g) {
        const float top = 45.0f * static_cast<float>(g);
        label(scene, column, std::string("Game") + words[g], at(0, top + 4, 100, 36), words[g], 23, t.text);
        for (int side = 0; side < 2; ++side) {
            const Color color = side == 0 ? t.green : t.red;
            ui::Image& bar =
                ui::panel(scene, column, side == 0 ? "RightBar" : "WrongBar",
                          {{0, 1}, {0, 1}, {0, 0.5f}, {104, -(top + 11 + 22.0f * side)}, {0, 17}}, color, 4);
            ui::Text& count =
                ui::text(scene, bar.object(), "Count", {{1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {6, 0}, {50, 22}},
                         "0", 20, side == 0 ? ui::shaded(t.green, 0.7f) : ui::shaded(t.red, 0.8f));
            count.align = ui::HAlign::Left;
            count.bold = true;
            auto& slot = side == 0 ? chart.right[g] : chart.wrong[g];
            slot.bar = bar.object().get<ui::RectTransform>();
            slot.number = &count;
        }
    }
    return chart;
}

/// Recycled row k: a slot in the list (shown and placed by the list while a record is in
/// view there) holding the record's panel (shown by the Manager once filled).
GameObject& record_row(Scene& scene, GameObject& content, int k, Screen& s) {
    const ui::Theme& t = ui::theme();
    reports::Manager& m = *s.manager;
    GameObject& slot =
        ui::element(scene, content, "Row" + std::to_string(k + 1),
                    {{0, 1}, {1, 1}, {0.5f, 1}, {0, -kRowHeight * static_cast<float>(k)}, {0, kRowHeight}});
    ui::Image& card =
        ui::panel(scene, slot, "panel" + std::to_string(k + 1), ui::stretch({8, 0, 8, kRowGap}), t.panel, 24);
    card.drop_shadow = true;
    GameObject& row = card.object();
    s.numbers.push_back(&person_column(scene, row, m));
    // The name and note are cut to their place; a touch on them shows both in full.
    ui::Image& touch_area = ui::panel(scene, row, "RecordDetails", at(116, 8, 386, 184), {1, 1, 1, 0});
    ui::button_on(touch_area.object()).on_click([details = s.details, list = s.list, k] {
        details->ShowRecordDetails(list->record_of(k));
    });
    participant_column(scene, row, k, *s.withdraw, *s.list);
    const GameLabels cards = game_column(scene, row, 520, "Kartlar", t.blue);
    const GameLabels shapes = game_column(scene, row, 810, "Şekiller", ui::shaded(t.pink, 0.9f));
    s.charts.push_back(&chart_column(scene, row));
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
    m.panels.push_back(&row);
    row.set_active(false);
    return slot;
}

// --- The list -----------------------------------------------------------------------------

void list_header(Scene& scene, GameObject& card) {
    const ui::Theme& t = ui::theme();
    GameObject& header = ui::element(scene, card, "Header", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-16, 60}});
    label(scene, header, "NoHeading", at(28, 10, 90, 40), "No", 28, kCaption, true);
    label(scene, header, "ChildHeading", at(132, 10, 370, 40), "Çocuk", 28, kCaption, true);
    label(scene, header, "ResultsHeading", at(528, 10, 560, 40), "Kartlar ve Şekiller oyunları", 28, kCaption,
          true);
    ui::panel(scene, header, "RightKey", at(1108, 22, 22, 18), t.green, 4);
    label(scene, header, "RightKeyText", at(1136, 10, 100, 40), "Doğru", 26, kCaption, true);
    ui::panel(scene, header, "WrongKey", at(1240, 22, 22, 18), t.red, 4);
    label(scene, header, "WrongKeyText", at(1268, 10, 110, 40), "Yanlış", 26, kCaption, true);
}

void record_list(Scene& scene, Screen& s, int records) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = ui::panel(scene, *s.canvas, "RecordsCard",
                                {{0, 0}, {0, 1}, {0, 0.5f}, {24, -70}, {1476, -188}}, kListBack, t.radius);
    card.drop_shadow = true;
    list_header(scene, card.object());
    GameObject& viewport = ui::element(scene, card.object(), "RecordList", ui::stretch({8, 76, 8, 8}));
    s.list = &viewport.add<reports::RecordList>();
    s.list->row_height = kRowHeight;
    GameObject& content =
        ui::element(scene, viewport, "Rows",
                    {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kRowHeight * static_cast<float>(records)}});
    s.list->content = content.get<ui::RectTransform>();
    s.list->record_count = records;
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
    if (records == 0)
        ui::text(scene, viewport, "NoRecords", ui::anchor_center({0, 60}, {1000, 120}), "Henüz kayıt yok.",
                 54, kCaption);
}

// --- Title and buttons -------------------------------------------------------------------

void title_band(Scene& scene, Screen& s, int records) {
    const ui::Theme& t = ui::theme();
    ui::Image& band = ui::panel(scene, *s.canvas, "TitleBand",
                                {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-48, 116}}, t.purple, t.radius);
    band.drop_shadow = true;
    ui::button(scene, band.object(), "GoHome", ui::anchor_left({14, 0}, {290, 88}), "⌂ Ana Sayfa", t.orange)
        .on_click(*s.manager, "GoHome");
    ui::Text& title = ui::text(scene, band.object(), "Title", ui::anchor_center({0, 0}, {900, 90}),
                               "Veri Ekranı", 60, t.on_colour);
    title.bold = true;
    title.shadow = true;
    ui::Text& count = ui::text(scene, band.object(), "RecordCount", ui::anchor_right({-30, 0}, {420, 80}),
                               std::to_string(records) + " kayıt", 40, t.on_colour);
    count.align = ui::HAlign::Right;
    count.bold = true;
}

// The side column is laid out for the shortest list (16:9, 892 units) and grows with the
// window's height: on a 4:3 or 16:10 window every button is taller, so a finger still
// finds it on a small screen.
constexpr float kColumnUnits = 892;

/// A slot of the column from `top` to `top + height` units, at 16:9, stretching with it.
ui::Rect column_slot(float top, float height) {
    return {{0.5f, 1 - (top + height) / kColumnUnits},
            {0.5f, 1 - top / kColumnUnits},
            {0.5f, 0.5f},
            {},
            {372, 0}};
}

ui::Button& side_button(Scene& scene, GameObject& column, std::string name, float top, std::string text,
                        Color color, float height = 88) {
    ui::Button& button =
        ui::button(scene, column, std::move(name), column_slot(top, height), std::move(text), color);
    if (auto* caption = button.object().get_in_children<ui::Text>()) caption->font_size = 36;
    return button;
}

// Seven buttons and the status line.
void side_column(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    GameObject& column =
        ui::element(scene, *s.canvas, "Actions", {{1, 0}, {1, 1}, {1, 0.5f}, {-24, -70}, {380, -188}});
    s.list->up_button =
        &side_button(scene, column, "ScrollUp", 0, "▲ Yukarı", t.blue, 80).on_click(*s.list, "ScrollUp");
    ui::Text& position = ui::text(scene, column, "ListPosition", column_slot(82, 44), "", 28, t.text);
    position.bold = true;
    position.ellipsis = true;
    s.list->position_label = &position;
    s.list->down_button =
        &side_button(scene, column, "ScrollDown", 128, "▼ Aşağı", t.blue, 80).on_click(*s.list, "ScrollDown");

    ui::Button& mail = side_button(scene, column, "ClickedMain", 222, "Raporu Gönder", t.green);
    mail.on_click(*s.guard, "ClickedMain");
    s.guard->mailButton = &mail;
    side_button(scene, column, "SendEmail", 316, "E-postayla Paylaş", t.purple)
        .on_click(*s.link, "SendEmail");
    side_button(scene, column, "Anket", 410, "Anket Formu", t.orange).on_click(*s.manager, "Anket");
    side_button(scene, column, "OpenExportPanel", 504, "Dışa Aktar", t.blue)
        .on_click(*s.exporter, "OpenExportPanel");
    side_button(scene, column, "OpenErasePanel", 598, "Kayıtları Sil", t.red)
        .on_click(*s.erase, "OpenErasePanel");
    ui::Text& status = ui::text(scene, column, "EraseStatus", column_slot(694, 196), "", 24, t.text);
    status.wrap = true;
    status.vertical_align = ui::VAlign::Top;
    s.erase->statusText = &status;
    s.withdraw->statusText = &status;
    s.link->statusText = &status;
    s.manager->statusText = &status;
    s.exporter->statusText = &status;
}

// --- Modal panels ------------------------------------------------------------------------

ui::Image& modal_card(Scene& scene, GameObject& canvas, std::string name, Vec2 size) {
    const ui::Theme& t = ui::theme();
    ui::Image& shade = ui::panel(scene, canvas, std::move(name), ui::stretch(), t.shade);
    ui::Image& card =
        ui::panel(scene, shade.object(), "Card", ui::anchor_center({}, size), t.panel, t.radius);
    card.drop_shadow = true;
    shade.object().set_active(false);
    return card;
}

void erase_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal_card(scene, *s.canvas, "erasePanel", {1100, 560});
    s.erase->erasePanel =
        card.object().transform().parent() ? &card.object().transform().parent()->object() : nullptr;
    ui::Text& heading = ui::text(scene, card.object(), "Heading", ui::anchor_top({0, -40}, {1000, 90}),
                                 "Tüm kayıtlar silinsin mi?", 60, t.red);
    heading.bold = true;
    ui::Text& warning =
        ui::text(scene, card.object(), "Warning", ui::anchor_top({0, -150}, {960, 200}),
                 "Bu cihazdaki bütün çocukların oturum kayıtları ve oyun ayarları kalıcı olarak "
                 "silinir. Bu işlem geri alınamaz.",
                 40, t.text);
    warning.wrap = true;
    ui::button(scene, card.object(), "CloseErasePanel", ui::anchor_bottom({250, 50}, {420, 120}), "Vazgeç",
               t.green)
        .on_click(*s.erase, "CloseErasePanel");
    ui::button(scene, card.object(), "ResAllPrefs", ui::anchor_bottom({-250, 50}, {420, 120}),
               "Evet, hepsini sil", t.red)
        .on_click(*s.manager, "ResAllPrefs")
        .on_click(*s.erase, "Erased");
}

void withdraw_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal_card(scene, *s.canvas, "withdrawPanel", {1100, 620});
    s.withdraw->withdrawPanel = &card.object().transform().parent()->object();
    ui::Text& heading = ui::text(scene, card.object(), "Heading", ui::anchor_top({0, -36}, {1000, 80}),
                                 "Bu çocuğun verileri silinsin mi?", 56, t.red);
    heading.bold = true;
    ui::Text& participant =
        ui::text(scene, card.object(), "Participant", ui::anchor_top({0, -126}, {1000, 60}), "", 44, t.text);
    participant.bold = true;
    s.withdraw->participantText = &participant;
    ui::Text& question =
        ui::text(scene, card.object(), "Question", ui::anchor_top({0, -196}, {960, 120}), "", 40, t.text);
    question.wrap = true;
    s.withdraw->questionText = &question;
    s.withdraw->recordsText =
        &ui::text(scene, card.object(), "Records", ui::anchor_top({0, -326}, {960, 50}), "", 32, kCaption);
    ui::button(scene, card.object(), "WithdrawCancel", ui::anchor_bottom({250, 50}, {420, 120}), "Vazgeç",
               t.green)
        .on_click(*s.withdraw, "WithdrawCancel");
    ui::button(scene, card.object(), "WithdrawConfirm", ui::anchor_bottom({-250, 50}, {420, 120}),
               "Evet, verileri sil", t.red)
        .on_click(*s.withdraw, "WithdrawConfirm");
}

/// The mail panel: "being sent" at once, then the outcome and a close button.
void export_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal_card(scene, *s.canvas, "exportPanel", {1100, 560});
    s.exporter->exportPanel = &card.object().transform().parent()->object();
    ui::Text& heading = ui::text(scene, card.object(), "Heading", ui::anchor_top({0, -40}, {1000, 80}),
                                 "Veriler dışa aktarılsın mı?", 56, t.blue);
    heading.bold = true;
    ui::Text& where =
        ui::text(scene, card.object(), "Where", ui::anchor_top({0, -140}, {960, 150}),
                 "Oturum kayıtları ve olaylar CSV dosyası olarak veri klasöründeki \"exports\" "
                 "klasörüne yazılır. Adlar olmadan: çocukların adları ve notları dosyaya girmez.",
                 34, t.text);
    where.wrap = true;
    ui::button(scene, card.object(), "ExportWithNames", ui::anchor_bottom({-250, 170}, {420, 110}), "Adlarla",
               t.blue)
        .on_click(*s.exporter, "ExportWithNames");
    ui::button(scene, card.object(), "ExportPseudonymous", ui::anchor_bottom({250, 170}, {420, 110}),
               "Adlar olmadan", t.purple)
        .on_click(*s.exporter, "ExportPseudonymous");
    ui::button(scene, card.object(), "CloseExportPanel", ui::anchor_bottom({0, 40}, {420, 110}), "Vazgeç",
               t.green)
        .on_click(*s.exporter, "CloseExportPanel");
}

void details_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal_card(scene, *s.canvas, "detailsPanel", {1300, 700});
    s.details->detailsPanel = &card.object().transform().parent()->object();
    ui::Text& name =
        ui::text(scene, card.object(), "Name", ui::anchor_top({0, -40}, {1200, 140}), "", 48, t.text);
    name.bold = true;
    name.wrap = true;
    s.details->nameText = &name;
    ui::Text& info =
        ui::text(scene, card.object(), "Info", ui::anchor_top({0, -200}, {1200, 320}), "", 38, t.text);
    info.wrap = true;
    info.vertical_align = ui::VAlign::Top;
    s.details->infoText = &info;
    ui::button(scene, card.object(), "CloseRecordDetails", ui::anchor_bottom({0, 40}, {420, 110}), "Kapat",
               t.green)
        .on_click(*s.details, "CloseRecordDetails");
}

void busy_panel(Scene& scene, Screen& s) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal_card(scene, *s.canvas, "mailBusyPanel", {1100, 480});
    s.guard->busyPanel = &card.object().transform().parent()->object();
    ui::Text& text = ui::text(scene, card.object(), "Message", ui::stretch({40, 30, 40, 170}),
                              "Rapor gönderiliyor…\nLütfen bekleyin.", 46, t.text);
    text.wrap = true;
    text.bold = true;
    s.guard->messageText = &text;
    ui::Button& close = ui::button(scene, card.object(), "CloseMailPanel",
                                   ui::anchor_bottom({0, 40}, {420, 110}), "Tamam", t.green);
    close.on_click(*s.guard, "CloseMailPanel");
    s.guard->closeButton = &close;
}

}  // namespace

void build_DataScene(Scene& scene) {
    const ui::Theme& t = ui::theme();
    const int records = engine::prefs().get_int(records::key::Session);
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
    s.details = &controls.add<reports::RecordDetails>();

    s.canvas = &ui::canvas(scene);
    s.canvas->get<ui::Canvas>()->click_sound = &s.canvas->add<engine::Sound>("sounds/click.ogg");
    ui::panel(scene, *s.canvas, "Background", ui::stretch(), t.background);
    record_list(scene, s, records < 0 ? 0 : records);
    title_band(scene, s, records < 0 ? 0 : records);
    side_column(scene, s);
    erase_panel(scene, s);
    withdraw_panel(scene, s);
    export_panel(scene, s);
    details_panel(scene, s);
    busy_panel(scene, s);
}

}  // namespace scenes
