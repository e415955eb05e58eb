#pragma once

#include <string>
#include <string_view>

namespace records {

/// A session key: the prefix immediately followed by the session number in decimal, with
/// no separator, no leading zeros and no sign ("PlayerName" and 3 give "PlayerName3").
/// Every writer and reader builds its keys through this one function.
std::string session_key(std::string_view prefix, int session);

/// From this session number on, "TouchNumber" + n is also "TouchNumber360" + an earlier
/// number (TouchNumber3601 is TouchNumber360 of record 1). The key form stays as it is,
/// since the reports read exactly these keys; opening such a record is logged.
constexpr int kFirstAmbiguousTouchSession = 3601;

namespace key {
// Fixed keys.
inline constexpr std::string_view Session = "Session";
inline constexpr std::string_view Guide = "Guide";
inline constexpr std::string_view Policy = "Policy";
inline constexpr std::string_view FirstScene = "FirstScene";
inline constexpr std::string_view CardPlay = "CardPlay";
inline constexpr std::string_view ShapesBitti = "ShapesBitti";
inline constexpr std::string_view CardBitti = "CardBitti";
inline constexpr std::string_view Bitti360 = "360Bitti";
inline constexpr std::string_view EmotionsBitti = "EmotionsBitti";
inline constexpr std::string_view PlayTimeShapes = "PlayTimeShapes";
inline constexpr std::string_view PlayTime = "PlayTime";
inline constexpr std::string_view PlayTime360 = "PlayTime360";
inline constexpr std::string_view PlayTimeEmotions = "PlayTimeEmotions";
inline constexpr std::string_view TouchCount = "TouchCount";
inline constexpr std::string_view TouchCount360 = "TouchCount360";
inline constexpr std::string_view TouchCountEmotions = "TouchCountEmotions";
inline constexpr std::string_view Email = "EMAIL";
inline constexpr std::string_view Password = "PASSWORD";

// Session key prefixes: registration and header.
inline constexpr std::string_view SessionNumber = "SessionNumber";
inline constexpr std::string_view GuideCount = "GuideCount";
inline constexpr std::string_view PlayerName = "PlayerName";
inline constexpr std::string_view PlayerInfo = "PlayerInfo";
inline constexpr std::string_view PlayerSex = "PlayerSex";
inline constexpr std::string_view PlayerAge = "PlayerAge";
// Quit stamp.
inline constexpr std::string_view ExitTime = "ExitTime";
inline constexpr std::string_view DayTime = "DayTime";
}  // namespace key

/// The finished marks written under a game's "...Finished" and "...NotFinished" keys.
inline constexpr std::string_view kCompletedMark = "Tamamlandi";
inline constexpr std::string_view kLeftMark = "TerkEtti";
/// The value of a finished flag; only its presence counts.
inline constexpr std::string_view kFinishedFlagValue = "done";

}  // namespace records
