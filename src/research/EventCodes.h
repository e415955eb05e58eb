#pragma once

#include <span>
#include <string>
#include <string_view>

/// The stable codes of the event log's `stimulus` and `answer` columns: short lowercase
/// ASCII, "what:which", the same whatever the screen's layout, language or object names,
/// so that an analysis can count them across devices and versions.
///
/// Stimuli (a shown event, and the right or wrong that answers it):
///   emotion:<emotion>                 the emotion asked for (Emotions)
///   card:<question>:<p1>/<p2>/<p3>/<p4>   the question's clip name and its four card
///                                     pictures, in the question table's order (Cards)
///   shape:<shape>                     the shape that appeared (Shapes)
///   colour:<colour>                   the colour of the ball to throw (Throwing)
/// Answers (a right or wrong: what was picked):
///   emotion:<emotion>   the emotion of the face touched
///   card:<picture>      the picture of the card touched
///   hole:<shape>        the hole the shape was steered into
///   target:<colour>     the target the ball struck
namespace research::event_code {

/// The emotions by their codes, and the Turkish word (ASCII, as the emotion tables and
/// face pictures name them) each stands for.
struct EmotionName {
    std::string_view code;
    std::string_view turkish;
};
std::span<const EmotionName> emotions();
/// The shapes and the colours by their codes.
std::span<const std::string_view> shapes();
std::span<const std::string_view> colours();

/// "what:part", the part lowercased and anything but a-z, 0-9 and _ turned into _.
std::string code(std::string_view what, std::string_view part);
/// "card:<question>:<picture>/<picture>/…": a question of the Cards game and its answer set.
std::string card_question(std::string_view question, std::span<const std::string_view> pictures);

/// "mutlu" → "emotion:happy"; a face picture's name ("uzgun_2") gives its emotion too.
/// An emotion the table does not know keeps its own word ("emotion:<word>").
std::string emotion(std::string_view turkish_word_or_picture);
/// A card picture touched: "cat" → "card:cat".
std::string card(std::string_view picture);
/// The Shapes game's tags: "Kare" → "shape:square" / "hole:square" ("Ucgen": triangle,
/// "Yuvarlak": circle). Another tag keeps its own name.
std::string shape(std::string_view tag);
std::string hole(std::string_view tag);
/// The Throwing game's colour tags and ball names: "Red", "RedBall" → "colour:red" /
/// "target:red". Another name keeps itself.
std::string colour(std::string_view tag_or_ball);
std::string target(std::string_view tag_or_ball);

/// The regular expressions every stimulus and every answer matches (the data package's
/// pattern constraints).
inline constexpr std::string_view kStimulusPattern =
    "(emotion:[a-z0-9_]+|card:[a-z0-9_]+:[a-z0-9_]+(/[a-z0-9_]+)*|shape:[a-z0-9_]+|colour:[a-z0-9_]+)";
inline constexpr std::string_view kAnswerPattern =
    "(emotion:[a-z0-9_]+|card:[a-z0-9_]+|hole:[a-z0-9_]+|target:[a-z0-9_]+)";

}  // namespace research::event_code
