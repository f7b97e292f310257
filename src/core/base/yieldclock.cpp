/*
 * Paces work against the host's clock and turns counted work into gauge positions. A step puts
 * itself on the clock while it lives, and each yield first updates the gauge of the step
 * registered there.
 */
#include "core/base/yieldclock.h"

#include <algorithm>

#include "core/base/host.h"

// At least 1, since counted() divides by it.
YieldClock::YieldClock(Host& host, unsigned every) : host_(host), every_(std::max(every, 1u)), last_(host.now()) {}

void YieldClock::breathe() {
    if (host_.now() - last_ >= kInterval) yieldNow();
}

void YieldClock::yieldNow() {
    if (shown_) shown_->showGauge();
    host_.yield();
    // The time spent in the yield is the window's: the next stretch begins after it.
    last_ = host_.now();
}

bool YieldClock::stopRequested() const { return host_.stopRequested(); }

// The step shown before is kept in outer_ before this one takes its place, so steps must end in
// reverse order.
Step::Step(YieldClock& clock, const std::string& status, uint64_t work, long range)
    : clock_(clock), shown_(true), outer_(clock.shown_), work_(work), range_(std::max(range, 1L)) {
    clock_.shown_ = this;
    Host& host = clock_.host();
    host.status(status);
    host.progress(0, range_);
    clock_.yieldNow();
}

Step::~Step() {
    if (shown_ && clock_.shown_ == this) clock_.shown_ = outer_;
}

void Step::showGauge() {
    // Work not yet known shows nothing done.
    const uint64_t done = std::min(done_, work_);
    // Computed in double so the product cannot overflow: 50 of 200 over a range of 1000 gives 250.
    const long value = finished_ ? range_
                       : work_ == 0 ? 0
                                    : static_cast<long>(static_cast<double>(done) / static_cast<double>(work_) *
                                                        static_cast<double>(range_));
    if (value == gauge_) return;
    gauge_ = value;
    clock_.host().progress(value, range_);
}

void Step::finish() {
    finished_ = true;
    if (shown_) showGauge();
}
