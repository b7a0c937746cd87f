#pragma once
// Real X events for window tests: runs xdotool while the caller keeps
// idling the editor, as a host keeps calling idle while the user clicks.
#include <functional>
#include <string>
#include <vector>

namespace testhost {

// Whether an executable of that name is in a folder of PATH.
bool onPath(const std::string& program);

// Empty when xdotool ran and succeeded; otherwise what went wrong.
std::string runXdotool(std::vector<std::string> args, const std::function<void()>& idle);

}  // namespace testhost
