/*
 * Turns the kind of a file problem into a Turkish phrase with no closing full stop, so that a
 * caller can set it inside its own sentence, as Manager::CreateText does.
 */
#include "reports/FileProblemText.h"

#include "platform/services/FolderAccess.h"

namespace reports {

std::string file_problem_text(const engine::FileProblem& problem) {
    switch (problem.kind) {
        case engine::FileProblem::Kind::link:
            return problem.name +
                   " yerinde bir sembolik bağlantı var; veri klasörünün dışına yazılmaz, bağlantıya ve "
                   "gösterdiği "
                   "yere dokunulmadı";
        case engine::FileProblem::Kind::not_regular:
            return problem.name +
                   " yerinde olması gereken dosya ya da klasör değil, başka bir şey var; ona dokunulmadı";
        // Both kinds leave the switch for the general line below, which names no file.
        case engine::FileProblem::Kind::failed:
        case engine::FileProblem::Kind::none:
            break;
    }
    return "sistem yazmaya izin vermedi (ayrıntı günlükte)";
}

}  // namespace reports
