/*
 * Loads the program's built-in translation for a locale and installs it into the running
 * application.
 */
#include "core/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

QTranslator *installTranslations(const QLocale &locale)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    // The application is the translator's parent, so it owns it; a load or install that fails
    // deletes it here instead.
    auto *translator = new QTranslator(application);
    if (!translator->load(locale, QStringLiteral("quintara"), QStringLiteral("_"), QStringLiteral(":/i18n"))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QTranslator *installTranslations()
{
    return installTranslations(QLocale());
}
