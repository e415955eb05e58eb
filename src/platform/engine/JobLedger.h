#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The jobs a person asked the running game for that go on in the background (a report
/// mail), so that a script can wait on their end and the run's exit code can say when one
/// was not done. A job is known by its name; tries of the same job share it.
class JobLedger {
public:
    /// A try of the job has begun.
    void started(std::string_view job);
    /// A try has ended (also one that failed before it began): a try not done leaves the
    /// job undone until a later try of it is done.
    void ended(std::string_view job, bool done);

    /// Tries of the job begun and not yet ended.
    int running(std::string_view job) const;
    /// Tries of the job that have ended in this run.
    int ended_tries(std::string_view job) const;
    /// The jobs whose last ended try was not done, by name.
    std::vector<std::string> undone() const;

private:
    struct Tally {
        int running = 0;
        int ended = 0;
        bool undone = false;
    };
    const Tally* find(std::string_view job) const;

    std::map<std::string, Tally, std::less<>> jobs_;
};

}  // namespace engine
