#pragma once

#include <string>

#include "app/autoplay/PlayContext.h"

namespace app::autoplay {

/// Who the autoplay registers and what it does after the games.
struct VisitPlan {
    std::string child_name = "Ayşe";
    std::string child_info = "Otomatik oyun, deneme kaydı";
    int sex_position = 1;  ///< "Kız"
    int age_position = 3;  ///< "5"
    bool second_visit = true;
    std::string supervisor_code;  ///< empty: the data screen is not opened
};

/// A whole visit as a child and a supervisor would make it, through the real input path:
/// consent, guide choice and registration on "Entry" (skipped for a registered child),
/// every game that has a player through the menus until "Entry 1", a second visit of the
/// same child, then the data screen behind the supervisor code. Returns 0 when all went.
int run_visit(PlayContext& context, const VisitPlan& plan);

}  // namespace app::autoplay
