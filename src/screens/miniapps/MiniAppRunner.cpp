/*
 * Connects one mini app's run screen to the mini app store and the run store. Store signals lead
 * to refreshApp() and refreshRun(), which update the cached mini app, field rows and result and
 * then notify QML. User actions go the other way, straight to the run store, and come back as such
 * signals. The import methods wrap each picked item in a reader function and hand the batch to
 * import(), which runs the readers in the background and files what they return.
 */
#include "screens/miniapps/MiniAppRunner.h"

#include "app/TovanirChatApp.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "media/FileImport.h"
#include "miniapps/MiniAppStore.h"
#include "miniapps/RunStore.h"
#include "miniapps/Template.h"
#include "screens/common/StoreSingletons.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// How long an import failure stays under the run buttons.
constexpr std::chrono::milliseconds problemDuration{4000};

// Makes the map that QML gets for one file of a field. Without a stored blob fileName is empty and
// isImage is false, even when the type is image/png.
QVariantMap fileRow(const PickedFile &file)
{
    const bool isImage = file.mimeType.startsWith("image/"_L1) && file.stored.has_value();
    return {
        {u"id"_s, uuidText(file.id)},
        {u"name"_s, file.name},
        {u"fileName"_s, file.stored ? file.stored->name : QString()},
        {u"mimeType"_s, file.mimeType},
        {u"isImage"_s, isImage},
    };
}

// Throws instead of returning empty bytes when the file can't be opened; import() catches the
// error and shows its text.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadingError(FileReadingError::Kind::Unreadable);
    return file.readAll();
}

// A null picture or a failed encoding throws the same error as an unreadable file, so it takes the
// same path through import().
QByteArray jpeg(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "JPEG", 95))
        throw FileReadingError(FileReadingError::Kind::Unreadable);
    return bytes;
}
} // namespace

MiniAppRunner::MiniAppRunner(QObject *parent)
    : QObject(parent),
      m_apps(StoreSingletons::app()->miniApps()),
      m_runs(StoreSingletons::app()->runs())
{
    connect(m_apps, &MiniAppStore::appsChanged, this, &MiniAppRunner::refreshApp);
    connect(m_runs, &RunStore::runsChanged, this, &MiniAppRunner::refreshRun);
    // Reading counts are part of the field rows and decide canRun(), so their changes need the
    // same refresh as changes of the run.
    connect(m_runs, &RunStore::readingChanged, this, &MiniAppRunner::refreshRun);
}

QString MiniAppRunner::appId() const { return uuidText(m_appId); }

void MiniAppRunner::setAppId(const QString &id)
{
    // The id and the mini app are both set before the first signal, since handlers may read the
    // properties at once and refreshRun() builds the rows from m_app.
    m_appId = QUuid(id);
    m_app = m_apps->app(m_appId);
    emit appIdChanged();
    emit appChanged();
    refreshRun();
}

// Only a change of this mini app is news: the questions' sections are made anew from it.
void MiniAppRunner::refreshApp()
{
    const std::optional<MiniApp> app = m_apps->app(m_appId);
    if (app == m_app)
        return;
    // Taken before m_app is overwritten: deleted() reports the step from present to absent, not an
    // id that had no mini app to begin with.
    const bool existed = m_app.has_value();
    m_app = app;
    emit appChanged();
    refreshRun();
    if (existed && !m_app)
        emit deleted();
}

// Rebuilds the rows in the order of the inputs, joining each with its files and reading count by
// input id. Without a mini app the list is empty, which empties the model. The model itself works
// out which rows differ.
void MiniAppRunner::refreshRun()
{
    const Run current = run();
    QList<MiniAppFieldModel::Field> fields;
    for (const MiniAppInput &input : m_app ? m_app->inputs : QList<MiniAppInput>()) {
        const bool image = input.kind == MiniAppInput::Kind::Image;
        QVariantList files;
        for (const PickedFile &file : current.files.value(input.id))
            files.append(fileRow(file));
        fields.append({uuidText(input.id), kindText(input.kind),
                       !input.title.isEmpty() ? input.title : image ? tr("Image")
                                                                    : tr("File"),
                       m_runs->reading().value(input.id), files});
    }
    m_fields.update(fields);
    // resultChanged is sent just for a real change, while runChanged goes out on each refresh,
    // because running, canRun and canStartOver are computed when read and have no earlier value to
    // compare with.
    if (current.result != m_result) {
        m_result = current.result;
        emit resultChanged();
    }
    emit runChanged();
}

Run MiniAppRunner::run() const { return m_runs->run(m_appId); }

QStringList MiniAppRunner::questionList() const { return m_app ? questions(m_app->prompt) : QStringList(); }

bool MiniAppRunner::running() const { return m_runs->isRunning(m_appId); }

bool MiniAppRunner::canRun() const
{
    if (!m_app)
        return false;
    // A field with 2 files still being read blocks the run until its count is back at 0. none_of
    // is true for an empty list, so a mini app without fields can run.
    return std::none_of(m_app->inputs.cbegin(), m_app->inputs.cend(),
                        [this](const MiniAppInput &input) { return m_runs->reading().value(input.id) > 0; });
}

bool MiniAppRunner::canStartOver() const
{
    const Run current = run();
    const auto blank = [](const QString &answer) { return answer.trimmed().isEmpty(); };
    const auto empty = [](const QList<PickedFile> &files) { return files.isEmpty(); };
    // all_of is true for an empty container, so a run without result, answers and files gives
    // false. Answers of spaces alone and empty file lists count as nothing too; a single file or
    // the answer "a" is enough for true.
    return current.result.has_value()
        || !std::all_of(current.answers.cbegin(), current.answers.cend(), blank)
        || !std::all_of(current.files.cbegin(), current.files.cend(), empty);
}

