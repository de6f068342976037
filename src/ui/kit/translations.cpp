// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/platform/translation.h"

namespace vask {
namespace {

// The language of the source texts.
const QString kSourceLanguage = QStringLiteral("ja");
const QString kFolder = QStringLiteral(":/i18n");
const QString kPrefix = QStringLiteral("vaskrenamer_");
const QString kSuffix = QStringLiteral(".qm");

// The core's marked texts, looked up in the translations installed in Qt.
std::u16string TranslateWithQt(const char* context, std::u16string_view source) {
  const QByteArray key = QString::fromUtf16(source.data(), static_cast<qsizetype>(source.size())).toUtf8();
  return QCoreApplication::translate(context, key.constData()).toStdU16String();
}

// Installs `translator` in `app` once it loaded; false (and it is dropped) when it did not.
bool InstallLoaded(QCoreApplication& app, QTranslator* translator, bool loaded) {
  if (loaded) return app.installTranslator(translator);
  delete translator;
  return false;
}

}  // namespace

QString ChooseLanguage(const QStringList& ui_languages, const QStringList& translated) {
  for (QString wanted : ui_languages) {
    wanted.replace(u'-', u'_');
    const QString language = wanted.section(u'_', 0, 0);
    if (language == kSourceLanguage) return kSourceLanguage;
    if (translated.contains(wanted)) return wanted;
    if (translated.contains(language)) return language;
  }
  return kSourceLanguage;
}

QStringList TranslatedLanguages() {
  QStringList languages;
  for (const QString& file : QDir(kFolder).entryList({kPrefix + u'*' + kSuffix}, QDir::Files)) {
    languages.append(file.mid(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size()));
  }
  return languages;
}

QString InstallTranslations(QCoreApplication& app, const QStringList& ui_languages) {
  QString language = ChooseLanguage(ui_languages, TranslatedLanguages());
  if (language != kSourceLanguage) {
    auto* program = new QTranslator(&app);
    if (!InstallLoaded(app, program, program->load(kFolder + u'/' + kPrefix + language + kSuffix)))
      language = kSourceLanguage;
  }
  SetTranslator(language == kSourceLanguage ? nullptr : &TranslateWithQt);
  auto* qt = new QTranslator(&app);
  InstallLoaded(app, qt,
                qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  return language;
}

}  // namespace vask
