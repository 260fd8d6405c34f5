/*
 * Holds the process-wide relay pointer in an atomic, without owning the relay.
 */
#include "net/sessionrelay.h"

#include <atomic>

namespace {
std::atomic<SessionRelay*> g_sessionRelay{nullptr};
} // namespace

void setSessionRelay(SessionRelay* relay) { g_sessionRelay.store(relay); }
SessionRelay* sessionRelay() { return g_sessionRelay.load(); }
