/*
 * Loads one raw JSON document of a run and offers it as formatted text. A new app id, a new part
 * or a change in the run store leads to follow(), which looks up the selected document and calls
 * load() if it differs. load() and copy() each format in the background under a task handle of
 * their own, so copying neither stops nor waits for loading.
 */
#include "screens/miniapps/RawJSONDocument.h"

#include "app/TovanirChatApp.h"
#include "core/UuidText.h"
#include "miniapps/RawJSON.h"
#include "miniapps/RunStore.h"
#include "screens/common/StoreSingletons.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
// The text of the blob, formatted; a blob that cannot be read says so instead.
struct FormatBlob
{
    // Held by value, so the worker thread formats its own copy and never touches the
    // RawJSONDocument.
    StoredFile file;
    bool shorten;

    QString operator()() const
    {
        try {
            return formatRawJSON(file.data(), shorten);
        } catch (const BlobError &) {
            return RawJSONDocument::tr("Couldn't read it.");
        }
    }
};
} // namespace

RawJSONDocument::RawJSONDocument(QObject *parent)
    : QObject(parent), m_runs(StoreSingletons::app()->runs())
{
    connect(m_runs, &RunStore::runsChanged, this, &RawJSONDocument::follow);
}

RawJSONDocument::~RawJSONDocument()
{
    // Both coroutines hold a plain this pointer. Cancelling makes their token checks end them
    // before they use the destroyed object.
    m_loading.cancel();
    m_copying.cancel();
}

QString RawJSONDocument::appId() const { return uuidText(m_appId); }

void RawJSONDocument::setAppId(const QString &id)
{
    m_appId = QUuid(id);
    emit appIdChanged();
    follow();
}

void RawJSONDocument::setPart(Part part)
{
    if (part == m_part)
        return;
    m_part = part;
    emit partChanged();
    follow();
}

std::optional<StoredFile> RawJSONDocument::currentDocument() const
{
    const std::optional<Message> result = m_runs->run(m_appId).result;
    if (!result)
        return std::nullopt;
    return m_part == Part::Request ? result->rawRequest : result->rawResponse;
}

void RawJSONDocument::follow()
{
    const std::optional<StoredFile> document = currentDocument();
    // A store change that leaves the selected document as it was ends here, so the shown text is
    // not dropped and formatted again.
    if (m_following && document == m_document)
        return;
    m_following = true;
    m_document = document;
    emit documentChanged();
    load();
}

void RawJSONDocument::load()
{
    // The old text goes before the new load starts, so text of the previous document is never
    // shown for the new one, and no document leaves loaded() false.
    m_loading.cancel();
    m_text.reset();
    emit textChanged();
    if (!m_document)
        return;
    m_loading = TaskHandle::launch([this, format = FormatBlob{*m_document, true}](CancelToken token) -> QCoro::Task<> {
        const QString text = co_await runInBackground(format);
        // A load that was overtaken by a newer document leaves the newer state alone.
        if (token.isCancelled())
            co_return;
        m_text = text;
        emit textChanged();
    });
}

void RawJSONDocument::copy()
{
    if (!m_document)
        return;
    m_copying.cancel();
    m_copying = TaskHandle::launch([this, format = FormatBlob{*m_document, false}](CancelToken token) -> QCoro::Task<> {
        const QString text = co_await runInBackground(format);
        if (token.isCancelled())
            co_return;
        QGuiApplication::clipboard()->setText(text);
        emit copied();
    });
}
