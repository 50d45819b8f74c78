#pragma once

#include "highlighting/CodeSpan.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QtQml/qqmlregistration.h>

// Colours a code block's TextEdit after its language label: the text shows plain at once and
// takes its colours when the highlighter, off the main thread, has them (at once for a block
// highlighted before). Only how the text is drawn changes: the document still holds the plain
// code, for selection, copying and the accessibility tree.
class CodeHighlight : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The TextEdit's textDocument. (Typed as an object: qmllint finds no QML type for
    // QQuickTextDocument in Qt 6.4's type information.)
    Q_PROPERTY(QObject *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    // Picks the dark palette.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    // Whether the text shows colours now (false for plain text, and until they are ready).
    Q_PROPERTY(bool coloured READ coloured NOTIFY colouredChanged)

public:
    explicit CodeHighlight(QObject *parent = nullptr);

    QObject *document() const { return m_document; }
    void setDocument(QObject *document);
    QString code() const { return m_code; }
    void setCode(const QString &code);
    QString language() const { return m_language; }
    void setLanguage(const QString &language);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    bool coloured() const;

signals:
    void documentChanged();
    void codeChanged();
    void languageChanged();
    void darkChanged();
    void colouredChanged();

private:
    class Painter;

    void request();
    void show(const CodeSpans &spans);

    QPointer<QQuickTextDocument> m_document;
    QString m_code;
    QString m_language;
    bool m_dark = false;
    CodeSpans m_spans;
    QFutureWatcher<CodeSpans> m_pending;
    Painter *m_painter = nullptr;
};
