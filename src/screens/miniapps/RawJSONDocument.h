#pragma once

#include "core/Task.h"
#include "storage/StoredFile.h"

#include <QObject>
#include <QQmlEngine>

class RunStore;

// The raw request or response of a mini app's last run, formatted for reading away from the
// UI thread. Follows the run store, so a response that arrives meanwhile is loaded at once.
class RawJSONDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appId READ appId WRITE setAppId NOTIFY appIdChanged)
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY partChanged)
    // Whether the run's result refers to the selected document.
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY documentChanged)
    // The formatted text; empty while nothing is loaded.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY textChanged)

public:
    enum class Part {
        Request,
        Response
    };
    Q_ENUM(Part)

    explicit RawJSONDocument(QObject *parent = nullptr);
    ~RawJSONDocument() override;

    QString appId() const;
    void setAppId(const QString &id);
    Part part() const { return m_part; }
    void setPart(Part part);
    bool hasDocument() const { return m_document.has_value(); }
    QString text() const { return m_text.value_or(QString()); }
    bool loaded() const { return m_text.has_value(); }

    // Puts the full, unshortened text on the clipboard.
    Q_INVOKABLE void copy();

signals:
    void appIdChanged();
    void partChanged();
    void documentChanged();
    void textChanged();
    // The clipboard holds the full text.
    void copied();

private:
    std::optional<StoredFile> currentDocument() const;
    void follow();
    void load();

    RunStore *m_runs;
    QUuid m_appId;
    Part m_part = Part::Request;
    std::optional<StoredFile> m_document;
    std::optional<QString> m_text;
    // Whether a document was looked up yet; until then even "none" is news.
    bool m_following = false;
    TaskHandle m_loading;
    TaskHandle m_copying;
};
