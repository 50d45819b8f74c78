#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What the Share menus do with an image blob or a reply's text on a desktop: copy it, save a
// copy where the user chooses, or open a copy with the desktop's default application. Files
// are written on a worker thread; a failure is reported through failed() with the text to show.
class ShareActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // Puts the decoded image on the clipboard (decoded off the UI thread).
    Q_INVOKABLE void copyImage(const QString &fileName);
    // Writes the blob's bytes, unchanged, to a local file.
    Q_INVOKABLE void saveImageCopy(const QString &fileName, const QUrl &destination);
    // Opens a copy in the temporary folder, so that an editor cannot change the stored image.
    Q_INVOKABLE void openImage(const QString &fileName);

    Q_INVOKABLE void saveText(const QString &text, const QUrl &destination);
    // Opens the text as a Markdown file in the temporary folder.
    Q_INVOKABLE void openText(const QString &text);

    // Where the save dialogs start: "Tovanir Chat image.<extension>" in the Pictures folder,
    // and "Tovanir Chat reply.md" in the Documents folder.
    Q_INVOKABLE static QUrl suggestedImageLocation(const QString &fileName);
    Q_INVOKABLE static QUrl suggestedTextLocation();

signals:
    void failed(const QString &message);

private:
    QCoro::Task<> copyImageTask(QString fileName);
    QCoro::Task<> writeTask(QString source, QByteArray text, QString path, bool open);
};
