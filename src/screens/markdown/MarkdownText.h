#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A piece of a reply's inline text as a TextEdit shows it, displayText (rich text where rich),
// with the plain reading of it for the accessibility tree: a cell of a table.
class MarkdownText
{
    Q_GADGET
    QML_VALUE_TYPE(markdownText)
    QML_UNCREATABLE("Made by MarkdownBlocks.")
    Q_PROPERTY(QString displayText MEMBER displayText CONSTANT)
    Q_PROPERTY(bool rich MEMBER rich CONSTANT)
    Q_PROPERTY(QString accessibleText MEMBER accessibleText CONSTANT)

public:
    QString displayText;
    bool rich = false;
    QString accessibleText;

    friend bool operator==(const MarkdownText &, const MarkdownText &) = default;
};
