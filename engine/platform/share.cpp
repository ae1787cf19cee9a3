#include "engine/platform/share.h"

#include <utility>

#include "engine/core/services.h"

namespace engine {
namespace {

struct ShareState final : Services::Part {
    ShareHandler handler;
    ShareOutcome outcome = ShareOutcome::None;
};

ShareState& State() { return Services::Current().Of<ShareState>(); }

}  // namespace

void SetShareHandler(Services& services, ShareHandler handler) {
    ShareState& state = services.Of<ShareState>();
    state.handler = std::move(handler);
    state.outcome = ShareOutcome::None;
}

void SetShareHandler(ShareHandler handler) { SetShareHandler(Services::Current(), std::move(handler)); }

bool CanShare() { return static_cast<bool>(State().handler); }

void Share(std::string_view replayText) {
    if (!State().handler) return;
    State().outcome = ShareOutcome::Pending;
    State().handler(replayText);
}

void ReportShare(bool copied) { State().outcome = copied ? ShareOutcome::Copied : ShareOutcome::Failed; }

ShareOutcome LastShareOutcome() { return State().outcome; }

}  // namespace engine
