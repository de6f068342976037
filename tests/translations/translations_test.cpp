// SPDX-License-Identifier: GPL-3.0-or-later
// Every translation file translates every text, keeps its counts and its
// access key, and the program chooses the language the user asked for.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <vector>

#include "ui/kit/translations.h"

namespace vask {
namespace {

struct Message {
  QString context;
  QString source;
  QString translation;
  bool finished = false;
};

std::vector<Message> ReadMessages(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<Message> messages;
  QXmlStreamReader xml(&file);
  QString context;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"message") {
      messages.push_back({context, {}, {}, false});
    } else if (xml.name() == u"source") {
      messages.back().source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      const auto type = xml.attributes().value(QStringLiteral("type"));
      messages.back().finished = type.isEmpty();
      messages.back().translation = xml.readElementText();
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return messages;
}

// The access key of a menu or button text ("&Scan", "スキャン(&T)"), if any.
qsizetype AccessKeys(const QString& text) {
  static const QRegularExpression key(QStringLiteral("&[^&\\s]"));
  return text.count(key);
}

class TranslationFileTest : public testing::TestWithParam<const char*> {};

TEST_P(TranslationFileTest, TranslatesEveryTextWithItsCountsAndAccessKey) {
  const std::vector<Message> messages = ReadMessages(QString::fromUtf8(GetParam()));
  ASSERT_FALSE(messages.empty());
  for (const Message& m : messages) {
    const std::string where = QString(m.context + u": " + m.source).toStdString();
    EXPECT_TRUE(m.finished && !m.translation.isEmpty()) << "not translated: " << where;
    // The counts go into the translation in the order of the source.
    EXPECT_EQ(m.translation.count(u"%d"), m.source.count(u"%d")) << where;
    // A menu item or button keeps its access key; a box's button may gain one.
    if (AccessKeys(m.source) > 0) {
      EXPECT_EQ(AccessKeys(m.translation), AccessKeys(m.source)) << where;
    }
    EXPECT_EQ(m.translation.endsWith(u'\n'), m.source.endsWith(u'\n')) << "a path follows: " << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TranslationFileTest, testing::Values(VASK_TS_FILES));

TEST(ChooseLanguageTest, TakesTheFirstLanguageThatIsJapaneseOrTranslated) {
  const QStringList translated{QStringLiteral("en"), QStringLiteral("de_AT")};
  const struct {
    QStringList wanted;
    const char* chosen;
  } cases[] = {
      {{"en-US", "en"}, "en"}, {{"en_GB"}, "en"},          {{"ja-JP", "ja"}, "ja"},
      {{"ja", "en"}, "ja"},    {{"fr-FR", "en-US"}, "en"}, {{"de-AT"}, "de_AT"},
      {{"de-DE"}, "ja"},  // only Austrian German is translated
      {{"C"}, "ja"},           {{"POSIX"}, "ja"},          {{}, "ja"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseLanguage(c.wanted, translated).toStdString(), c.chosen) << c.wanted.join(u',').toStdString();
  }
}

TEST(ChooseLanguageTest, TheProgramCarriesItsEnglishTranslation) {
  EXPECT_TRUE(TranslatedLanguages().contains(QStringLiteral("en")));
}

}  // namespace
}  // namespace vask
