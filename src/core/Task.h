#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Cooperative cancellation for the app's long tasks (a reply, a run, a delayed save, the
// dictation steps). A store keeps the TaskHandle of each task it starts; cancelling it wakes
// the task's current wait at once and aborts its HTTP request, and the task ends by throwing
// Cancelled from that point.

// The one cancellation error. It is never turned into an APIError or any other error.
class Cancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

namespace detail {
// The state shared by a handle and the token its task holds.
class TaskState : public QObject
{
    Q_OBJECT
public:
    bool cancelled = false;
    bool finished = false;
signals:
    void cancelRequested();
    void finishedChanged();
};
} // namespace detail

// What a running task holds: it asks whether it should stop and connects its waits and
// requests to the cancellation signal.
class CancelToken
{
public:
    // A token that is never cancelled, for callers that run a step outside any task.
    CancelToken();

    bool isCancelled() const { return m_state->cancelled; }
    void throwIfCancelled() const;

    // The object that emits cancelRequested(); receivers connect with it as the context.
    detail::TaskState *notifier() const { return m_state.get(); }

private:
    friend class TaskHandle;
    explicit CancelToken(std::shared_ptr<detail::TaskState> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::TaskState> m_state;
};

// Waits the given time on a monotonic timer; a cancelled token ends the wait at once with
// Cancelled.
QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancelToken token);

// The handle a store keeps for a task it started. Copies share the task; a default-made
// handle stands for no task.
class TaskHandle
{
public:
    TaskHandle() = default;

    // Starts body(token) at once on the calling (main) thread. The body runs until its first
    // suspension before launch returns. Cancelled escaping the body ends it quietly; the body
    // handles every other error itself.
    static TaskHandle launch(std::function<QCoro::Task<>(CancelToken)> body);

    void cancel();
    bool isRunning() const { return m_state && !m_state->finished; }
    bool isCancelled() const { return m_state && m_state->cancelled; }
    CancelToken token() const { return m_state ? CancelToken(m_state) : CancelToken(); }

    // Resumes once the task has ended (at once when there is none or it already has).
    QCoro::Task<> waitForFinished() const;

    friend bool operator==(const TaskHandle &, const TaskHandle &) = default;

private:
    std::shared_ptr<detail::TaskState> m_state;
};

// Runs the function on the thread pool and resumes the calling coroutine on its own thread
// with the result, or with what the function threw. (QCoro's own QFuture awaiter can resume
// a coroutine twice with Qt 6.4, so this one waits on the watcher's signal, which resumes
// exactly once.) Pass a named function object: GCC 12 destroys a lambda written inside a
// co_await expression twice.
template <typename Function, typename Result = std::invoke_result_t<Function>>
QCoro::Task<Result> runInBackground(Function function)
{
    struct Outcome
    {
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
        std::exception_ptr error;
    };
    QFutureWatcher<Outcome> watcher;
    watcher.setFuture(QtConcurrent::run([function = std::move(function)]() mutable {
        Outcome outcome;
        try {
            if constexpr (std::is_void_v<Result>) {
                function();
                outcome.value = true;
            } else {
                outcome.value.emplace(function());
            }
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }));
    if (!watcher.isFinished())
        co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    Outcome outcome = watcher.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.value);
}

namespace detail {
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error,
                     QEventLoop &loop, bool &done)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

QCoro::Task<> settle(QCoro::Task<> task, std::exception_ptr &error, QEventLoop &loop, bool &done);
} // namespace detail

// Runs the task to its end in a local event loop and gives its result, or rethrows what it
// threw (QCoro::waitFor would wait forever on a task that throws). For main() and tests.
template <typename T>
T runBlocking(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    detail::settle(std::move(task), result, error, loop, done);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

void runBlocking(QCoro::Task<> task);
