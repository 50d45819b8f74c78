/*
 * Runs coroutines as cancellable tasks and lets plain code wait for one. A handle, its tokens and
 * the running coroutine share one TaskState: cancel() sets its flag and signals, sleepFor() wakes
 * and throws Cancelled, and runTask() absorbs that and marks the state finished for
 * waitForFinished(). runBlocking() instead drives a task to its end in a local event loop.
 */
#include "core/Task.h"

#include <QCoroSignal>
#include <QTimer>

CancelToken::CancelToken() : m_state(std::make_shared<detail::TaskState>()) {}

void CancelToken::throwIfCancelled() const
{
    if (isCancelled())
        throw Cancelled();
}

QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancelToken token)
{
    // A token cancelled earlier will not signal again, so without this test the full duration
    // would pass before the throw.
    token.throwIfCancelled();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // Cancelling restarts the timer with no delay, so the one await below wakes either way.
    QObject::connect(token.notifier(), &detail::TaskState::cancelRequested, &timer,
                     [&timer] { timer.start(0); });
    timer.start(duration);
    co_await qCoro(&timer, &QTimer::timeout);
    token.throwIfCancelled();
}

namespace {
QCoro::Task<> runTask(std::function<QCoro::Task<>(CancelToken)> body,
                      std::shared_ptr<detail::TaskState> state, CancelToken token)
{
    // Marks the task finished however the body ends, so waiters never hang.
    struct Finish
    {
        detail::TaskState *state;
        ~Finish()
        {
            state->finished = true;
            emit state->finishedChanged();
        }
    } finish{state.get()};
    try {
        co_await body(token);
    } catch (const Cancelled &) {
    }
}
} // namespace

TaskHandle TaskHandle::launch(std::function<QCoro::Task<>(CancelToken)> body)
{
    TaskHandle handle;
    handle.m_state = std::make_shared<detail::TaskState>();
    // The coroutine keeps running after its Task object goes away; the frame holds the state.
    runTask(std::move(body), handle.m_state, handle.token());
    return handle;
}

void TaskHandle::cancel()
{
    if (!m_state || m_state->cancelled)
        return;
    // Set before the signal, so whatever it wakes already sees isCancelled() as true.
    m_state->cancelled = true;
    emit m_state->cancelRequested();
}

QCoro::Task<> TaskHandle::waitForFinished() const
{
    if (!isRunning())
        co_return;
    // A copy, so the signal's sender outlives the wait even if this handle is reassigned or
    // destroyed.
    const auto state = m_state;
    co_await qCoro(state.get(), &detail::TaskState::finishedChanged);
}

namespace detail {
QCoro::Task<> settle(QCoro::Task<> task, std::exception_ptr &error, QEventLoop &loop, bool &done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

void runBlocking(QCoro::Task<> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    detail::settle(std::move(task), error, loop, done);
    // A task that never suspended has already called quit(), which does nothing before exec();
    // entering the loop then would wait forever.
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}
