#pragma once

// co_await whileAlive(owner, task): awaits task, then resumes the awaiting coroutine only if owner
// still exists. When owner was destroyed meanwhile, the awaiting coroutine ends where it stands,
// as if it had run `co_return;` (or `co_return T{};`) there: whoever awaits it resumes with that
// value, and its frame is destroyed, running its locals' destructors and scope guards. Those must
// therefore not touch the owner (capture a QPointer, as everywhere else).
//
// It is meant for QCoro::Task coroutines of a QObject's own (controllers, screens) whose code
// after the await would use members of the owner, and it is the one way to end those when the
// owner goes. A QPointer to the owner remains where the meaning differs:
//   - callbacks kept by something else (a web view's handlers, a sheet's or a dialog's buttons, a
//     surface's controls) and scope guards, which run outside any await;
//   - coroutines whose work goes on without the owner: a payment's outcome is still reported and
//     a notice the student must see still shows, a Zoom link still opens in its application, and
//     an answer is still handed to whoever awaits it (the profile, address and place lists);
//   - awaits of a QFuture (the downloads folder's listings and deletions), which is not a Task.

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <concepts>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace async {

namespace detail {

// Ends a coroutine suspended at an await without running the rest of its body: it takes the
// value a bare co_return gives, resumes its awaiters, and is destroyed once its Task is gone,
// exactly as after a real co_return. It runs QCoro's own final-suspend step (QCoro 0.8, which
// CMakeLists.txt requires), so the rule that whichever of the Task and the finished frame goes last
// frees the frame still holds.
template <class T> void endWithoutResuming(std::coroutine_handle<QCoro::detail::TaskPromise<T>> coroutine)
{
    auto &promise = coroutine.promise();
    if constexpr (!std::is_void_v<T>)
        promise.return_value(T{});
    auto finish = promise.final_suspend();
    finish.await_suspend(coroutine);
}

template <class U> class Awaiter {
public:
    Awaiter(QPointer<const QObject> owner, QCoro::Task<U> task)
        : m_owner(std::move(owner))
        , m_task(std::move(task))
    {}

    bool await_ready() const noexcept { return false; }

    template <class T> void await_suspend(std::coroutine_handle<QCoro::detail::TaskPromise<T>> awaiting)
    {
        static_assert(std::is_void_v<T> || std::default_initializable<T>,
                      "a coroutine ended by whileAlive returns a default value to its awaiters");
        watch(this, awaiting);
    }

    U await_resume()
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
        if constexpr (!std::is_void_v<U>)
            return std::move(*m_value);
    }

private:
    // Lives apart from the awaiting coroutine, whose frame (and this awaiter in it) may be gone
    // once it has been resumed or ended.
    template <class T>
    static QCoro::Task<> watch(Awaiter *self, std::coroutine_handle<QCoro::detail::TaskPromise<T>> awaiting)
    {
        try {
            if constexpr (std::is_void_v<U>)
                co_await std::move(self->m_task);
            else
                self->m_value.emplace(co_await std::move(self->m_task));
        } catch (...) {
            self->m_failure = std::current_exception();
        }
        if (self->m_owner)
            awaiting.resume();
        else
            endWithoutResuming(awaiting);
    }

    QPointer<const QObject> m_owner;
    QCoro::Task<U> m_task;
    std::conditional_t<std::is_void_v<U>, bool, std::optional<U>> m_value{};
    std::exception_ptr m_failure;
};

// The awaiter is handed out by operator co_await, which QCoro's promise takes as is; an awaiter
// whose await_suspend accepts only QCoro's own coroutines would not pass its check.
template <class U> class WhileAlive {
public:
    WhileAlive(const QObject *owner, QCoro::Task<U> task)
        : m_owner(owner)
        , m_task(std::move(task))
    {}

    Awaiter<U> operator co_await() { return Awaiter<U>(std::move(m_owner), std::move(m_task)); }

private:
    QPointer<const QObject> m_owner;
    QCoro::Task<U> m_task;
};

} // namespace detail

template <class U> detail::WhileAlive<U> whileAlive(const QObject *owner, QCoro::Task<U> task)
{
    return detail::WhileAlive<U>(owner, std::move(task));
}

} // namespace async
