#include "StandIn.h"
#include "TestEnvironment.h"
#include "core/Task.h"
#include "openai/APIError.h"
#include "platform/KeyStore.h"
#include "settings/SettingsStore.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {
// The item as the Secret Service holds it, asked through its own command-line client rather
// than through the code under test. Nothing when there is no item.
std::optional<QString> keyringItem(const QString &account)
{
    // An item matches only if it carries both attributes: the service name under "server" and the
    // account under "user". An item stored with other attributes counts as missing here.
    QProcess lookup;
    lookup.start(u"secret-tool"_s, {u"lookup"_s, u"server"_s, KeyStore::keychainService, u"user"_s, account});
    // This is also false when the program could not be started, so a machine without secret-tool
    // aborts the run instead of reporting every item as missing.
    if (!lookup.waitForFinished(10000))
        qFatal("secret-tool did not finish");
    // A failed lookup becomes nullopt, which differs from an item with an empty value. The removal
    // tests depend on that difference.
    if (lookup.exitCode() != 0)
        return std::nullopt;
    // Nothing is trimmed: into a pipe, secret-tool prints the value without a newline of its own,
    // so callers can compare it exactly.
    return QString::fromUtf8(lookup.readAllStandardOutput());
}

// Tells whether a second item was left beside the first, which keyringItem() can't show because a
// lookup prints one value however many items match.
int keyringItemCount(const QString &account)
{
    // Without --all the search would stop at one match and the count could never go above 1.
    QProcess search;
    search.start(u"secret-tool"_s,
                 {u"search"_s, u"--all"_s, u"server"_s, KeyStore::keychainService, u"user"_s, account});
    if (!search.waitForFinished(10000))
        qFatal("secret-tool did not finish");
    // Each item is listed under a heading with its object path: "[/org/freedesktop/secrets/…]".
    const QByteArray listing = search.readAllStandardOutput() + search.readAllStandardError();
    // Both output streams were joined above, so it makes no difference which of them carries the
    // headings.
    int count = 0;
    // Two items give two lines that start with "[/" and so a count of 2; label and attribute lines
    // add 0. An empty listing splits into one empty line and gives 0.
    for (const QByteArray &line : listing.split('\n'))
        count += line.startsWith("[/") ? 1 : 0;
    return count;
}

// Waits until the tool has ended, so the keyring is empty when the test starts. The exit code is
// ignored because an account with no item is an ordinary case here.
void clearKeyring(const QString &account)
{
    QProcess::execute(u"secret-tool"_s, {u"clear"_s, u"server"_s, KeyStore::keychainService, u"user"_s, account});
}

// Runs a key check to its end and gives back the APIError it threw.
std::optional<APIError> apiErrorOf(QCoro::Task<> task)
{
    // Exceptions of other types are not caught and reach the test, where they count as a failure
    // rather than as "no APIError".
    try {
        runBlocking(std::move(task));
    } catch (const APIError &error) {
        return error;
    }
    // Reached when the task ended without throwing, which the callers read as "the key was
    // accepted and stored".
    return std::nullopt;
}

// One scripted HTTP answer for a route. It has no "count", so it is used up by a single request,
// and the body is the same for every status, so a difference in outcome comes from the status
// alone.
QJsonObject fault(const char *route, int status)
{
    return QJsonObject{{"route"_L1, QLatin1StringView(route)}, {"status"_L1, status}, {"body"_L1, uR"({"error":{"message":"Busy","code":"busy"}})"_s}};
}

// Qt re-sends a request whose kept-alive connection closed without an answer, so one dropped
// connection would go unnoticed; the fault stays for every attempt until the test resets it.
QJsonObject dropped(const char *route)
{
    return QJsonObject{{"route"_L1, QLatin1StringView(route)}, {"drop"_L1, true}, {"count"_L1, 10}};
}

QString authorization(const QJsonObject &request)
{
    const QJsonObject headers = request.value("headers"_L1).toObject();
    // Header names have no fixed case in HTTP, so each one is compared without regard to it;
    // value("authorization") would find a single spelling.
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key().compare("authorization"_L1, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    // A request without the header gives a null string, which can't equal "Bearer " plus a key, so
    // the comparison in the test fails.
    return QString();
}

const QStringList previousModels{u"gpt-previous"_s};
} // namespace

// The key checks against the stand-in service and the keys in a real Secret Service (started
// for the test run by scripts/test-session).
class SettingsStoreTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;

