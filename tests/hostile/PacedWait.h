// A runner's wait for the program's workers, frame by frame as the client runs them.
#pragma once

#include <functional>

namespace hostile {

// Steps frames paced by the program's own FramePacer until the condition holds: the calling thread sleeps between
// frames as the main loop does, so its CPU time is what the frames cost, however long the worker takes.
bool pacedWaitFor(const std::function<bool()>& condition);

} // namespace hostile
