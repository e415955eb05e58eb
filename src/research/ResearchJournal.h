#pragma once

#include "records/RecordJournal.h"

namespace research {

/// The research layer's records::RecordJournal: plays and marks go into events(), records
/// opened are stamped (RecordStamps). research::install puts it in place.
records::RecordJournal& research_journal();

}  // namespace research
