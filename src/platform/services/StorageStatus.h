#pragma once

#include <string>

namespace engine {

/// What the supervisor should know about where the records are kept, in Turkish, for the
/// data screen's status line: in the browser, whether it may remove them, how much room
/// they take, and what an earlier visit could not save (web/page/storage.js). Empty where
/// there is nothing to say (the desktop's folder is the supervisor's own) or nothing is
/// known yet; it may change while the screen is open.
std::string storage_status();

}  // namespace engine