MessageItem MiniAppRunner::result() const { return m_result ? MessageItem(*m_result) : MessageItem(); }

QString MiniAppRunner::answer(const QString &question) const { return m_runs->answer(m_appId, question); }

void MiniAppRunner::setAnswer(const QString &question, const QString &answer)
{
    // An unchanged answer is not written again, so an input that echoes the stored text back
    // causes no further store update.
    if (answer != m_runs->answer(m_appId, question))
        m_runs->setAnswer(m_appId, question, answer);
}

void MiniAppRunner::importFiles(const QString &fieldId, const QList<QUrl> &urls)
{
    QList<QUrl> accepted = urls;
    const QList<MiniAppInput> inputs = m_app ? m_app->inputs : QList<MiniAppInput>();
    const auto field = std::find_if(inputs.cbegin(), inputs.cend(),
                                    [id = QUuid(fieldId)](const MiniAppInput &input) { return input.id == id; });
    // An unknown field id or a field of another kind takes all the files. For an image field, 3
    // urls with one that names no image leave 2 accepted and bring up the message.
    if (field != inputs.cend() && field->kind == MiniAppInput::Kind::Image) {
        accepted.removeIf([](const QUrl &url) { return !namesImage(url.toLocalFile()); });
        if (accepted.size() < urls.size())
            showProblem(tr("Only images go in “%1”: other files were left out.").arg(field->title));
    }
    QList<std::function<PickedFile()>> readers;
    for (const QUrl &url : std::as_const(accepted))
        readers.append([path = url.toLocalFile()] { return readFile(path); });
    import(fieldId, readers);
}

void MiniAppRunner::importPhotos(const QString &fieldId, const QList<QUrl> &urls)
{
    if (urls.size() > photosPerSelection)
        showProblem(tr("Only the first %n photos were added: that is the most one pick can add.", nullptr,
                       photosPerSelection));
    QList<std::function<PickedFile()>> readers;
    // With 12 urls the loop stops after photo-10.jpg. Nothing is read here: the path and name are
    // copied into the reader, which does its work later in the background.
    for (qsizetype i = 0; i < std::min<qsizetype>(urls.size(), photosPerSelection); ++i) {
        readers.append([path = urls[i].toLocalFile(), name = u"photo-%1.jpg"_s.arg(i + 1)] {
            return readImage(readBytes(path), name);
        });
    }
    import(fieldId, readers);
}

void MiniAppRunner::importCameraPhoto(const QString &fieldId, const QImage &picture)
{
    import(fieldId, {[picture] { return readImage(jpeg(picture), u"photo.jpg"_s);
}
});
}

void MiniAppRunner::import(const QString &fieldText, const QList<std::function<PickedFile()>> &readers)
{
    if (readers.isEmpty())
        return;
    // Filed under the mini app and field of this moment, even if the screen goes meanwhile.
    const QUuid appId = m_appId;
    const QUuid fieldId(fieldText);
    RunStore *runs = m_runs;
    // Announces the whole batch up front: 3 readers mean a count of 3 here and one endReading()
    // for each of them below.
    runs->beginReading(fieldId, int(readers.size()));
    // self turns null when the screen object is destroyed, so it is tested before each use. Adding
    // files needs just the store and the two ids.
    TaskHandle::launch([self = QPointer(this), runs, appId, fieldId, readers](CancelToken) -> QCoro::Task<> {
        for (const std::function<PickedFile()> &read : readers) {
            try {
                // Waiting for each reader before starting the next adds the files in the order
                // picked. What a reader throws comes out of this co_await, so one bad file doesn't
                // stop those after it.
                const PickedFile file = co_await runInBackground(read);
                runs->addFile(file, appId, fieldId);
            } catch (const FileReadingError &error) {
                if (self)
                    self->showProblem(error.text());
            } catch (const BlobError &error) {
                if (self)
                    self->showProblem(tr("Couldn't save that file: %1.").arg(error.reason()));
            } catch (...) {
                if (self)
                    self->showProblem(FileReadingError(FileReadingError::Kind::Unreadable).text());
            }
            // Placed after the handlers so that it is reached on success and failure alike; a
            // skipped call would leave the field reading and canRun() false.
            runs->endReading(fieldId);
        }
    });
}

void MiniAppRunner::showProblem(const QString &text)
{
    m_problem = text;
    emit problemChanged();
    // A newer message is not cleared by an older one's timer.
    QTimer::singleShot(problemDuration, this, [this, text] {
        if (m_problem == text) {
            m_problem.clear();
            emit problemChanged();
        }
    });
}

void MiniAppRunner::removeFile(const QString &fieldId, const QString &fileId)
{
    const QUuid field(fieldId);
    // The store removes by PickedFile, so the id is first looked up in the current run. An id that
    // is no longer there changes nothing.
    const QList<PickedFile> files = run().files.value(field);
    for (const PickedFile &file : files) {
        if (file.id == QUuid(fileId)) {
            m_runs->removeFiles(m_appId, field, {file});
            return;
        }
    }
}

void MiniAppRunner::start()
{
    if (m_app)
        m_runs->run(*m_app);
}

void MiniAppRunner::stop() { m_runs->stop(m_appId); }

void MiniAppRunner::retry()
{
    if (m_app)
        m_runs->retry(*m_app);
}

void MiniAppRunner::startOver() { m_runs->startOver(m_appId); }
