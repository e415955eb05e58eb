#pragma once

#include <string>

namespace app {

struct Runtime;

/// Exit codes of `oyunlab enrol` and `oyunlab sync` beside kExitOk and kExitFailed (the
/// store could not be read or written), one for each reason a sync stops.
inline constexpr int kExitNotEnrolled = 4;
inline constexpr int kExitNoNetwork = 5;       ///< no reply, or a certificate not trusted
inline constexpr int kExitRevoked = 6;         ///< 401: the device was disconnected from the study
inline constexpr int kExitServerError = 7;     ///< 503, another server fault, or not everything acknowledged
inline constexpr int kExitRefusedAddress = 8;  ///< plain http to another machine
inline constexpr int kExitRejected = 9;        ///< 400, or the enrolment code refused
inline constexpr int kExitEnrolmentWait = 11;  ///< 429: too many wrong enrolment codes; wait and try again
inline constexpr int kExitQuarantined = 10;  ///< the server keeps rows of this store apart (content differed)

/// `oyunlab enrol --server URL --code CODE`: asks the server for this store's identity.
int enrol_device(Runtime& runtime, const std::string& server, const std::string& code);

/// `oyunlab sync`: one whole sync, withdrawals of the study team run on this device.
/// 0 only when everything is acknowledged.
int sync_device(Runtime& runtime);

}  // namespace app
