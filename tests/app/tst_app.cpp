#include "StandIn.h"
#include "TestEnvironment.h"
#include "app/TovanirChatApp.h"
#include "core/JsonWriter.h"
#include "storage/DataDirectory.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {
QSet<QString> blobNames()
{
    const QStringList names = QDir(blobDirectory()).entryList(QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

void saveConversation(const QList<Message> &messages)
{
    writeDocument(JsonWriter::encodeList(messages), u"conversation.json"_s);
}
} // namespace

class AppTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestEnvironment::current().clearAppData(); }

    void startUpRemovesOnlyUnreferencedBlobsOncePerLaunch()
    {
        const StoredFile photo = StoredFile::save("photo", u"image/jpeg"_s);
        Message reply = Message::pendingReply();
        reply.status = Message::Status::Done;
        reply.phase.reset();
        reply.images = {GeneratedImage{StoredFile::save("full", u"image/png"_s), StoredFile::save("small", u"image/jpeg"_s)}};
        saveConversation({Message::user(u"hi"_s, {photo}), reply});
        const StoredFile stray = StoredFile::save("stray", u"image/png"_s);

        TovanirChatApp app;
        app.startUp();
        QCOMPARE(app.chat()->messages().size(), 2);
        QCOMPARE(blobNames(), (QSet<QString>{photo.name, reply.images[0].full.name, reply.images[0].input.name}));

        // A blob written after the clean-up (say, a photo being attached) survives a second start-up.
        const StoredFile attached = StoredFile::save("new", u"image/jpeg"_s);
        app.startUp();
        QVERIFY(blobNames().contains(attached.name));
        QVERIFY(!blobNames().contains(stray.name));
    }

    void anUnreadableConversationKeepsItsBlobs()
    {
        const StoredFile photo = StoredFile::save("photo", u"image/jpeg"_s);
        QByteArray damaged = JsonWriter::encodeList(QList<Message>{Message::user(u"hi"_s, {photo})});
        damaged.insert(damaged.size() - 1, R"(,{"role":"robot"})");
        writeDocument(damaged, u"conversation.json"_s);

        TovanirChatApp app;
        app.startUp();
        QVERIFY(app.chat()->messages().isEmpty());
        QCOMPARE(blobNames(), QSet<QString>{photo.name});
        QVERIFY(readDocument(u"conversation.json"_s)); // left in place until the next save
    }

    void oneProcessOwnsTheDataFolder()
    {
        TovanirChatApp first;
        QVERIFY_THROWS_EXCEPTION(DataDirectoryInUse, TovanirChatApp());
    }

    void theFolderIsFreeOnceTheOwnerIsGone()
    {
        { TovanirChatApp first; }
        TovanirChatApp second;
        QVERIFY(second.chat());
    }
};

TOVANIR_TEST_MAIN(AppTest)
#include "tst_app.moc"
