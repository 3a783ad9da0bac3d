#include "toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace keyquill {

bool installToolkitTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // The program speaks Chinese whatever the system's language, and so do Qt's dialogs.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace keyquill
