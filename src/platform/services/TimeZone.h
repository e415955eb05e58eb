#pragma once

#include <string>

namespace engine {

/// The device's time zone as an IANA name ("Europe/Istanbul"), for the exports: the TZ
/// variable when it names one, else the zone /etc/localtime links to; in the browser, the
/// zone the browser reports. Empty when none can be told.
std::string device_time_zone();

}  // namespace engine
