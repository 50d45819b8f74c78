/*
 * Derives the module names from the translation files in the resources, then installs at most one
 * translator for each.
 */
#include "screens/common/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

using namespace Qt::StringLiterals;

void installScreenTranslations(QCoreApplication &application)
{
    // Captures the lower-case letters before the first underscore: "chat_de.qm" gives "chat".
    static const QRegularExpression moduleName(u"^([a-z]+)_.*\\.qm$"_s);
    // A set, because a module with several languages has several files but needs one translator.
    QSet<QString> modules;
    for (const QString &file : QDir(u":/i18n"_s).entryList({u"*.qm"_s}, QDir::Files)) {
        if (const auto match = moduleName.match(file); match.hasMatch())
            modules.insert(match.captured(1));
    }
    for (const QString &module : modules) {
        auto *translator = new QTranslator(&application);
        // Picks the first of the desktop's languages (LANGUAGE, then LC_MESSAGES/LANG) it has.
        if (translator->load(QLocale(), module, u"_"_s, u":/i18n"_s))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}
