#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/store/ResearchTables.h"

namespace engine {
class Log;
class PrefsStore;
}  // namespace engine

namespace research {

/// What a withdrawal erased, and the texts that identified the child (its names,
/// information texts and participant ID), for scrubbing the data folder's other files
/// (ChildTraces).
struct Withdrawn : engine::ErasedCounts {
    std::string participant;          ///< the stored ID
    std::vector<std::string> traces;  ///< never logged
    bool was_current_child = false;   ///< the newest record was the child's
};

/// Whether a record of the store carries the participant ID (matched as withdrawal matches).
bool holds_participant(const engine::PrefsStore& store, const std::string& participant);

/// Erases one child, named by participant ID (matched as canonical_participant_id
/// compares, so a hand-copied ID works): every session key of the child's records (the
/// report then shows those records' fields empty), their events and their stamps, in one
/// transaction, leaving no image of them in the store file. Other children's records are
/// untouched. With `job_files`, the same transaction records the erasure job that cleans
/// those files of the data folder (reports/ErasureJobs); a damaged copy has none. When the
/// newest record was the child's, the device starts at the registration of a new child
/// ("FirstScene" and "Guide" 0), since the menu would otherwise go on with the withdrawn
/// child. Logs what was erased, as counts. Nothing when the ID names no record or the
/// transaction failed (logged).
std::optional<Withdrawn> withdraw_participant(engine::PrefsStore& store, const std::string& participant,
                                              engine::Log& log,
                                              const std::vector<std::string>* job_files = nullptr);

}  // namespace research
