#pragma once

namespace server {

/// A fault the fault harness and the tests inject at the worst moment of a request: with
/// OYUNLAB_SERVER_FAULT=kill-after-commit:N the server kills itself (SIGKILL) after the
/// transaction of every Nth sync committed and before its reply is sent, so the device
/// never hears of rows the database holds. Unset (as in any real run): nothing.
void fault_point_after_commit();

}  // namespace server
