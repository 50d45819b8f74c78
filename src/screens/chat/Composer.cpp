/*
 * Collects text, photos and dictated words into one message and passes it to the chat store.
 * Files, clipboard images and camera pictures become sources that attach() gives placeholder rows;
 * prepare() then stores them one at a time in the background and fills in or drops each row by id.
 * The signals behind canSend() are wired to sendingChanged, and send() checks the condition again.
 * A stored blob belongs to the composer until send() hands it over; before that, removal or
 * destruction deletes it.
 */
#include "screens/chat/Composer.h"

#include "chat/ChatStore.h"
#include "core/UuidText.h"
#include "dictation/SystemMicrophone.h"
#include "media/FileImport.h"
#include "media/ImageProcessing.h"
#include "screens/common/StoreSingletons.h"
#include "settings/SettingsStore.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

// Encodes an image in memory. An empty result means a null image or a failed save, and callers
// then attach nothing. A quality of -1 leaves the choice to Qt.
QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, format, quality))
        return {};
    return bytes;
}

// Reads a picked file (when the source is one) and stores it as a prepared image.
struct StorePhoto
{
    // An empty URL selects the bytes; otherwise the file is read. Both are held by value, so the
    // work needs nothing from the composer while it runs.
    QUrl file;
    QByteArray bytes;

    StoredFile operator()() const
    {
        if (file.isEmpty())
            return storeImage(bytes);
        QFile picked(file.toLocalFile());
        if (!picked.open(QIODevice::ReadOnly))
            throw ImageError(ImageError::Kind::Unreadable);
        return storeImage(picked.readAll());
    }
};

// Image files copied in a file manager: the clipboard holds their locations (text/uri-list),
// which would otherwise paste as text.
QList<QUrl> copiedImageFiles(const QMimeData *clipboard)
{
    // Image data wins over URLs: returning nothing here sends pasteImage() on to the bitmap.
    if (!clipboard || clipboard->hasImage() || !clipboard->hasUrls())
        return {};
    QList<QUrl> files = clipboard->urls();
    files.removeIf([](const QUrl &url) { return !url.isLocalFile() || !namesImage(url.toLocalFile()); });
    return files;
}

} // namespace

Composer::Composer(QObject *parent)
    : Composer(StoreSingletons::app()->chat(), StoreSingletons::app()->settings(),
               new Dictation(std::make_shared<SystemMicrophone>()), parent)
{
}

Composer::Composer(ChatStore *chat, SettingsStore *settings, Dictation *dictation, QObject *parent)
    : QObject(parent), m_chat(chat), m_settings(settings), m_dictation(dictation)
{
    m_dictation->setParent(this);
    connect(m_dictation, &Dictation::heard, this, &Composer::appendHeard);
    connect(m_dictation, &Dictation::problem, this, &Composer::showProblem);
    connect(m_dictation, &Dictation::phaseChanged, this, &Composer::sendingChanged);
    connect(m_chat, &ChatStore::messagesChanged, this, &Composer::sendingChanged);
    connect(m_chat, &ChatStore::loadedChanged, this, &Composer::sendingChanged);
    connect(this, &Composer::textChanged, this, &Composer::sendingChanged);
    // A photo added, prepared or removed changes whether the message can be sent.
    connect(&m_attachments, &AttachmentList::countChanged, this, &Composer::sendingChanged);
    connect(&m_attachments, &AttachmentList::dataChanged, this, &Composer::sendingChanged);
}

Composer::~Composer()
{
    // Cancelling sets what prepare() checks after each await, so it leaves before using the
    // destroyed composer. Blobs already in the list are deleted below; one still being made is
    // deleted by prepare() itself.
    for (TaskHandle &preparation : m_preparations)
        preparation.cancel();
    m_dictation->cancel();
    for (const AttachmentList::Attachment &attachment : m_attachments.attachments()) {
        if (attachment.file)
            StoredFile::deleteFiles({*attachment.file});
    }
}

void Composer::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

bool Composer::replyPending() const { return m_chat->pendingReply().has_value(); }

bool Composer::canSend() const
{
    // Dictation must be idle because a transcript arriving after sending would land in the emptied
    // text.
    if (!m_chat->loaded() || replyPending() || m_dictation->phase() != Dictation::Phase::Idle)
        return false;
    const QList<AttachmentList::Attachment> &attachments = m_attachments.attachments();
    const bool preparing = std::any_of(attachments.cbegin(), attachments.cend(),
                                       [](const AttachmentList::Attachment &attachment) { return !attachment.file; });
    // Spaces alone do not count as text, but a photo without text is enough. One unfinished photo
    // blocks sending even when there is text.
    return !preparing && (!m_text.trimmed().isEmpty() || !attachments.isEmpty());
}

bool Composer::send()
{
    if (!canSend())
        return false;
    QList<StoredFile> photos;
    // canSend() has just established that every row has a file, which this dereference needs.
    for (const AttachmentList::Attachment &attachment : m_attachments.attachments())
        photos.append(*attachment.file);
    m_chat->send(m_text.trimmed(), photos);
    // The photos now belong to the message.
    m_attachments.takeAll();
    setText({});
    return true;
}

void Composer::stop() { m_chat->stop(); }

