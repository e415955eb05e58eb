/*
 * Keeps one tally per job name, made by the first started or ended call for it; the queries go
 * through find, which adds no entry, so an unknown name reads as zero.
 */
#include "platform/engine/JobLedger.h"

namespace engine {

void JobLedger::started(std::string_view job) {
    ++jobs_[std::string(job)].running;
}

void JobLedger::ended(std::string_view job, bool done) {
    Tally& tally = jobs_[std::string(job)];
    if (tally.running > 0) --tally.running;
    ++tally.ended;
    // The last ended try decides: false then true clears the job, while a new start alone leaves
    // it listed.
    tally.undone = !done;
}

const JobLedger::Tally* JobLedger::find(std::string_view job) const {
    const auto found = jobs_.find(job);
    return found == jobs_.end() ? nullptr : &found->second;
}

int JobLedger::running(std::string_view job) const {
    const Tally* tally = find(job);
    return tally ? tally->running : 0;
}

int JobLedger::ended_tries(std::string_view job) const {
    const Tally* tally = find(job);
    return tally ? tally->ended : 0;
}

std::vector<std::string> JobLedger::undone() const {
    std::vector<std::string> names;
    for (const auto& [name, tally] : jobs_)
        if (tally.undone) names.push_back(name);
    return names;
}

}  // namespace engine
