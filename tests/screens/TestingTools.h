#pragma once

#include "FileSizeLimit.h"

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class QQuickItem;
class StandIn;
class TovanirChatApp;

// The screen tests' window on what the user cannot see: the stand-in service, the data folder
// and the key store. The screens themselves never use it.
class TestingTools : public QObject
{
    Q_OBJECT

public:
    TestingTools(StandIn &standIn, TovanirChatApp &app, QObject *parent = nullptr);

    // Scripts the stand-in (see tools/standin) and lists what it received.
    Q_INVOKABLE void script(const QJsonObject &document) const;
    Q_INVOKABLE void resetStandIn() const;
    Q_INVOKABLE int requestCount(const QString &method, const QString &pathPrefix) const;

    // The file names in the blob folder, sorted.
    Q_INVOKABLE QStringList blobNames() const;
    // Writes a blob file of that name directly, as if an earlier run had left it.
    Q_INVOKABLE void writeBlob(const QString &name) const;

    // Stores a PNG of that size, a gradient, as a new blob (as a generated image would be) and
    // returns its name.
    Q_INVOKABLE QString storeTestImage(int width, int height) const;
    // Points the desktop's Pictures folder at a fresh folder of the test, or, when `writable`
    // is false, at a folder that cannot be made; returns it.
    Q_INVOKABLE QString usePicturesFolder(bool writable) const;
    // The files in a folder, sorted; none when it does not exist.
    Q_INVOKABLE QStringList fileNames(const QString &folder) const;
    // Makes a file of that name in a temporary folder of the test, holding the text, or, with
    // size above 0, that many bytes (sparse); returns its URL, as a file picker would.
    Q_INVOKABLE QUrl makeFile(const QString &name, const QString &text, qint64 size = 0) const;
    // Makes a PNG picture of that name and size in the same folder; returns its URL.
    Q_INVOKABLE QUrl makeImage(const QString &name, int width, int height) const;
    Q_INVOKABLE QString clipboardText() const;

    // Stores or removes the OpenAI key as the settings screen would, waiting until done.
    Q_INVOKABLE void storeAPIKey(const QString &key) const;
    Q_INVOKABLE void removeAPIKey() const;
    Q_INVOKABLE void removeGroqKey() const;

    // Writes a preference as an earlier run would have left it.
    Q_INVOKABLE void setPreference(const QString &key, const QString &value) const;

    // The screens' text in the language the test runs in, so a test reads the same in every
    // language: translated("OnboardingView", "Continue").
    Q_INVOKABLE QString translated(const QString &context, const QString &source, int count = -1) const;
    Q_INVOKABLE void storeGroqKey(const QString &key) const;

    // Waits until no reply is under way, then discards the conversation, as "New chat" does.
    Q_INVOKABLE void newChat() const;

    // Writes a width × height picture file (PNG, or JPEG for a ".jpg" name) in the test's temp
    // folder and returns its location; bytes that are no image for any other name.
    Q_INVOKABLE QUrl writePicture(const QString &name, int width, int height) const;
    // Puts a picture on the clipboard, or empties it.
    Q_INVOKABLE void putPictureOnClipboard(int width, int height) const;
    // Puts files on the clipboard as a file manager's Copy does: their locations as a
    // text/uri-list, and their paths as text.
    Q_INVOKABLE void putFilesOnClipboard(const QList<QUrl> &files) const;
    Q_INVOKABLE void clearClipboard() const;

    // Caps the size of the files this process writes, so that writing a blob fails as on a
    // full disk; endFileSizeLimit lifts it.
    Q_INVOKABLE void limitFileSize(qint64 bytes);
    Q_INVOKABLE void endFileSizeLimit();
    // The system's words for the failure of a write past that cap.
    Q_INVOKABLE QString fileTooLargeReason() const;

    // Says the words into the virtual microphone of scripts/test-session and returns at once;
    // false when there is no virtual microphone.
    Q_INVOKABLE bool speak(const QString &words) const;

    // The process's resident memory now, in kilobytes.
    Q_INVOKABLE double residentKilobytes() const;
    // The colour code of that kind ("keyword", "string", …) is drawn in, light or dark.
    Q_INVOKABLE QColor codeColour(const QString &kind, bool dark) const;
    // How many pixels of the item, as its window shows it now, are within a small distance of
    // the colour (text is smoothed at its edges, so only the cores of its strokes match).
    Q_INVOKABLE int pixelsOfColour(QQuickItem *item, const QColor &colour) const;

    // Saves the item's window as "<name>-<light|dark>-<language>.png" in the folder named by
    // TOVANIR_SCREENSHOTS (scripts/screenshots sets it); does nothing when it is not set.
    Q_INVOKABLE void screenshot(QQuickItem *item, const QString &name) const;

private:
    StandIn &m_standIn;
    TovanirChatApp &m_app;
    QTemporaryDir m_files;
    std::unique_ptr<FileSizeLimit> m_fileSizeLimit;
};
