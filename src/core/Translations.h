#pragma once

class QLocale;
class QTranslator;

// The programs' own texts are written in English and translated through Qt's
// translation system. The translations are built into the programs, as
// ":/i18n/quintara_<language>.qm" (translations/quintara_<language>.ts).
//
// Installs into the application the translation for the first of locale's UI
// languages (QLocale::uiLanguages()) that has one: quintara_it.qm for
// "it-IT", "it-CH" or "it". Returns the installed translator, which the
// application owns (deleting it uninstalls it), or nullptr when no language
// has a translation, as under "C" or English, and the texts stay in English.
// Needs the application object: QCoreApplication::translate() reads no
// translation without one.
QTranslator *installTranslations(const QLocale &locale);

// The same for the user's language, QLocale() as the program starts.
QTranslator *installTranslations();
