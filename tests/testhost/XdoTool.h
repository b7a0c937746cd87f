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

// Calls `idle` every 5 ms for `duration`, as a host's idle loop runs while
// nothing is awaited.
void idleFor(std::chrono::milliseconds duration, const std::function<void()>& idle);

// Calls `idle` until `done` holds, for at most `timeout` (generous: a busy
// machine may deliver late); whether it came to hold.
bool idleUntil(const std::function<bool()>& done, const std::function<void()>& idle,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The xdotool calls, one per entry, of a drag on the filter's "Cutoff" knob
// (page 77,49 to 117,89, circular mode) in `window`, whose controls page
// starts at (pageX, pageY): press above the knob's centre, go round to its
// right, release. The knob ends above its start.
std::vector<std::vector<std::string>> cutoffKnobDragRight(unsigned long window, int pageX, int pageY);

}  // namespace testhost
