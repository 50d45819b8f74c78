#pragma once

#include "core/Task.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The state behind a Save button: saving a blob into the photo library and showing how that
// went for 2 seconds.
class ImageSaver : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum class State {
        Idle,
        Saving,
        Saved,
        Failed
    };
    Q_ENUM(State)

    // How long "Saved" or "Couldn't save" stays before the button reads "Save" again.
    static constexpr std::chrono::milliseconds resultShown{2000};

    using QObject::QObject;
    ~ImageSaver() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    State state() const { return m_state; }

    // Starts a save unless one is running; a refused or failed save ends as Failed.
    Q_INVOKABLE void save();

signals:
    void fileNameChanged();
    void stateChanged();

private:
    QCoro::Task<> saveTask(QString fileName, CancelToken token);
    void setState(State state);

    QString m_fileName;
    State m_state = State::Idle;
    TaskHandle m_task;
};
