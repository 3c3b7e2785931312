#pragma once

#include <QCoroTask>

#include <optional>

namespace support::detail {
template <class T> QCoro::Task<std::optional<T>> optionalOf(QCoro::Task<T> task)
{
    co_return co_await std::move(task);
}
} // namespace support::detail

// Runs task to its end on a nested event loop and gives its result. Unlike QCoro::waitFor, the
// result need not be default-constructible (Result<T> is not).
template <class T> T awaitTask(QCoro::Task<T> task)
{
    return *QCoro::waitFor(support::detail::optionalOf(std::move(task)));
}

inline void awaitTask(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}
