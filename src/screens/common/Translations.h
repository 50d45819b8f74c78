#pragma once

class QCoreApplication;

// Installs the screens' texts for the desktop's preferred languages: every module's
// compiled translation under ":/i18n" ("<module>_<language>.qm"). English needs none.
void installScreenTranslations(QCoreApplication &application);