void Composer::attachFiles(const QList<QUrl> &files)
{
    if (files.size() > photosPerSelection)
        showProblem(tr("Only the first %n photos were attached: that is the most one pick can add.", nullptr,
                       photosPerSelection));
    // first() needs a count within the list, hence the minimum: 12 picked files give 10 sources, 3
    // give 3.
    QList<Source> sources;
    for (const QUrl &file : files.first(std::min<qsizetype>(files.size(), photosPerSelection)))
        sources.append({QUuid::createUuid(), file, {}});
    attach(sources);
}

void Composer::pasteImage()
{
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    if (const QList<QUrl> files = copiedImageFiles(clipboard); !files.isEmpty()) {
        attachFiles(files);
        return;
    }
    if (!clipboard || !clipboard->hasImage()) {
        showProblem(tr("There is no image to paste."));
        return;
    }
    const QByteArray png = encoded(qvariant_cast<QImage>(clipboard->imageData()), "PNG", -1);
    if (!png.isEmpty())
        attach({{QUuid::createUuid(), {}, png}});
}

bool Composer::clipboardHasImage() const
{
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    return clipboard && (clipboard->hasImage() || !copiedImageFiles(clipboard).isEmpty());
}

void Composer::attachPicture(const QImage &picture)
{
    const QByteArray jpeg = encoded(picture, "JPEG", 95);
    if (!jpeg.isEmpty())
        attach({{QUuid::createUuid(), {}, jpeg}});
}

void Composer::attach(QList<Source> sources)
{
    if (sources.isEmpty())
        return;
    QList<QUuid> ids;
    for (const Source &source : std::as_const(sources))
        ids.append(source.id);
    // Placeholders go in before the task starts, so prepare() can find each source by its id and
    // canSend() turns false at once.
    m_attachments.append(ids);
    // Finished handles are dropped here, so the list does not grow with every attachment; running
    // ones stay for the destructor to cancel.
    m_preparations.removeIf([](const TaskHandle &preparation) { return !preparation.isRunning(); });
    m_preparations.append(TaskHandle::launch([this, sources](CancelToken token) {
        return prepare(sources, token);
    }));
}

QCoro::Task<> Composer::prepare(QList<Source> sources, CancelToken token)
{
    for (const Source &source : sources) {
        // File and problem text are fresh for each source, so one failure leaves nothing behind
        // for the next, and the loop goes on.
        std::optional<StoredFile> file;
        QString problem = tr("Couldn't read that photo.");
        try {
            // Named: GCC 12 destroys a braced temporary inside a co_await expression twice.
            StorePhoto store{source.file, source.bytes};
            file = co_await runInBackground(std::move(store));
        } catch (const BlobError &error) {
            problem = tr("Couldn't save that photo: %1.").arg(error.reason());
        } catch (...) {
        }
        // Must come first after the await: the destructor may have run meanwhile, and no member
        // may be used then.
        if (token.isCancelled()) {
            // The composer is gone; the photo never reached it.
            if (file)
                StoredFile::deleteFiles({*file});
            co_return;
        }
        // Looked up only now, since rows may have been removed or shifted during the await.
        const qsizetype index = m_attachments.indexOf(source.id);
        if (!file) {
            if (index >= 0)
                remove(uuidText(source.id));
            showProblem(problem);
        } else if (index < 0) {
            // The placeholder was removed while the photo was being prepared.
            StoredFile::deleteFiles({*file});
        } else {
            m_attachments.setFile(source.id, *file);
        }
    }
}

void Composer::remove(const QString &id)
{
    const QUuid uuid(id);
    const qsizetype index = m_attachments.indexOf(uuid);
    if (index < 0)
        return;
    // A placeholder has no blob yet; once its row is gone, prepare() finds no index and deletes
    // the finished file.
    if (const std::optional<StoredFile> file = m_attachments.attachments().at(index).file)
        StoredFile::deleteFiles({*file});
    m_attachments.remove(uuid);
}

void Composer::toggleDictation()
{
    switch (m_dictation->phase()) {
    case Dictation::Phase::Idle:
        if (m_settings->groqKey().isEmpty()) {
            emit groqKeyNeeded();
            return;
        }
        m_dictation->setGroqKey(m_settings->groqKey());
        m_dictation->start();
        return;
    case Dictation::Phase::Recording:
        m_dictation->finish();
        return;
    case Dictation::Phase::Starting:
    case Dictation::Phase::Transcribing:
        return;
    }
}

void Composer::wentToBackground()
{
    if (m_dictation->phase() == Dictation::Phase::Recording)
        m_dictation->finish();
}

// Each problem clears itself after four seconds unless a newer one has replaced it, even one
// with the same text.
void Composer::showProblem(const QString &problem)
{
    m_problem = problem;
    // The number identifies this showing. With one problem at 0 s and another at 3 s, the timer at
    // 4 s finds 2 instead of 1 and does nothing; the one at 7 s clears the text.
    const quint64 shown = ++m_problemsShown;
    emit problemChanged();
    QTimer::singleShot(problemDuration, this, [this, shown] {
        if (m_problemsShown == shown) {
            m_problem.clear();
            emit problemChanged();
        }
    });
}

void Composer::appendHeard(const QString &transcript)
{
    // Adds a space only where one is missing: "see" and "you" give "see you", while empty text or
    // text ending in a space or newline is joined as it is.
    if (!m_text.isEmpty() && !m_text.back().isSpace())
        setText(m_text + u' ' + transcript);
    else
        setText(m_text + transcript);
}
