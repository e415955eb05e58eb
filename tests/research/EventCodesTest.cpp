#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "research/EventCodes.h"

namespace {

namespace code = research::event_code;

// The codes are what analyses count on: a Turkish word, a picture's number or a tag must
// always give the same lowercase ASCII code, and every code must pass the data package's
// pattern.
TEST(EventCodeNames, WordsPicturesAndTagsGiveTheirStableCodes) {
    const struct {
        std::string made, expected;
    } cases[] = {
        {code::emotion("mutlu"), "emotion:happy"},
        {code::emotion("uzgun_3"), "emotion:sad"},
        {code::emotion("kizgin"), "emotion:angry"},
        {code::emotion("saskin_6"), "emotion:surprised"},
        {code::emotion("korkmus_1"), "emotion:afraid"},
        {code::emotion("Şaşırmış"), "emotion:__a____rm____"},  // unknown: its own word, in code letters
        {code::shape("Ucgen"), "shape:triangle"},
        {code::hole("Yuvarlak"), "hole:circle"},
        {code::hole("Kare"), "hole:square"},
        {code::shape("Yildiz"), "shape:yildiz"},  // a tag not in the table keeps its name
        {code::colour("GreenBall"), "colour:green"},
        {code::target("Red"), "target:red"},
        {code::target("Blue"), "target:blue"},
        {code::card("Ball Red"), "card:ball_red"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.made, c.expected);
    const std::vector<std::string_view> pictures = {"cat", "fish", "Bird", "rabbit"};
    EXPECT_EQ(code::card_question("s1_04", pictures), "card:s1_04:cat/fish/bird/rabbit");

    const std::regex stimulus{std::string(code::kStimulusPattern)}, answer{std::string(code::kAnswerPattern)};
    for (const char* good :
         {"emotion:happy", "card:s1_04:cat/fish/bird/rabbit", "shape:square", "colour:red"})
        EXPECT_TRUE(std::regex_match(good, stimulus)) << good;
    for (const char* good : {"emotion:sad", "card:fish", "hole:triangle", "target:blue"})
        EXPECT_TRUE(std::regex_match(good, answer)) << good;
    for (const char* bad : {"panel9", "Stack s1_06", "emotion:Mutlu", "hole:square"})
        EXPECT_FALSE(std::regex_match(bad, stimulus)) << bad;
    EXPECT_FALSE(std::regex_match("card:s1_04:cat/fish", answer));
}

}  // namespace
