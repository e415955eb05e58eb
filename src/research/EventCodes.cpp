/*
 * Turns the names the games use for emotions, cards, shapes and colours into the "what:which"
 * texts of the event log. The small tables translate the known names, and code() joins the two
 * halves and normalises the second. A name missing from its table still goes through code(), so it
 * gives a lowercase ASCII code of its own instead of an error.
 */
#include "research/EventCodes.h"

namespace research::event_code {

namespace {

constexpr EmotionName kEmotions[] = {
    {"happy", "mutlu"}, {"sad", "uzgun"}, {"angry", "kizgin"}, {"surprised", "saskin"}, {"afraid", "korkmus"},
};
constexpr std::string_view kShapes[] = {"square", "triangle", "circle"};
constexpr std::string_view kColours[] = {"red", "green", "blue"};

struct TagName {
    std::string_view tag;
    std::string_view code;
};
constexpr TagName kShapeTags[] = {{"Kare", "square"}, {"Ucgen", "triangle"}, {"Yuvarlak", "circle"}};
constexpr TagName kColourTags[] = {{"Red", "red"}, {"Green", "green"}, {"Blue", "blue"}};

// Works byte by byte: a UTF-8 letter of two bytes becomes two underscores, and a '/' or ':' inside
// a name cannot pass for a separator.
char code_char(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    return kept ? c : '_';
}

}  // namespace

std::span<const EmotionName> emotions() {
    return kEmotions;
}

std::span<const std::string_view> shapes() {
    return kShapes;
}

std::span<const std::string_view> colours() {
    return kColours;
}

std::string code(std::string_view what, std::string_view part) {
    std::string out(what);
    out += ':';
    for (char c : part) out += code_char(c);
    return out;
}

std::string card_question(std::string_view question, std::span<const std::string_view> pictures) {
    std::string out = code("card", question);
    char separator = ':';
    for (std::string_view picture : pictures) {
        out += separator;
        // code() with an empty first half gives ":cat"; substr(1) drops that colon, leaving "cat".
        out += code("", picture).substr(1);
        separator = '/';
    }
    return out;
}

std::string emotion(std::string_view word_or_picture) {
    // A picture is "<word>_<number>".
    const std::string_view word = word_or_picture.substr(0, word_or_picture.find('_'));
    // For "uzgun_2" the word is "uzgun", which matches "sad"; without an underscore find gives
    // npos and the whole text is the word.
    for (const EmotionName& name : kEmotions)
        if (name.turkish == word) return code("emotion", name.code);
    return code("emotion", word);
}

std::string card(std::string_view picture) {
    return code("card", picture);
}

namespace {

std::string_view shape_of(std::string_view tag) {
    for (const TagName& name : kShapeTags)
        if (name.tag == tag) return name.code;
    return tag;
}

std::string_view colour_of(std::string_view tag_or_ball) {
    // The balls are named by their colour tag with "Ball" after it ("RedBall").
    for (const TagName& name : kColourTags)
        if (tag_or_ball.substr(0, name.tag.size()) == name.tag) return name.code;
    return tag_or_ball;
}

}  // namespace

std::string shape(std::string_view tag) {
    return code("shape", shape_of(tag));
}

std::string hole(std::string_view tag) {
    return code("hole", shape_of(tag));
}

std::string colour(std::string_view tag_or_ball) {
    return code("colour", colour_of(tag_or_ball));
}

std::string target(std::string_view tag_or_ball) {
    return code("target", colour_of(tag_or_ball));
}

}  // namespace research::event_code
