#include "StandIn.h"
#include "TestEnvironment.h"
#include "core/Task.h"
#include "openai/APIError.h"
#include "openai/OpenAIClient.h"

#include <QCoroTask>
#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TaskTest : public QObject
{
    Q_OBJECT
private slots:
    void runsToItsEnd()
    {
        int steps = 0;
        TaskHandle task = TaskHandle::launch([&steps](CancelToken token) -> QCoro::Task<> {
            ++steps;
            co_await sleepFor(1ms, token);
            ++steps;
        });
        QCOMPARE(steps, 1); // the body runs up to its first wait before launch returns
        QVERIFY(task.isRunning());
        runBlocking(task.waitForFinished());
        QCOMPARE(steps, 2);
        QVERIFY(!task.isRunning());
        QVERIFY(!task.isCancelled());
    }

    void cancellingWakesALongWaitAtOnce()
    {
        bool sawCancelled = false;
        TaskHandle task = TaskHandle::launch([&sawCancelled](CancelToken token) -> QCoro::Task<> {
            try {
                // Far longer than the test's time limit: only the cancellation can end it.
                co_await sleepFor(24h, token);
            } catch (const Cancelled &) {
                sawCancelled = true;
                // Rethrown so that the cancellation leaves the body as it would without this
                // handler; the flag just records that it came through here.
                throw;
            }
        });
        // launch has already run the body into its 24 h sleep, so this cancels a wait in progress.
        task.cancel();
        runBlocking(task.waitForFinished());
        QVERIFY(sawCancelled);
        QVERIFY(task.isCancelled());
        QVERIFY(!task.isRunning());
    }

    void aWaitStartedAfterCancellingThrowsAtOnce()
    {
        TaskHandle task = TaskHandle::launch([](CancelToken token) -> QCoro::Task<> {
            co_await sleepFor(1ms, token);
            co_await sleepFor(24h, token);
        });
        task.cancel();
        runBlocking(task.waitForFinished());
        QVERIFY(!task.isRunning());
    }

    void cancellingAbortsARunningRequest()
    {
        StandIn standIn;
        standIn.exportBaseUrls();
        // Ten minutes of delay hold the answer back, so the request is still open when the cancel
        // comes.
        standIn.script(QJsonObject{{"faults"_L1, QJsonArray{QJsonObject{{"route"_L1, "models"_L1}, {"delayMs"_L1, 600000}}}}});
        enum class Outcome {
            None,
            Cancelled,
            Failed,
            Models
        } outcome = Outcome::None;
        TaskHandle task = TaskHandle::launch([&outcome](CancelToken token) -> QCoro::Task<> {
            try {
                co_await OpenAIClient(u"sk-standin"_s).listModels(token);
                outcome = Outcome::Models;
            } catch (const Cancelled &) {
                outcome = Outcome::Cancelled;
            } catch (const APIError &) {
                outcome = Outcome::Failed;
            }
        });
        // Waits until the server has logged the request. Cancelling sooner could end the call
        // before it was sent, and the abort of a running request would go untested.
        QTRY_COMPARE(standIn.requests(u"GET"_s, u"/v1/models"_s).size(), 1);
        QVERIFY(task.isRunning());
        task.cancel();
        runBlocking(task.waitForFinished());
        QCOMPARE(outcome, Outcome::Cancelled);
    }

    void aCancelledTokenSendsNothing()
    {
        StandIn standIn;
        standIn.exportBaseUrls();
        TaskHandle task = TaskHandle::launch([](CancelToken token) -> QCoro::Task<> {
            co_await sleepFor(1ms, token);
            co_await OpenAIClient(u"sk-standin"_s).listModels(token);
        });
        task.cancel();
        runBlocking(task.waitForFinished());
        QVERIFY(standIn.log().isEmpty());
    }
};

TOVANIR_TEST_MAIN(TaskTest)
#include "tst_task.moc"
