#pragma once
// Real X events for window tests: runs xdotool while the caller keeps
// idling the editor, as a host keeps calling idle while the user clicks.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testhost {

// Whether an executable of that name is in a folder of PATH.
bool onPath(const std::string& program);

// Empty when xdotool ran and succeeded; otherwise what went wrong. When it
// returns, the server has taken the events xdotool made: a round trip on any
// connection (XSync) then flushes them to the window's, and the next idle
// handles them all.
std::string runXdotool(std::vector<std::string> args, const std::function<void()>& idle);

// Calls `idle` until `done` holds, for at most `timeout` (generous: a busy
// machine may deliver late); whether it came to hold.
bool idleUntil(const std::function<bool()>& done, const std::function<void()>& idle,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace testhost
