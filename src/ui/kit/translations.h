// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language of the program's texts. The Japanese texts in the code are the
// source texts; a translation (":/i18n/vaskrenamer_<language>.qm", built
// from translations/vaskrenamer_<language>.ts) gives them in another
// language. Qt's own buttons and dialogs follow the same language.

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace vask {

// The language for the user's UI languages, most wanted first ("en-US",
// "ja", "C"): the first that is Japanese or has a translation among
// `translated` ("en", "de_AT"; a language's name or name and territory).
// "ja" when none is: a locale with no translation gets the source texts.
QString ChooseLanguage(const QStringList& ui_languages, const QStringList& translated);

// The languages the program has a translation of, as ChooseLanguage takes them.
QStringList TranslatedLanguages();

// Installs in `app` the translations of the language chosen for
// `ui_languages` (by default the user's: LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG): the program's, which the core's marked texts go through too, and
// Qt's own. Returns the language chosen.
QString InstallTranslations(QCoreApplication& app, const QStringList& ui_languages = QLocale::system().uiLanguages());

}  // namespace vask
