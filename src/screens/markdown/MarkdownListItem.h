#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One item of a list block: its marker as written (a bullet, a task box or the number), what a
// screen reader says for the marker ("" for a bullet), its text, and its nesting level from 0.
class MarkdownListItem
{
    Q_GADGET
    QML_VALUE_TYPE(markdownListItem)
    QML_UNCREATABLE("Made by MarkdownBlocks.")
    Q_PROPERTY(QString marker MEMBER marker CONSTANT)
    Q_PROPERTY(QString accessibleMarker MEMBER accessibleMarker CONSTANT)
    Q_PROPERTY(QString displayText MEMBER displayText CONSTANT)
    Q_PROPERTY(bool rich MEMBER rich CONSTANT)
    Q_PROPERTY(QString accessibleText MEMBER accessibleText CONSTANT)
    Q_PROPERTY(int level MEMBER level CONSTANT)

public:
    QString marker;
    QString accessibleMarker;
    QString displayText;
    bool rich = false;
    QString accessibleText;
    int level = 0;

    friend bool operator==(const MarkdownListItem &, const MarkdownListItem &) = default;
};
