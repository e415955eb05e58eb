#pragma once

#include <optional>
#include <string>

#include "platform/store/ResearchTables.h"

namespace engine {
class Log;
class PrefsStore;
}  // namespace engine

namespace research {

/// Erases one child, named by participant ID: every session key of the child's records
/// (the report then shows those records' fields empty), their events and their stamps,
/// in one transaction. Other children's records are untouched. Logs what was erased,
/// as counts. Nothing when the ID names no record or the transaction failed (logged).
std::optional<engine::ErasedCounts> withdraw_participant(engine::PrefsStore& store,
                                                         const std::string& participant, engine::Log& log);

}  // namespace research
