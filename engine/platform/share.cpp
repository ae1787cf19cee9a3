/*
 * Keeps one process-wide handler together with the outcome of the latest share; the handler
 * answers through ReportShare, either before Share returns or later.
 */
#include "engine/platform/share.h"

#include <utility>

namespace engine {
namespace {

struct ShareState {
    ShareHandler handler;
    ShareOutcome outcome = ShareOutcome::None;
};

ShareState& State() {
    static ShareState state;
    return state;
}

}  // namespace

void SetShareHandler(ShareHandler handler) {
    State().handler = std::move(handler);
    State().outcome = ShareOutcome::None;
}

bool CanShare() { return static_cast<bool>(State().handler); }

void Share(std::string_view replayText) {
    if (!State().handler) return;
    // Set before the handler runs, so that an answer given inside the call is not overwritten with
    // Pending.
    State().outcome = ShareOutcome::Pending;
    State().handler(replayText);
}

void ReportShare(bool copied) { State().outcome = copied ? ShareOutcome::Copied : ShareOutcome::Failed; }

ShareOutcome LastShareOutcome() { return State().outcome; }

}  // namespace engine
