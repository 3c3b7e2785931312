#pragma once

#include "features/quiz/controllers/quiz_clock.h"

// A monotonic clock that moves only when the test sets now.
class FakeClock final : public MonotonicClock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1000;
};
