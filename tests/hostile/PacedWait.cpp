/*
 * Checks the condition once per frame, after FramePacer waits one Director animation interval;
 * support::waitFor runs these checks and its result is returned.
 */
#include "hostile/PacedWait.h"

#include "base/Director.h"
#include "platform/FramePacer.h"
#include "support/Headless.h"

namespace hostile {

bool pacedWaitFor(const std::function<bool()>& condition) {
    engine::FramePacer pacer;
    const double interval = engine::Director::getInstance()->getAnimationInterval();
    return support::waitFor([&] {
        pacer.waitForNextFrame(interval);
        return condition();
    });
}

} // namespace hostile
