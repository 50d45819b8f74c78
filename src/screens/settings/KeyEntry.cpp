/*
 * Takes a typed API key from draft to stored key. submit() trims the draft, turns away an evident
 * mix-up of services and otherwise starts checked(), which has the settings store check and save
 * the key and turns known failures into text. finish() receives that text, where empty means
 * success, and ends the checking state that blocks a second submit.
 */
#include "screens/settings/KeyEntry.h"

#include "openai/APIError.h"
#include "screens/common/StoreSingletons.h"
#include "screens/settings/SettingsTexts.h"
#include "settings/SettingsStore.h"

#include <QCoroTask>

KeyEntry::KeyEntry(QObject *parent) : QObject(parent) {}

void KeyEntry::setService(Service service)
{
    if (service == m_service)
        return;
    m_service = service;
    emit serviceChanged();
}

void KeyEntry::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    // Compared before and after, so stateChanged is sent only when submitting becomes possible or
    // impossible: going from "" to "a" sends it, from "a" to "ab" doesn't.
    const bool couldSubmit = canSubmit();
    m_draft = draft;
    emit draftChanged();
    if (canSubmit() != couldSubmit)
        emit stateChanged();
}

bool KeyEntry::canSubmit() const { return !m_checking && !m_draft.trimmed().isEmpty(); }

void KeyEntry::submit()
{
    if (!canSubmit())
        return;
    const QString key = m_draft.trimmed();
    // An OpenAI key would be refused by Groq anyway, and is not sent to a service it isn't for.
    if (m_service == Service::Groq && key.startsWith(SettingsTexts::openAIKeyPrefix)) {
        m_problem = tr("That looks like an OpenAI API key. Groq uses its own, which start with %1.")
                        .arg(SettingsTexts::groqKeyPrefix);
        emit stateChanged();
        return;
    }
    m_checking = true;
    m_problem.clear();
    emit stateChanged();
    // With this as the context, finish() is not called once the object is gone.
    QCoro::connect(checked(StoreSingletons::app()->settings(), m_service, key), this,
                   [this](const QString &problem) { finish(problem); });
}

void KeyEntry::clear()
{
    setDraft(QString());
    if (m_problem.isEmpty())
        return;
    m_problem.clear();
    emit stateChanged();
}

// Static, with the service and key passed by value, so the coroutine doesn't depend on the
// KeyEntry outliving the check.
QCoro::Task<QString> KeyEntry::checked(SettingsStore *settings, Service service, QString key)
{
    try {
        if (service == Service::OpenAI)
            co_await settings->saveAPIKey(key);
        else
            co_await settings->saveGroqKey(key);
    } catch (const APIError &error) {
        co_return SettingsStore::keyCheckFailureText(error);
    } catch (const InvalidKeyError &error) {
        co_return error.text();
    }
    co_return QString();
}

void KeyEntry::finish(const QString &problem)
{
    m_checking = false;
    m_problem = problem;
    if (problem.isEmpty())
        m_draft.clear();
    emit stateChanged();
    if (problem.isEmpty())
        emit draftChanged();
}
