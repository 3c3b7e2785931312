#pragma once

#include <QtGlobal>

#include <ctime>

namespace support {
// The processor time the calling thread has spent, in milliseconds. Unlike the wall clock it does
// not count the time other processes on a busy machine take the core away, so a bound on what
// code costs holds on a loaded machine too.
inline qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}
} // namespace support