private slots:
    // Two keys per service are accepted, so a test can replace one good key with another:
    // sk-standin is the stored one and sk-standin-new the one saved over it. A key outside this
    // list, such as sk-wrong, is answered with 401.
    void initTestCase()
    {
        m_standIn = std::make_unique<StandIn>(QStringList{u"--openai-key"_s, u"sk-standin"_s,
                                                          u"--openai-key"_s, u"sk-standin-new"_s,
                                                          u"--groq-key"_s, u"gsk_standin"_s,
                                                          u"--groq-key"_s, u"gsk_standin-new"_s});
        m_standIn->exportBaseUrls();
    }

    // Qt Test calls this before every test function and again before each of its data rows.
    void init()
    {
        m_standIn->reset();
        clearKeyring(SettingsStore::openAIAccount);
        clearKeyring(SettingsStore::groqAccount);
        // Models are kept in this file. Left in place, a list saved by an earlier row could be
        // loaded again, and saveGroqKey() expects an empty one.
        QFile::remove(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(u"Tovanir/TovanirChat.conf"_s));
    }

    void keyStoreKeepsExactlyOneItemPerAccount_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain key") << u"sk-proj-abc123"_s;
        // Mixes two-byte UTF-8 letters with a character that takes a surrogate pair in QString, so
        // a conversion through Latin-1 or a length counted in characters would show.
        QTest::newRow("text beyond ASCII") << u"clé-ünïcødé-🔑"_s;
    }

    // Takes one account through missing, written, overwritten, removed and removed again, checking
    // each state both through KeyStore and from outside.
    void keyStoreKeepsExactlyOneItemPerAccount()
    {
        QFETCH(QString, value);
        const QString account = SettingsStore::openAIAccount;
        // An empty string means that the store answered and has no item. A store that can't be
        // reached gives nullopt instead.
        QCOMPARE(runBlocking(KeyStore::readKeychainString(account)), std::optional(QString()));

        QVERIFY(runBlocking(KeyStore::writeKeychainString(u"first"_s, account)));
        // The second write goes to an account that already has an item and must replace it. Adding
        // another would make the count below 2.
        QVERIFY(runBlocking(KeyStore::writeKeychainString(value, account)));
        // Asking secret-tool before KeyStore catches an encoding mistake that a matching write and
        // read would cancel out.
        QCOMPARE(keyringItem(account), std::optional(value));
        QCOMPARE(keyringItemCount(account), 1);
        QCOMPARE(runBlocking(KeyStore::readKeychainString(account)), std::optional(value));
        QCOMPARE(keyringItem(SettingsStore::groqAccount), std::nullopt);

        // Writing an empty string is how an item is removed. The lookup must then find nothing at
        // all, not an item with an empty value.
        QVERIFY(runBlocking(KeyStore::writeKeychainString(QString(), account)));
        QCOMPARE(keyringItem(account), std::nullopt);
        QCOMPARE(runBlocking(KeyStore::readKeychainString(account)), std::optional(QString()));
        // Removing what is not there is no failure.
        QVERIFY(runBlocking(KeyStore::writeKeychainString(QString(), account)));
    }

    void savedKeysComeBackAtTheNextLaunch()
    {
        {
            // The block destroys this store before the next one is made, so the keys can reach the
            // second only through the keyring.
            SettingsStore settings;
            runBlocking(settings.load());
            QVERIFY(settings.keysRemembered());
            runBlocking(settings.saveAPIKey(u"sk-standin"_s));
            runBlocking(settings.saveGroqKey(u"gsk_standin"_s));
        }
        QCOMPARE(keyringItem(SettingsStore::openAIAccount), std::optional(u"sk-standin"_s));
        QCOMPARE(keyringItem(SettingsStore::groqAccount), std::optional(u"gsk_standin"_s));

        SettingsStore next;
        QVERIFY(next.apiKey().isEmpty()); // nothing is read before load()
        // Attached before load(), so the signal raised by loading is counted.
        QSignalSpy apiKeyChanged(&next, &SettingsStore::apiKeyChanged);
        runBlocking(next.load());
        QCOMPARE(next.apiKey(), u"sk-standin"_s);
        QCOMPARE(next.groqKey(), u"gsk_standin"_s);
        // The load brings in two keys, yet the signal is raised once.
        QCOMPARE(apiKeyChanged.count(), 1);
        QVERIFY(next.keysRemembered());
        QVERIFY(next.keysNotRememberedText().isEmpty());
    }

    void removedKeysStayRemoved()
    {
        // Written straight to the key store, so no key check is involved and the test depends on
        // loading and removing alone.
        QVERIFY(runBlocking(KeyStore::writeKeychainString(u"sk-standin"_s, SettingsStore::openAIAccount)));
        QVERIFY(runBlocking(KeyStore::writeKeychainString(u"gsk_standin"_s, SettingsStore::groqAccount)));
        {
            SettingsStore settings;
            runBlocking(settings.load());
            settings.setModels(previousModels);
            settings.setTextModel(u"o3"_s);

            // The Groq key goes first while the OpenAI key is still there, which shows that a
            // removal touches its own account only.
            runBlocking(settings.removeGroqKey());
            QVERIFY(settings.groqKey().isEmpty());
            QCOMPARE(settings.apiKey(), u"sk-standin"_s);
            QCOMPARE(keyringItem(SettingsStore::groqAccount), std::nullopt);
            QCOMPARE(keyringItem(SettingsStore::openAIAccount), std::optional(u"sk-standin"_s));

            runBlocking(settings.removeAPIKey());
            QVERIFY(settings.apiKey().isEmpty());
            QCOMPARE(keyringItem(SettingsStore::openAIAccount), std::nullopt);
            // The model list and the chosen text model are preferences apart from the key and
            // survive its removal.
            QCOMPARE(settings.models(), previousModels);
            QCOMPARE(settings.textModel(), u"o3"_s);
        }
        SettingsStore next;
        runBlocking(next.load());
        QVERIFY(next.apiKey().isEmpty());
        QVERIFY(next.groqKey().isEmpty());
        // Still true with no key stored: it says whether the key store can hold keys, not whether
        // it holds one.
        QVERIFY(next.keysRemembered());
    }

    void keysForThisRunAreNeverStored()
    {
        {
            SettingsStore settings;
            runBlocking(settings.load());
            // These are plain calls, not tasks: the key can be read back as soon as they return.
            settings.useAPIKeyForThisRun(u"sk-standin"_s);
            settings.useGroqKeyForThisRun(u"gsk_standin"_s);
            QCOMPARE(settings.apiKey(), u"sk-standin"_s);
            QCOMPARE(settings.groqKey(), u"gsk_standin"_s);
            // The key store runs its jobs in order: once this read is answered, any write the
            // store might have started has reached the Secret Service.
            runBlocking(KeyStore::readKeychainString(SettingsStore::groqAccount));
        }
        QCOMPARE(keyringItem(SettingsStore::openAIAccount), std::nullopt);
        QCOMPARE(keyringItem(SettingsStore::groqAccount), std::nullopt);
        SettingsStore next;
        runBlocking(next.load());
        QVERIFY(next.apiKey().isEmpty());
    }

    // A key ends up in a request header; a line break in it would end that header and start
    // others. Every way a key comes in refuses it, before any request and without changing
    // the key in use.
    void keysWithControlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("CR LF and a header") << u"sk-standin-new\r\nX-Injected: yes"_s;
        QTest::newRow("line feed") << u"sk-standin-new\nX"_s;
        QTest::newRow("tab") << u"sk-standin\tnew"_s;
        // The hex escape ends at the bracket, since that is not a hex digit, so the key holds the
        // escape character followed by "[2J".
        QTest::newRow("escape") << u"sk-standin\x1b[2J"_s;
        QTest::newRow("delete") << u"sk-standin\x7f"_s;
        // U+0085 and the delete character above lie outside the range below 0x20, so a check of
        // that range alone would let both through.
        QTest::newRow("C1 next line") << u"sk-standin\u0085new"_s;
    }

    void keysWithControlCharactersAreRefused()
    {
        QFETCH(QString, key);
        QVERIFY(!SettingsStore::isUsableKey(key));
        // Good keys are stored and loaded first, so "unchanged" below means these two values and
        // not merely empty ones.
        QVERIFY(runBlocking(KeyStore::writeKeychainString(u"sk-standin"_s, SettingsStore::openAIAccount)));
        QVERIFY(runBlocking(KeyStore::writeKeychainString(u"gsk_standin"_s, SettingsStore::groqAccount)));
        SettingsStore settings;
        runBlocking(settings.load());

        // The save functions are coroutines, so their exception comes out of runBlocking(). The
        // two for-this-run functions further down throw directly from the call.
        QVERIFY_THROWS_EXCEPTION(InvalidKeyError, runBlocking(settings.saveAPIKey(key)));
        QVERIFY_THROWS_EXCEPTION(InvalidKeyError, runBlocking(settings.saveGroqKey(key)));
        QVERIFY_THROWS_EXCEPTION(InvalidKeyError, settings.useAPIKeyForThisRun(key));
        QVERIFY_THROWS_EXCEPTION(InvalidKeyError, settings.useGroqKeyForThisRun(key));
        QCOMPARE(settings.apiKey(), u"sk-standin"_s);
        QCOMPARE(settings.groqKey(), u"gsk_standin"_s);
        QCOMPARE(keyringItem(SettingsStore::openAIAccount), std::optional(u"sk-standin"_s));
        QCOMPARE(keyringItem(SettingsStore::groqAccount), std::optional(u"gsk_standin"_s));
        // An empty log shows that the key was refused before a request was built, and that load()
        // sends none either.
        QCOMPARE(m_standIn->log(), QJsonArray());

        // One put in the key store by other means is never used.
        QVERIFY(runBlocking(KeyStore::writeKeychainString(key, SettingsStore::openAIAccount)));
        QVERIFY(runBlocking(KeyStore::writeKeychainString(key, SettingsStore::groqAccount)));
        SettingsStore next;
        runBlocking(next.load());
        // load() leaves the key empty when the stored one is unusable, just as when there is none.
        QVERIFY(next.apiKey().isEmpty());
        QVERIFY(next.groqKey().isEmpty());
    }

    // The rows fall into two groups. A 401 or no answer at all throws and keeps the old key; 429,
    // 500 and 403 throw nothing and store the new key, but bring no model list. Only the accepted
    // row does both.
    void saveAPIKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("thrownStatus"); // -1: nothing thrown
        QTest::addColumn<bool>("modelsListed");
        QTest::addColumn<QString>("failureText");

        QTest::newRow("accepted") << u"sk-standin-new"_s << QJsonObject() << -1 << true << QString();
        QTest::newRow("refused (401)") << u"sk-wrong"_s << QJsonObject() << 401 << false
                                       << u"OpenAI rejected this API key."_s;
        // Status 0 stands for a check that got no HTTP answer, which is why "nothing thrown" needs
        // -1 as its own value.
        QTest::newRow("unreachable (0)") << u"sk-standin-new"_s << dropped("models") << 0 << false
                                         << u"Couldn't reach OpenAI. Check your connection and try again."_s;
        QTest::newRow("rate-limited (429)") << u"sk-standin-new"_s << fault("models", 429) << -1 << false << QString();
        QTest::newRow("server error (500)") << u"sk-standin-new"_s << fault("models", 500) << -1 << false << QString();
        QTest::newRow("forbidden (403)") << u"sk-standin-new"_s << fault("models", 403) << -1 << false << QString();
    }

    // Starting from a stored key and an old model list: only a refused or unanswered check
    // leaves both as they were; a listing replaces the models and ends further refreshes.
    void saveAPIKey()
    {
        QFETCH(QString, key);
        QFETCH(QJsonObject, fault);
        QFETCH(int, thrownStatus);
        QFETCH(bool, modelsListed);
        QFETCH(QString, failureText);

        QVERIFY(runBlocking(KeyStore::writeKeychainString(u"sk-standin"_s, SettingsStore::openAIAccount)));
        SettingsStore settings;
        runBlocking(settings.load());
        settings.setModels(previousModels);
        if (!fault.isEmpty())
            m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault}}});

        const std::optional<APIError> error = apiErrorOf(settings.saveAPIKey(key));
        // With 401 or 0 the key is not stored and sk-standin is expected below; with -1 the row's
        // own key is, even if the service answered 500.
        const bool stored = thrownStatus == -1;
        QCOMPARE(error.has_value(), !stored);
        if (error) {
            QCOMPARE(error->status, thrownStatus);
            QCOMPARE(error->service, APIError::Service::OpenAI);
            QCOMPARE(SettingsStore::keyCheckFailureText(*error), failureText);
        }
        const QString expectedKey = stored ? key : u"sk-standin"_s;
        QCOMPARE(settings.apiKey(), expectedKey);
        // Memory and keyring must agree in both groups: a key that is used but not stored, or the
        // other way round, fails here.
        QCOMPARE(keyringItem(SettingsStore::openAIAccount), std::optional(expectedKey));

        const QList<QJsonObject> checks = m_standIn->requests(u"GET"_s, u"/v1/models"_s);
        // The number of checks is left open because Qt may send a dropped request again. Each
        // attempt must carry the new key, not the one still stored.
        QVERIFY(!checks.isEmpty());
        for (const QJsonObject &check : checks)
            QCOMPARE(authorization(check), u"Bearer "_s + key);
        if (modelsListed) {
            QCOMPARE(settings.models().first(), u"gpt-5.2-pro"_s); // the newest of the stand-in's
            QVERIFY(settings.models().contains(u"whisper-1"_s));
        } else {
            QCOMPARE(settings.models(), previousModels);
        }

        // A listing during the check makes the screens' refresh unnecessary for this launch.
        m_standIn->reset();
        // The reset before this also discards unused drops, so the refresh gets a normal answer
        // and one request is exactly what a row without a listing should send.
        runBlocking(settings.refreshModelsIfNeeded());
        QCOMPARE(m_standIn->requests(u"GET"_s, u"/v1/models"_s).size(), modelsListed ? 0 : 1);
    }

    // There is no column for models here, since the Groq check is expected to leave the model list
    // alone in every row.
    void saveGroqKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("thrownStatus"); // -1: nothing thrown
        QTest::addColumn<QString>("failureText");

        QTest::newRow("accepted") << u"gsk_standin-new"_s << QJsonObject() << -1 << QString();
        QTest::newRow("refused (401)") << u"gsk_wrong"_s << QJsonObject() << 401
                                       << u"Groq rejected this API key."_s;
        QTest::newRow("unreachable (0)") << u"gsk_standin-new"_s << dropped("groq-models") << 0
                                         << u"Couldn't reach Groq. Check your connection and try again."_s;
        QTest::newRow("server error (500)") << u"gsk_standin-new"_s << fault("groq-models", 500) << -1 << QString();
        QTest::newRow("rate-limited (429)") << u"gsk_standin-new"_s << fault("groq-models", 429) << -1 << QString();
    }

    void saveGroqKey()
    {
        QFETCH(QString, key);
        QFETCH(QJsonObject, fault);
        QFETCH(int, thrownStatus);
        QFETCH(QString, failureText);

        QVERIFY(runBlocking(KeyStore::writeKeychainString(u"gsk_standin"_s, SettingsStore::groqAccount)));
        SettingsStore settings;
        runBlocking(settings.load());
        if (!fault.isEmpty())
            m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault}}});

        const std::optional<APIError> error = apiErrorOf(settings.saveGroqKey(key));
        // Same rule as for the OpenAI key: only a refusal or a missing answer keeps gsk_standin in
        // use.
        const bool stored = thrownStatus == -1;
        QCOMPARE(error.has_value(), !stored);
        if (error) {
            QCOMPARE(error->status, thrownStatus);
            QCOMPARE(error->service, APIError::Service::Groq);
            QCOMPARE(SettingsStore::keyCheckFailureText(*error), failureText);
        }
        const QString expectedKey = stored ? key : u"gsk_standin"_s;
        QCOMPARE(settings.groqKey(), expectedKey);
        QCOMPARE(keyringItem(SettingsStore::groqAccount), std::optional(expectedKey));

        const QList<QJsonObject> checks = m_standIn->requests(u"GET"_s, u"/openai/v1/models"_s);
        QVERIFY(!checks.isEmpty());
        for (const QJsonObject &check : checks) {
            QCOMPARE(check.value("path"_L1).toString(), u"/openai/v1/models"_s);
            QCOMPARE(authorization(check), u"Bearer "_s + key);
        }
        // The Groq check neither reaches OpenAI nor touches the OpenAI model list.
        QCOMPARE(m_standIn->requests(u"GET"_s, u"/v1/"_s).size(), 0);
        // No model was set and init() removed the saved ones, so a single entry would have come
        // from this check.
        QCOMPARE(settings.models(), QStringList());
    }

    void quickRefreshesSendOneRequest()
    {
        SettingsStore settings;
        // No load() is needed: the key given for this run is enough for a refresh.
        settings.useAPIKeyForThisRun(u"sk-standin"_s);
        QSignalSpy modelsChanged(&settings, &SettingsStore::modelsChanged);
        // Both start before the first one's request is answered.
        QCoro::Task<> first = settings.refreshModelsIfNeeded();
        // A QCoro task runs as soon as it is called, up to its first wait, so the first request is
        // already under way when this call decides whether to send one.
        QCoro::Task<> second = settings.refreshModelsIfNeeded();
        runBlocking(std::move(first));
        runBlocking(std::move(second));
        QCOMPARE(m_standIn->requests(u"GET"_s, u"/v1/models"_s).size(), 1);
        // The second caller causes no second change either.
        QCOMPARE(modelsChanged.count(), 1);
        QCOMPARE(settings.models().first(), u"gpt-5.2-pro"_s);
        QVERIFY(settings.textModels().contains(u"gpt-5.2"_s));
        // textModels() is a selection: a listed model that isn't meant for text chat is left out.
        QVERIFY(!settings.textModels().contains(u"gpt-realtime"_s));

        // Once a listing has arrived, later calls return without a request, so the total stays at
        // 1.
        runBlocking(settings.refreshModelsIfNeeded());
        QCOMPARE(m_standIn->requests(u"GET"_s, u"/v1/models"_s).size(), 1);
    }

    void failedRefreshCanRefreshAgain_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::newRow("server error") << fault("models", 500);
        QTest::newRow("connection dropped") << dropped("models");
        // A refused key is quiet in a refresh, while the same 401 makes saveAPIKey() throw.
        QTest::newRow("refused key") << fault("models", 401);
    }

    void failedRefreshCanRefreshAgain()
    {
        QFETCH(QJsonObject, fault);
        SettingsStore settings;
        settings.setModels(previousModels);
        settings.useAPIKeyForThisRun(u"sk-standin"_s);
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault}}});

        runBlocking(settings.refreshModelsIfNeeded()); // fails quietly
        QCOMPARE(settings.models(), previousModels);
        // Proves that the refresh tried and failed, rather than being skipped.
        QVERIFY(!m_standIn->requests(u"GET"_s, u"/v1/models"_s).isEmpty());

        // Clears the log and the remaining drops, so the count of 1 below belongs to the second
        // refresh.
        m_standIn->reset();
        runBlocking(settings.refreshModelsIfNeeded());
        QCOMPARE(m_standIn->requests(u"GET"_s, u"/v1/models"_s).size(), 1);
        QCOMPARE(settings.models().first(), u"gpt-5.2-pro"_s);
    }

    void aRefreshOvertakenByANewKeyLeavesTheNewKeysModels()
    {
        SettingsStore settings;
        settings.useAPIKeyForThisRun(u"sk-standin"_s);
        // The old key's listing comes late, and differs from what the new key lists.
        const QByteArray oldListing = R"({"object":"list","data":[{"id":"gpt-old-account","object":"model"}]})";
        // The second of delay leaves time for the new key to be checked and its listing stored
        // before the old one arrives.
        const QJsonObject lateOldListing{{"status"_L1, 200}, {"body"_L1, QString::fromUtf8(oldListing)}, {"delayMs"_L1, 1000}};
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{StandInFaults::fault("models", lateOldListing)}}});
        QCoro::Task<> refresh = settings.refreshModelsIfNeeded();
        // Waits until the old key's request has taken the fault. Otherwise the new key's check
        // could take it and get the old listing.
        QTRY_COMPARE(m_standIn->requests(u"GET"_s, u"/v1/models"_s).size(), 1);

        runBlocking(settings.saveAPIKey(u"sk-standin-new"_s));
        QCOMPARE(settings.models().first(), u"gpt-5.2-pro"_s);
        // Lets the late answer arrive before the last comparisons; without this they would pass
        // before it could do harm.
        runBlocking(std::move(refresh));
        QCOMPARE(settings.models().first(), u"gpt-5.2-pro"_s);
        QVERIFY(!settings.models().contains(u"gpt-old-account"_s));
    }

    void noRefreshWithoutAKey()
    {
        SettingsStore settings;
        runBlocking(settings.load());
        runBlocking(settings.refreshModelsIfNeeded());
        // The whole log is checked, not only the model route, so a request of another kind would
        // fail the test too.
        QCOMPARE(m_standIn->log().size(), 0);
    }
};

TOVANIR_TEST_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
