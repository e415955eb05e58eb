#pragma once

#include <string>

namespace engine {
struct FileProblem;
}

namespace reports {

/// Why a file of the data folder could not be written, in Turkish for the supervisor's
/// screen: "yerinde bir sembolik bağlantı var; …". The log has the English line.
std::string file_problem_text(const engine::FileProblem& problem);

}  // namespace reports
