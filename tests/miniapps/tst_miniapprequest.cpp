/*
 * Checks the request made from a mini app and its run by encoding it and parsing the JSON again.
 * The first input item holds the system text, which is the fixed preamble followed by the prompt
 * with its answers filled in. The second holds the user turn, made of field titles and file
 * contents. Small helpers build the fields and stored files, then flatten the encoded turns into
 * strings that can be compared in one step.
 */
#include "TestEnvironment.h"
#include "core/Task.h"
#include "miniapps/MiniAppRequest.h"
#include "openai/ResponseRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

using Answers = QHash<QString, QString>;

// The request as the service receives it.
QJsonObject sent(const MiniApp &app, const Run &run)
{
    // makeRunRequest hands back a task, so runBlocking waits here for the finished request.
    const ResponseRequest request = runBlocking(makeRunRequest(app, run, u"text-model"_s, u"image-model"_s));
    return QJsonDocument::fromJson(request.encode()).object();
}

QString systemText(const QJsonObject &request)
{
    // A missing key or a wrong type turns into an empty string in Qt's JSON classes, so a
    // malformed request shows up as a failed comparison.
    return request.value("input"_L1).toArray().at(0).toObject().value("content"_L1).toString();
}

// Each part of the user turn as "type: payload".
QStringList userParts(const QJsonObject &request)
{
    QStringList parts;
    const QJsonArray content = request.value("input"_L1).toArray().at(1).toObject().value("content"_L1).toArray();
    for (const QJsonValue &value : content) {
        const QJsonObject part = value.toObject();
        const QString type = part.value("type"_L1).toString();
        // A type other than text or image is shown as a file, so an unexpected part still appears
        // in the list and breaks the comparison.
        if (type == "input_text"_L1)
            parts.append(u"text: "_s + part.value("text"_L1).toString());
        else if (type == "input_image"_L1)
            parts.append(u"image: "_s + part.value("image_url"_L1).toString());
        else
            parts.append(u"file "_s + part.value("filename"_L1).toString() + u": "_s + part.value("file_data"_L1).toString());
    }
    return parts;
}

// Saves a real blob and leaves the text empty, so the request has to read the content back from
// storage.
PickedFile storedFile(const QString &name, const QByteArray &bytes, const QString &mimeType)
{
    return {QUuid::createUuid(), name, mimeType, StoredFile::save(bytes, mimeType), std::nullopt};
}

MiniAppInput field(const QString &title, MiniAppInput::Kind kind = MiniAppInput::Kind::File)
{
    return {QUuid::createUuid(), kind, title};
}

} // namespace

class MiniAppRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void preambleIsFixed()
    {
        const QString preamble = miniAppSystemPrompt();
        QVERIFY(preamble.startsWith(u"You are Tovanir Chat, running a mini app:"_s));
        QVERIFY(preamble.contains(u"the user\u2019s answer is written"_s));
        // The date changes from day to day, so it is taken from currentDateText() and not written
        // out.
        QVERIFY(preamble.contains(u"Use Markdown when it improves readability. Current date: "_s + currentDateText()
                                  + u". You can create and edit images"_s));
        // The preamble has to end with this heading because the prompt of the app is appended
        // right after it.
        QVERIFY(preamble.endsWith(u"never include links or Markdown images for them.\n\nInstructions:"_s));
    }

    void answeredInstructions_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QString>("expected");
        const QString letter = u"Write a cover letter for this job:\n[[[Job posting]]]\nIn this tone:\n[[[Tone]]]"_s;
        // An answer goes on a new line below its marker, and the marker stays. The unanswered
        // marker is left as it was.
        QTest::newRow("one answered, one bare")
            << letter << Answers{{u"Tone"_s, u"warm"_s}}
            << u"Write a cover letter for this job:\n[[[Job posting]]]\nIn this tone:\n[[[Tone]]]\nwarm"_s;
        // An answer made of nothing but whitespace counts as no answer.
        QTest::newRow("blank answer leaves the marker")
            << letter << Answers{{u"Tone"_s, u"  \n \n"_s}} << letter;
        // Only the outer spaces go; the one before "second" stays. The exclamation mark follows
        // the answer directly, with no line feed added.
        QTest::newRow("two lines trimmed at the ends only")
            << u"[[[Tone]]]!"_s << Answers{{u"Tone"_s, u"  first\n second  "_s}}
            << u"[[[Tone]]]\nfirst\n second!"_s;
        // The answer is looked up by the trimmed title, but the marker itself keeps its inner
        // spaces.
        QTest::newRow("every marker of a question, spaces kept")
            << u"[[[ A ]]] then [[[A]]] and [[[B]]]"_s
            << Answers{{u"A"_s, u"yes"_s}, {u"B"_s, u"no"_s}}
            << u"[[[ A ]]]\nyes then [[[A]]]\nyes and [[[B]]]\nno"_s;
        // The outer brackets are text: the result is one bracket, the marker, a line feed, the
        // answer 1 and the last bracket.
        QTest::newRow("fourth bracket stays text")
            << u"[[[[x]]]]"_s << Answers{{u"x"_s, u"1"_s}} << u"[[[[x]]]\n1]"_s;
    }

    void answeredInstructions()
    {
        QFETCH(QString, prompt);
        // The Answers alias matters here, since the comma in QHash<QString, QString> would split
        // the macro's arguments.
        QFETCH(Answers, answers);
        QFETCH(QString, expected);
        // The leading colons are needed because this member function hides the free function of
        // the same name.
        QCOMPARE(::answeredInstructions(prompt, answers), expected);
    }

    void noFieldsAndNoQuestionsSendsThePromptAndGoAhead()
    {
        const MiniApp app{QUuid::createUuid(), u"n"_s, u"Tell a joke."_s, {field(u"Photo"_s)}, TimePoint::now()};
        const QJsonObject request = sent(app, Run());
        QCOMPARE(systemText(request), miniAppSystemPrompt() + u"\n\nTell a joke."_s);
        // The field has no files, so not even its title is sent. The fixed sentence keeps the user
        // turn from being empty.
        QCOMPARE(userParts(request), QStringList{u"text: Go ahead."_s});
        QCOMPARE(request.value("model"_L1).toString(), u"text-model"_s);
        QCOMPARE(request.value("background"_L1).toBool(), true);
        const QJsonArray tools = request.value("tools"_L1).toArray();
        QCOMPARE(tools.size(), 1);
        // The text model is named on the request itself, the image model on its single tool.
        QCOMPARE(tools.at(0).toObject().value("model"_L1).toString(), u"image-model"_s);
    }

    void answersForOtherTextsAreIgnored()
    {
        const MiniApp app{QUuid::createUuid(), u"n"_s, u"[[[Tone]]]"_s, {}, TimePoint::now()};
        Run run;
        // Neither key equals "Tone": one differs in case, the other has a leading space. Markers
        // are trimmed before the lookup, but the keys of the answers are not.
        run.answers.insert(u"tone"_s, u"ignored"_s);
        run.answers.insert(u" Tone"_s, u"ignored too"_s);
        QVERIFY(systemText(sent(app, run)).endsWith(u"Instructions:\n\n[[[Tone]]]"_s));
    }

    void userContentFollowsFieldOrder()
    {
        // The title is trimmed and gets a colon, so this one is sent as "Photos:".
        const MiniAppInput photos = field(u"  Photos \n"_s, MiniAppInput::Kind::Image);
        // A blank title adds no text part, but the files of the field are still sent.
        const MiniAppInput blankTitle = field(u"   "_s);
        const MiniAppInput noFiles = field(u"Unused"_s);
        const MiniAppInput documents = field(u"Documents"_s);
        const MiniApp app{QUuid::createUuid(), u"n"_s, u"p"_s, {photos, blankTitle, noFiles, documents}, TimePoint::now()};

        const PickedFile photo = storedFile(u"photo-1.jpg"_s, "jpeg", u"image/jpeg"_s);
        const PickedFile pdf = storedFile(u"report.pdf"_s, "%PDF", u"application/pdf"_s);
        PickedFile notes{QUuid::createUuid(), u"notes.md"_s, u"text/markdown"_s, std::nullopt, u"# Notes\nline"_s};
        // A text file is sent as its text even when it also has a blob; the blob is not read.
        notes.stored = StoredFile{u"missing.bin"_s, u"application/octet-stream"_s};
        // The MIME type decides, not the kind of the field.
        const PickedFile imageInFileField = storedFile(u"scan.png"_s, "png", u"image/png"_s);

        Run run;
        run.files.insert(photos.id, {photo});
        run.files.insert(blankTitle.id, {imageInFileField});
        run.files.insert(documents.id, {notes, pdf});
        // No field of the app has this id, so the file must not appear in the request.
        run.files.insert(QUuid::createUuid(), {storedFile(u"orphan.pdf"_s, "x", u"application/pdf"_s)});

        // Parts follow the fields of the app, each title before its files, and files keep their
        // order within a field. The Markdown file becomes a text part made of its name, a colon, a
        // blank line and its text, while the PDF goes out as base64.
        QCOMPARE(userParts(sent(app, run)),
                 (QStringList{u"text: Photos:"_s, u"image: data:image/jpeg;base64,"_s + QString::fromLatin1(QByteArray("jpeg").toBase64()),
                              u"image: data:image/png;base64,"_s + QString::fromLatin1(QByteArray("png").toBase64()),
                              u"text: Documents:"_s, u"text: notes.md:\n\n# Notes\nline"_s,
                              u"file report.pdf: data:application/pdf;base64,"_s + QString::fromLatin1(QByteArray("%PDF").toBase64())}));
    }

    void unreadableBlobIsLeftOut_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        // The title is sent because the run lists a file for the field, even though that file then
        // turns out to be unreadable.
        QTest::newRow("titled field keeps its title") << u"Files"_s << QStringList{u"text: Files:"_s};
        // With no title and no readable file nothing is left to send, so the fallback sentence
        // takes over.
        QTest::newRow("untitled field leaves nothing") << u""_s << QStringList{u"text: Go ahead."_s};
    }

    void unreadableBlobIsLeftOut()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        const MiniAppInput files = field(title);
        const MiniApp app{QUuid::createUuid(), u"n"_s, u"p"_s, {files}, TimePoint::now()};
        PickedFile gone = storedFile(u"gone.pdf"_s, "x", u"application/pdf"_s);
        // Deleting the blob after saving it leaves a record that names a missing file, so reading
        // it fails while the request is being built.
        StoredFile::deleteFiles({*gone.stored});
        Run run;
        run.files.insert(files.id, {gone});
        // The request must still be built: the missing file is left out and does not fail the run.
        QCOMPARE(userParts(sent(app, run)), expected);
    }
};

TOVANIR_TEST_MAIN(MiniAppRequestTest)
#include "tst_miniapprequest.moc"
