// Sharing a replay out of the game. The page installs a handler that makes a link of the replay and
// copies it; where none is installed (the desktop, headless runs) there is no way to share.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class ShareOutcome { None, Pending, Copied, Failed };

using ShareHandler = std::function<void(std::string_view replayText)>;
void SetShareHandler(ShareHandler handler);
bool CanShare();
// Hands the replay to the handler; the outcome is Pending until the handler reports back.
void Share(std::string_view replayText);
void ReportShare(bool copied);
ShareOutcome LastShareOutcome();

}  // namespace engine
