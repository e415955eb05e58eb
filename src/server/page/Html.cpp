/*
 * Builds the frame shared by the pages and escapes text for it. A page puts its body together as
 * HTML, passing stored text through escape, and document adds the head, the style, the navigation
 * for signed-in researchers and the heading. Title and token are escaped here, the body is not, so
 * each piece of text must be escaped exactly once on its way.
 */
#include "server/page/Html.h"

namespace server::page {

namespace {

// Small and fixed: the page needs no files of its own, and a tablet on a slow line gets it
// in one response.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:0 auto;max-width:72rem;padding:1rem;color:#222}"
    "table{border-collapse:collapse;margin:.5rem 0 1.5rem}th,td{border:1px solid #ccc;padding:.25rem .5rem;"
    "text-align:left}td.n{text-align:right}nav{display:flex;gap:1rem;align-items:center;"
    "border-bottom:1px solid #ccc;margin-bottom:1rem;padding-bottom:.5rem}nav "
    "form:first-of-type{margin-left:auto}"
    ".note{background:#fff3cd;padding:.5rem}.error{background:#f8d7da;padding:.5rem}"
    "svg{display:block;margin:.5rem 0 1.5rem}code.big{font-size:2rem;letter-spacing:.2rem}";

}  // namespace

// Covers text and attribute values in either kind of quotes. One pass over the input keeps the
// added ampersands from being escaped again: "a<b&c" becomes "a&lt;b&amp;c". Calling it twice on
// the same text would show the entities to the reader.
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The csrf token is used only when signed_in is true, where both forms in the navigation carry it
// as a hidden field.
std::string document(Language language, std::string_view title, std::string_view body, bool signed_in,
                     std::string_view csrf) {
    std::string html = "<!DOCTYPE html><html lang=\"";
    html += language == Language::english ? "en" : "tr";
    html += "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\"><title>";
    html += escape(title);
    html += "</title><style>";
    html += kStyle;
    html += "</style></head><body>";
    if (signed_in) {
        html += "<nav><a href=\"/page/study\">";
        html += say(language, "Çalışma", "Study");
        html += "</a><a href=\"/page/downloads\">";
        html += say(language, "İndirmeler", "Downloads");
        // The page's language, remembered for the account: the switch names the other one.
        html +=
            "</a><form id=\"language-switch\" method=\"post\" action=\"/page/language\"><input "
            "type=\"hidden\" name=\"csrf\" value=\"";
        html += escape(csrf);
        html += "\"><input type=\"hidden\" name=\"language\" value=\"";
        // Sends the language the page is not in: an English page posts "tr" and shows "Türkçe".
        html += language == Language::english ? "tr" : "en";
        html += "\"><button lang=\"";
        // The literal ends the lang attribute and the opening tag as well as giving the label, so
        // the text before and after it must keep to that split.
        html += language == Language::english ? "tr\">Türkçe" : "en\">English";
        // Sign-out stays the second form, because the style pushes the first form in the
        // navigation to the right edge and this one follows it.
        html +=
            "</button></form><form method=\"post\" action=\"/page/sign-out\"><input type=\"hidden\" "
            "name=\"csrf\" "
            "value=\"";
        html += escape(csrf);
        html += "\"><button>";
        html += say(language, "Çıkış", "Sign out");
        html += "</button></form></nav>";
    }
    html += "<h1>";
    html += escape(title);
    html += "</h1>";
    // Inserted as markup without escaping, so the caller answers for the text inside it.
    html += body;
    html += "</body></html>";
    return html;
}

}  // namespace server::page
