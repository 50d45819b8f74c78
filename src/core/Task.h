#pragma once

#include <QObject>
#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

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
