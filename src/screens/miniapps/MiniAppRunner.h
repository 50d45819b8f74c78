#pragma once

#include "miniapps/MiniApp.h"
#include "miniapps/Run.h"
#include "screens/messages/MessageItem.h"
#include "screens/miniapps/MiniAppFieldModel.h"

#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

#include <functional>

class MiniAppStore;
class RunStore;

// What the run screen of one mini app shows and does: the mini app as currently stored, its
// questions and fields with their picked files, the state of its run, and the import of
// picked files, photos and dropped files into a field. The run itself lives in the run store.
class MiniAppRunner : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appId READ appId WRITE setAppId NOTIFY appIdChanged)
    // False once the mini app is gone (deleted here or elsewhere).
    Q_PROPERTY(bool exists READ exists NOTIFY appChanged)
    Q_PROPERTY(QString name READ name NOTIFY appChanged)
    Q_PROPERTY(QStringList questions READ questionList NOTIFY appChanged)
    Q_PROPERTY(MiniAppFieldModel *fields READ fields CONSTANT)
    Q_PROPERTY(bool hasFields READ hasFields NOTIFY appChanged)
    Q_PROPERTY(bool running READ running NOTIFY runChanged)
    Q_PROPERTY(bool canRun READ canRun NOTIFY runChanged)
    Q_PROPERTY(bool canStartOver READ canStartOver NOTIFY runChanged)
    // The result as the message views show it; an empty message without a result.
    Q_PROPERTY(MessageItem result READ result NOTIFY resultChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY runChanged)
    Q_PROPERTY(bool hasRawRequest READ hasRawRequest NOTIFY runChanged)
    Q_PROPERTY(bool hasRawResponse READ hasRawResponse NOTIFY runChanged)
    // The last import failure, shown for four seconds.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit MiniAppRunner(QObject *parent = nullptr);

    QString appId() const;
    void setAppId(const QString &id);
    bool exists() const { return m_app.has_value(); }
    QString name() const { return m_app ? m_app->name : QString(); }
    QStringList questionList() const;
    MiniAppFieldModel *fields() { return &m_fields; }
    bool hasFields() const { return m_app && !m_app->inputs.isEmpty(); }
    bool running() const;
    bool canRun() const;
    bool canStartOver() const;
    MessageItem result() const;
    bool hasResult() const { return run().result.has_value(); }
    bool hasRawRequest() const { return hasResult() && run().result->rawRequest.has_value(); }
    bool hasRawResponse() const { return hasResult() && run().result->rawResponse.has_value(); }
    QString problem() const { return m_problem; }

    Q_INVOKABLE QString answer(const QString &question) const;
    Q_INVOKABLE void setAnswer(const QString &question, const QString &answer);
    // Imports the documents, in order, into the field; each file shows as being read until it
    // is in. An image field takes only the images among them and says so when it leaves some out.
    Q_INVOKABLE void importFiles(const QString &fieldId, const QList<QUrl> &urls);
    // Imports library photos as "photo-1.jpg", "photo-2.jpg", … in selection order: the first
    // photosPerSelection of them, saying so when there were more.
    Q_INVOKABLE void importPhotos(const QString &fieldId, const QList<QUrl> &urls);
    // Imports a picture taken with the camera as "photo.jpg".
    static constexpr int photosPerSelection = 10;

    Q_INVOKABLE void importCameraPhoto(const QString &fieldId, const QImage &picture);
    Q_INVOKABLE void removeFile(const QString &fieldId, const QString &fileId);

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void startOver();

signals:
    void appIdChanged();
    void appChanged();
    void runChanged();
    void resultChanged();
    void problemChanged();
    // The mini app was deleted while this screen showed it.
    void deleted();

private:
    Run run() const;
    void refreshApp();
    void refreshRun();
    // Runs the readers one after the other off the UI thread, each file into the field.
    void import(const QString &fieldId, const QList<std::function<PickedFile()>> &readers);
    void showProblem(const QString &text);

    MiniAppStore *m_apps;
    RunStore *m_runs;
    QUuid m_appId;
    std::optional<MiniApp> m_app;
    MiniAppFieldModel m_fields;
    std::optional<Message> m_result;
    QString m_problem;
};
