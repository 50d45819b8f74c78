/*
 * Checks how a list of messages becomes a chat request: the system prompt, the models and tool,
 * and above all the input items. Each input row passes a history through describe, which assembles
 * and encodes the request, parses the JSON again and flattens its input into one line to compare
 * with the expected text. The rows' photos and pictures are stored files holding a few letters, so
 * that line shows which file was sent and where.
 */
#include "TestEnvironment.h"
#include "chat/ChatRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Starts from a pending reply, so the phase has to be cleared for the message to look like one
// that has ended.
Message doneReply(const QString &text, const QList<GeneratedImage> &images = {})
{
    Message reply = Message::pendingReply();
    reply.status = Message::Status::Done;
    reply.phase.reset();
    reply.text = text;
    reply.images = images;
    return reply;
}

// Keeps the text and pictures even for a failed or cancelled status, so a row can show that they
// are left out because of the status and not because they were absent.
Message finishedReply(Message::Status status, const QString &text, const QList<GeneratedImage> &images = {})
{
    Message reply = doneReply(text, images);
    reply.status = status;
    return reply;
}

// The request's input as compact JSON, with each data URL shortened to its MIME type and
// the blob's bytes, so the rows read easily.
QString describe(const QList<Message> &history)
{
    // Reads back the encoded bytes, so the rows check what would be sent and not just the
    // structures in memory.
    const QJsonObject request =
        QJsonDocument::fromJson(assembleChatRequest(history, u"text-m"_s, u"image-m"_s).encode()).object();
    QStringList items;
    for (const QJsonValue &value : request.value("input"_L1).toArray()) {
        const QJsonObject item = value.toObject();
        const QString role = item.value("role"_L1).toString();
        // Plain string content is shown as role and text, such as "assistant:Here". The system
        // prompt is cut down to its role, because its text changes with the date.
        if (!item.value("content"_L1).isArray()) {
            items << role + (role == "system"_L1 ? QString() : u":"_s + item.value("content"_L1).toString());
            continue;
        }
        QStringList parts;
        for (const QJsonValue &part : item.value("content"_L1).toArray()) {
            const QJsonObject object = part.toObject();
            if (object.value("type"_L1) == "input_text"_L1) {
                parts << object.value("text"_L1).toString();
            } else {
                const QString url = object.value("image_url"_L1).toString();
                const qsizetype comma = url.indexOf(u',');
                // For "data:image/jpeg;base64,QQ==" the semicolon is at 15, so 10 characters are
                // taken after the 5 of "data:", giving "image/jpeg"; the part after the comma
                // decodes to "A". The result is "[image/jpeg A]".
                parts << u"["_s + url.mid(5, url.indexOf(u';') - 5) + u" "_s
                        + QString::fromUtf8(QByteArray::fromBase64(url.mid(comma + 1).toLatin1())) + u"]"_s;
            }
        }
        items << role + u":"_s + parts.join(u'+');
    }
    return items.join(u" | "_s);
}
} // namespace

class ChatRequestTest : public QObject
{
    Q_OBJECT
private slots:
    void dateIsEnglishWithTheWeekday()
    {
        // Fixes the shape only: English names, and a day without a leading zero, so 3 passes and
        // 03 does not.
        static const QRegularExpression shape(
            u"^(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), [1-9]\\d? "
            "(January|February|March|April|May|June|July|August|September|October|November|December) \\d{4}$"_s);
        QVERIFY2(shape.match(currentDateText()).hasMatch(), qPrintable(currentDateText()));
    }

    void systemPromptCarriesTheDateAndImageParagraphs()
    {
        const QString prompt = chatSystemPrompt();
        QVERIFY(prompt.startsWith(u"You are Tovanir Chat, a helpful assistant in a desktop chat app. "_s));
        // The text runs from one sentence through the date into the next, so a lost space or full
        // stop at either join is caught.
        QVERIFY(prompt.contains(u"Use Markdown when it improves readability. Current date: "_s + currentDateText()
                                + u". You can create and edit images"_s));
        QVERIFY(prompt.contains(u"so you can edit them; Generated images are shown"_s));
        QVERIFY(prompt.endsWith(u"just add a brief comment."_s));
    }

