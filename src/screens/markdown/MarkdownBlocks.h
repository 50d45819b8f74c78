#pragma once

#include "screens/markdown/MarkdownListItem.h"
#include "screens/markdown/MarkdownText.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A reply's Markdown as a list model of typed blocks for MarkdownView: the text is parsed once
// when it changes, and every inline text is turned into what a TextEdit shows — rich text only
// where the Markdown has styling or links, plain text otherwise, which lays out faster — with a
// plain reading of it for the accessibility tree.
//
// Roles: kind (a Kind); for paragraphs, headings and quotes: displayText, rich (whether
// displayText is rich text), accessibleText; for headings: level; for code: language, code; for
// lists: items (MarkdownListItem values); for tables: columns and cells (MarkdownText values:
// the header's cells, then every row with exactly the header's number of cells: missing cells
// empty, extra cells dropped), and for a table drawn in pieces (MarkdownParts) headerShown,
// continuedAbove, continuedBelow and sizingCells (the cells every piece lays out unseen so that
// its columns are as wide as the others').
class MarkdownBlocks : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    enum Kind {
        Paragraph,
        Heading,
        List,
        Quote,
        Code,
        Table,
        Rule
    };
    Q_ENUM(Kind)

    enum Role {
        KindRole = Qt::UserRole + 1,
        DisplayRole,
        RichRole,
        AccessibleTextRole,
        LevelRole,
        LanguageRole,
        CodeRole,
        ItemsRole,
        ColumnsRole,
        CellsRole,
        HeaderShownRole,
        ContinuedAboveRole,
        ContinuedBelowRole,
        SizingCellsRole,
    };

    // One block, laid out for the view; fields a kind does not use stay empty.
    struct Row
    {
        Kind kind = Paragraph;
        QString display;
        bool rich = false;
        QString accessibleText;
        int level = 0;
        QString language;
        QString code;
        QVariantList items;
        int columns = 0;
        QVariantList cells;
        bool headerShown = true;
        bool continuedAbove = false;
        bool continuedBelow = false;
        QVariantList sizingCells;
    };

    using QAbstractListModel::QAbstractListModel;

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Shows rows laid out beforehand (a part of a long reply) instead of a text's.
    void showRows(QList<Row> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The rows of a Markdown text, as the model holds them.
    static QList<Row> rows(const QString &markdown);

signals:
    void textChanged();

private:
    QString m_text;
    QList<Row> m_rows;
};
