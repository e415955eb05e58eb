#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/services/Clock.h"

namespace records {

/// The session counter: numbers the session records, opens a record for a new or the
/// same child, sends a registered child from "Entry" on to "Entry 1", and stamps the
/// newest record with the run's length and date when the application quits.
///
/// The first StoreData of a run survives scene loads (`obje`); a later one leaves its
/// scene at the end of the frame it was made in, but the components wired to it still
/// open records through it, from its own count.
class StoreData : public engine::Component {
public:
    /// The surviving counter of this run; null until the first StoreData is created.
    static StoreData* obje;

    std::int32_t SessionCount = 0;
    std::int32_t SessionCountFinal = 0;
    engine::DateTime date1;
    engine::DateTime date2;

    /// Opens a record for a newly registered child (before its registration is written).
    void SessionCountPlus();
    /// Opens a record for the same child as the previous record, copying its registration.
    void SamePlayerSessionCountPlus();

    const engine::Operations& operations() const override;

protected:
    void awake() override;
    void start() override;
    void on_application_quit() override;
    void on_destroy() override;

private:
    /// The new record's number; 0 when none was opened because the store is not saving.
    std::int32_t open_record();
};

}  // namespace records