    void requestCarriesModelsAndOneTool()
    {
        // The image model is left empty, and the tool is expected all the same.
        const ResponseRequest request = assembleChatRequest({Message::user(u"hi"_s, {})}, u"gpt-5.2"_s, QString());
        QCOMPARE(request.model, u"gpt-5.2"_s);
        QCOMPARE(request.tools.size(), 1);
        QCOMPARE(request.tools[0].type, u"image_generation"_s);
        // A background response goes on after the create request has returned, which is what lets
        // the reply be polled for.
        QVERIFY(request.stream == false && request.background == true);
        QVERIFY(std::get<InputItem::System>(request.input[0].value).content.contains(u"image generation tool"_s));
    }

    void inputItems_data()
    {
        QTest::addColumn<QList<Message>>("history");
        QTest::addColumn<QString>("expected");
        // These files are written once and read when the rows run, so nothing may clear the app's
        // data in between.
        const StoredFile photoA = StoredFile::save("A", u"image/jpeg"_s);
        const StoredFile photoB = StoredFile::save("B", u"image/png"_s);
        const StoredFile full = StoredFile::save("FULL", u"image/png"_s);
        const StoredFile reduced = StoredFile::save("SMALL", u"image/jpeg"_s);
        // Never saved, so there are no bytes to load for it.
        const StoredFile gone{u"00000000-0000-0000-0000-000000000000.jpg"_s, u"image/jpeg"_s};
        const GeneratedImage picture{full, reduced};

        QTest::newRow("one short text") << QList<Message>{Message::user(u"hi"_s, {})} << u"system | user:hi"_s;
        QTest::newRow("two photos, no text") << QList<Message>{Message::user(QString(), {photoA, photoB})}
                                             << u"system | user:[image/jpeg A]+[image/png B]"_s;
        // The assistant item carries text only. Its picture moves to the front of the user's next
        // message, in the reduced form: SMALL, not FULL.
        QTest::newRow("edit a generated picture")
            << QList<Message>{Message::user(u"draw"_s, {}), doneReply(u"Here"_s, {picture}), Message::user(u"bluer"_s, {})}
            << u"system | user:draw | assistant:Here | user:[image/jpeg SMALL]+bluer"_s;
        // A reply without text gives no assistant item, and its picture comes before the photo the
        // user added.
        QTest::newRow("image without text goes with the next turn")
            << QList<Message>{Message::user(u"draw"_s, {}), doneReply(QString(), {picture}), Message::user(u"more"_s, {photoA})}
            << u"system | user:draw | user:[image/jpeg SMALL]+[image/jpeg A]+more"_s;
        QTest::newRow("failed and cancelled replies are left out")
            << QList<Message>{Message::user(u"one"_s, {}), finishedReply(Message::Status::Failed, u"partial"_s, {picture}),
                              Message::user(u"two"_s, {}), finishedReply(Message::Status::Cancelled, u"x"_s, {picture}),
                              Message::user(u"three"_s, {}), doneReply(u"ok"_s)}
            << u"system | user:one | user:two | user:three | assistant:ok"_s;
        QTest::newRow("a missing photo is left out") << QList<Message>{Message::user(u"look"_s, {gone, photoB})}
                                                     << u"system | user:[image/png B]+look"_s;
        // A picture travels with a later user message, and here there is none.
        QTest::newRow("images after the last turn are not sent")
            << QList<Message>{Message::user(u"draw"_s, {}), doneReply(u"Done"_s, {picture})}
            << u"system | user:draw | assistant:Done"_s;
        QTest::newRow("text is sent exactly") << QList<Message>{Message::user(u"  spaced \n"_s, {})}
                                              << u"system | user:  spaced \n"_s;
    }

    void inputItems()
    {
        QFETCH(QList<Message>, history);
        QFETCH(QString, expected);
        QCOMPARE(describe(history), expected);
    }
};

TOVANIR_TEST_MAIN(ChatRequestTest)
#include "tst_chatrequest.moc"
