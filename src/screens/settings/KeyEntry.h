#pragma once

#include <QObject>
#include <QQmlEngine>

class SettingsStore;

namespace QCoro {
template <typename T>
class Task;
}

// A key being typed on the welcome screen or in Settings: the draft, whether the settings store
// is checking it, and what went wrong, in the store's words. A check the screen leaves behind
// still finishes in the store.
class KeyEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Service service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    // Whether submit() would check the draft: there is a key beside spaces and no check runs.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY stateChanged)
    // Why the last check refused the key; empty otherwise.
    Q_PROPERTY(QString problem READ problem NOTIFY stateChanged)

public:
    enum class Service {
        OpenAI,
        Groq
    };
    Q_ENUM(Service)

    explicit KeyEntry(QObject *parent = nullptr);

    Service service() const { return m_service; }
    void setService(Service service);
    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    bool canSubmit() const;
    bool checking() const { return m_checking; }
    QString problem() const { return m_problem; }

    // Checks the trimmed draft with the service and stores it; the draft empties once it is kept.
    Q_INVOKABLE void submit();
    // Empties the draft and forgets the last problem.
    Q_INVOKABLE void clear();

signals:
    void serviceChanged();
    void draftChanged();
    void stateChanged();

private:
    // The problem the store's check of the key ended with; empty when the key was kept.
    static QCoro::Task<QString> checked(SettingsStore *settings, Service service, QString key);
    void finish(const QString &problem);

    Service m_service = Service::OpenAI;
    QString m_draft;
    bool m_checking = false;
    QString m_problem;
};
