/*
 * Holds the list of mini apps in memory and writes the whole list back to its document after each
 * change. The constructor loads the document, and add, update and remove then share one pattern:
 * change the list, announce it, save. A failed save does not undo the change; it only sets the
 * problem text.
 */
#include "miniapps/MiniAppStore.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "storage/DataDirectory.h"

using namespace Qt::StringLiterals;

namespace {
const QString documentName = u"mini-apps.json"_s;
}

MiniAppStore::MiniAppStore(QObject *parent) : QObject(parent), m_document(documentName)
{
    m_apps = m_document.load(&JsonReader::decodeList<MiniApp>).value_or(QList<MiniApp>());
    // Damage is asked about after load, since it is the load that finds it. A file that is merely
    // missing leaves the problem text empty.
    if (m_document.isDamaged()) {
        m_documentProblem = tr("The saved mini apps could not be read, so the list starts empty. "
                               "The damaged file is kept in %1.")
                                .arg(dataDirectory());
    }
}

std::optional<MiniApp> MiniAppStore::app(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    for (const MiniApp &app : m_apps) {
        if (app.id == *id)
            return app;
    }
    return std::nullopt;
}

MiniApp MiniAppStore::add(const QString &name, const QString &prompt, const QList<MiniAppInput> &inputs)
{
    const MiniApp app{QUuid::createUuid(), name, prompt, inputs, TimePoint::now()};
    m_apps.append(app);
    emit appsChanged();
    save();
    return app;
}

void MiniAppStore::update(const QUuid &id, const QString &name, const QString &prompt,
                          const QList<MiniAppInput> &inputs)
{
    // The iterator is used only before appsChanged is emitted, because a directly connected slot
    // could alter the list and invalidate it.
    const auto it = std::find_if(m_apps.begin(), m_apps.end(), [&id](const MiniApp &app) { return app.id == id; });
    if (it == m_apps.end())
        return;
    it->name = name;
    it->prompt = prompt;
    it->inputs = inputs;
    emit appsChanged();
    save();
}

void MiniAppStore::remove(const QUuid &id)
{
    m_apps.removeIf([&id](const MiniApp &app) { return app.id == id; });
    // An unknown id removes nothing, yet the signal and the save still follow, unlike in update.
    emit appsChanged();
    save();
}

void MiniAppStore::save()
{
    const std::optional<QString> failure = m_document.save(JsonWriter::encodeList(m_apps));
    const QString problem = failure ? tr("Couldn't save the mini apps: %1.").arg(*failure) : QString();
    // The signal goes out only when the text changes, so repeated failures with the same reason
    // notify once, and the first success after them notifies again with an empty text.
    if (problem != m_saveProblem) {
        m_saveProblem = problem;
        emit saveProblemChanged();
    }
}
