#pragma once

#include <string>
#include <string_view>

namespace records {

/// A session key: the prefix immediately followed by the session number in decimal, with
/// no separator, no leading zeros and no sign ("PlayerName" and 3 give "PlayerName3").
/// Every writer and reader builds its keys through this one function.
std::string session_key(std::string_view prefix, int session);

/// The record whose Throwing touch key ("TouchNumber360" + m) is the Cards touch key of
/// record n ("TouchNumber" + n), or 0 when no record's is: n's digits must be "360"
/// followed by a record number (no leading zero), as in 3601 (record 1) or 36012 (12);
/// 3600, 36001 and 3700 clash with no record. The key form stays as it is, since the
/// reports read exactly these keys; opening such a record is logged.
int throwing_record_sharing_cards_touch_key(int n);

/// The device's own keys; the session record's are the schema's (RecordSchema.h).
namespace key {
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
}  // namespace key

/// The finished marks written under a game's "...Finished" and "...NotFinished" keys.
inline constexpr std::string_view kCompletedMark = "Tamamlandi";
inline constexpr std::string_view kLeftMark = "TerkEtti";
/// The value of a finished flag; only its presence counts.
inline constexpr std::string_view kFinishedFlagValue = "done";

}  // namespace records
