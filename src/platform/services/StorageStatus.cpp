/*
 * Reports nothing: the status text here is always empty.
 */
#include "platform/services/StorageStatus.h"

namespace engine {

std::string storage_status() { return {}; }

}  // namespace engine
