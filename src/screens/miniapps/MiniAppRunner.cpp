#include "MiniAppRunner.h"

#include "app/TovanirChatApp.h"
#include "common/StoreSingletons.h"
#include "core/Task.h"
#include "core/UuidText.h"
#include "media/FileImport.h"
#include "miniapps/MiniAppStore.h"
#include "miniapps/RunStore.h"
#include "miniapps/Template.h"
#include "storage/SettingsStore.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// How long an import failure stays under the run buttons.
constexpr std::chrono::milliseconds problemDuration{4000};

QString statusName(Message::Status status)
{
    switch (status) {
    case Message::Status::Pending: return u"pending"_s;
    case Message::Status::Done: return u"done"_s;
    case Message::Status::Failed: return u"failed"_s;
    case Message::Status::Cancelled: return u"cancelled"_s;
    }
    return {};
}

QVariantMap fileRow(const PickedFile &file)
{
    const bool isImage = file.mimeType.startsWith("image/"_L1) && file.stored.has_value();
    return {
        {u"id"_s, uuidText(file.id)},
        {u"name"_s, file.name},
        {u"mimeType"_s, file.mimeType},
        {u"isImage"_s, isImage},
        {u"url"_s, file.stored ? file.stored->url() : QUrl()},
    };
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadingError(FileReadingError::Kind::Unreadable);
    return file.readAll();
}
} // namespace

MiniAppRunner::MiniAppRunner(QObject *parent)
    : QObject(parent),
      m_apps(StoreSingletons::app()->miniApps()),
      m_runs(StoreSingletons::app()->runs()),
      m_settings(StoreSingletons::app()->settings())
{
    connect(m_apps, &MiniAppStore::appsChanged, this, &MiniAppRunner::refreshApp);
    connect(m_runs, &RunStore::runsChanged, this, &MiniAppRunner::runChanged);
    connect(m_runs, &RunStore::readingChanged, this, &MiniAppRunner::runChanged);
}

QString MiniAppRunner::appId() const { return uuidText(m_appId); }

void MiniAppRunner::setAppId(const QString &id)
{
    m_appId = QUuid(id);
    m_app = m_apps->app(m_appId);
    emit appIdChanged();
    emit appChanged();
    emit runChanged();
}

void MiniAppRunner::refreshApp()
{
    const bool existed = m_app.has_value();
    m_app = m_apps->app(m_appId);
    emit appChanged();
    emit runChanged();
    if (existed && !m_app)
        emit deleted();
}

Run MiniAppRunner::run() const { return m_runs->run(m_appId); }

QStringList MiniAppRunner::questionList() const { return m_app ? questions(m_app->prompt) : QStringList(); }

QVariantList MiniAppRunner::fields() const
{
    if (!m_app)
        return {};
    const Run current = run();
    QVariantList fields;
    for (const MiniAppInput &input : m_app->inputs) {
        const bool image = input.kind == MiniAppInput::Kind::Image;
        QVariantList files;
        for (const PickedFile &file : current.files.value(input.id))
            files.append(fileRow(file));
        fields.append(QVariantMap{
            {u"id"_s, uuidText(input.id)},
            {u"kind"_s, kindText(input.kind)},
            {u"header"_s, !input.title.isEmpty() ? input.title : image ? tr("Image") : tr("File")},
            {u"reading"_s, m_runs->reading().value(input.id)},
            {u"files"_s, files},
        });
    }
    return fields;
}

bool MiniAppRunner::running() const { return m_runs->isRunning(m_appId); }

bool MiniAppRunner::canRun() const
{
    if (!m_app)
        return false;
    return std::none_of(m_app->inputs.cbegin(), m_app->inputs.cend(),
                        [this](const MiniAppInput &input) { return m_runs->reading().value(input.id) > 0; });
}

bool MiniAppRunner::canStartOver() const
{
    const Run current = run();
    const auto blank = [](const QString &answer) { return answer.trimmed().isEmpty(); };
    const auto empty = [](const QList<PickedFile> &files) { return files.isEmpty(); };
    return current.result.has_value()
        || !std::all_of(current.answers.cbegin(), current.answers.cend(), blank)
        || !std::all_of(current.files.cbegin(), current.files.cend(), empty);
}

QVariantMap MiniAppRunner::result() const
{
    const std::optional<Message> message = run().result;
    if (!message)
        return {};
    QVariantList images;
    for (const GeneratedImage &image : message->images)
        images.append(image.full.url());
    QVariantList photos;
    for (const StoredFile &photo : message->photos)
        photos.append(photo.url());
    return {
        {u"id"_s, uuidText(message->id)},
        {u"status"_s, statusName(message->status)},
        {u"text"_s, message->text},
        {u"startedAt"_s, message->startedAt.toDateTime()},
        {u"images"_s, images},
        {u"photos"_s, photos},
        {u"notice"_s, message->notice.value_or(QString())},
        {u"error"_s, message->error ? message->error->message : QString()},
        {u"auth"_s, message->error && message->error->auth},
    };
}

QString MiniAppRunner::answer(const QString &question) const { return m_runs->answer(m_appId, question); }

void MiniAppRunner::setAnswer(const QString &question, const QString &answer)
{
    if (answer != m_runs->answer(m_appId, question))
        m_runs->setAnswer(m_appId, question, answer);
}

void MiniAppRunner::importFiles(const QString &fieldId, const QList<QUrl> &urls)
{
    import(fieldId, urls, Source::Document);
}

void MiniAppRunner::importPhotos(const QString &fieldId, const QList<QUrl> &urls)
{
    import(fieldId, urls, Source::LibraryPhoto);
}

void MiniAppRunner::importCameraPhoto(const QString &fieldId, const QUrl &url)
{
    import(fieldId, {url}, Source::CameraPhoto);
}

void MiniAppRunner::import(const QString &fieldText, const QList<QUrl> &urls, Source source)
{
    if (urls.isEmpty())
        return;
    // Filed under the mini app and field of this moment, even if the screen goes meanwhile.
    const QUuid appId = m_appId;
    const QUuid fieldId(fieldText);
    RunStore *runs = m_runs;
    runs->beginReading(fieldId, int(urls.size()));
    TaskHandle::launch([self = QPointer(this), runs, appId, fieldId, urls, source](CancelToken) -> QCoro::Task<> {
        for (qsizetype i = 0; i < urls.size(); ++i) {
            const QString path = urls[i].toLocalFile();
            const QString name = source == Source::CameraPhoto ? u"photo.jpg"_s
                : u"photo-%1.jpg"_s.arg(i + 1);
            auto read = [path, name, source] {
                return source == Source::Document ? readFile(path) : readImage(readBytes(path), name);
            };
            try {
                const PickedFile file = co_await runInBackground(std::move(read));
                runs->addFile(file, appId, fieldId);
            } catch (const FileReadingError &error) {
                if (self)
                    self->showProblem(error.text());
            } catch (...) {
                if (self)
                    self->showProblem(FileReadingError(FileReadingError::Kind::Unreadable).text());
            }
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

void MiniAppRunner::updateAPIKey()
{
    TaskHandle::launch([settings = m_settings](CancelToken) -> QCoro::Task<> { co_await settings->removeAPIKey(); });
}
