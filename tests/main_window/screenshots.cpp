// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's screenshots: the main window after a scan and a rename,
// once in the light Fusion theme and once in a dark one, and the table editor
// trying its rules on a sample name, in the language of the locale. Run it on
// a real X server (scripts/screenshots.sh runs it under Xvfb, once a
// language); it writes screenshot.png, screenshot-dark.png and
// table-editor.png into the folder it is given, each name followed by "-" and
// the tag when one is given ("screenshot-en.png").

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <string>

#include "core/app/program_files.h"
#include "support/dark_palette.h"
#include "support/named_child.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"
#include "ui/kit/qt_interaction.h"
#include "ui/main_window/application.h"
#include "ui/main_window/main_window.h"
#include "ui/table_editor/add_table.h"

namespace {

using vask::testing::NamedChild;

// The questions of a scan and a rename, answered OK without a box.
class AnswerOk : public vask::QtInteraction {
 public:
  vask::Answer MessageBox(vask::Owner, std::u16string_view, std::u16string_view, vask::Buttons, vask::Icon) override {
    return vask::Answer::Ok;
  }
};

// A folder of photos and documents as a person has them, one of whose new
// names is taken already; returns its path.
std::string FillFolder(const vask::testing::TempDir& home) {
  const std::string photos = home.CreateDir("photos");
  for (const char* name :
       {"IMG_20261201_093012.JPG", "IMG_20261201_093547.JPG", "IMG_20261202_181203.JPG", "IMG_20261203_120011.JPG",
        "IMG_20261205_075532.JPG", "notes draft.txt", "report_old.doc", "report.doc", "旅行 メモ.txt"}) {
    home.CreateFile(std::string("photos/") + name, "content");
  }
  return photos;
}

const std::vector<std::pair<std::u16string, std::u16string>> kRules = {
    {u"^IMG_(\\d{4})(\\d{2})(\\d{2})_(\\d+)\\.JPG$", u"$1-$2-$3_$4.jpg"},
    {u" ", u"_"},
    {u"_old", u""},
};

// Scans, leaves the last row unticked, renames, ticks the failed row again,
// and selects a renamed row. False when the window could not be shown.
bool ShowAfterARename(vask::TForm1& form, vask::Renamer& renamer) {
  NamedChild<QAction>(form, "T1")->trigger();
  const std::size_t last = renamer.Candidates().Size() - 1;
  renamer.SetChecked(last, false);
  NamedChild<QAction>(form, "R1")->trigger();
  renamer.SetChecked(last - 1, true);
  auto* list = NamedChild<QTableView>(form, "ListView1");
  list->selectionModel()->select(list->model()->index(1, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  form.resize(760, 360);
  form.move(0, 0);
  form.show();
  form.activateWindow();
  list->setFocus();
  if (!QTest::qWaitForWindowExposed(&form)) return false;
  QTest::qWait(300);
  return true;
}

// The table editor over the rules, the first one chosen, trying them on a photo's name.
bool ShowTableEditor(vask::TAddTable& editor) {
  editor.move(0, 0);
  editor.show();
  if (!QTest::qWaitForWindowExposed(&editor)) return false;
  NamedChild<QTableView>(editor, "ListView1")->selectRow(0);
  NamedChild<QLineEdit>(editor, "Edit3")->setText(QStringLiteral("IMG_20261201_093012.JPG"));
  QTest::mouseClick(NamedChild<QPushButton>(editor, "Button8"), Qt::LeftButton);
  QTest::qWait(300);
  return true;
}

// The main window after a rename, or with `editor` the table editor over it.
bool TakeScreenshot(const QPalette& palette, const QString& path, bool editor = false) {
  QApplication::setPalette(palette);
  vask::testing::TempDir exe;
  vask::testing::TempDir home;
  const std::string photos = FillFolder(home);
  exe.CreateFile("vasksetting.vsk", vask::testing::TableFileBytes(kRules));
  exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + photos + "\n");
  AnswerOk ui;
  vask::Renamer renamer(vask::FilesBesideProgram(exe.Path()), ui);
  vask::TForm1 form(renamer, ui);
  if (!ShowAfterARename(form, renamer)) return false;
  auto* table_editor = NamedChild<vask::TAddTable>(form, "AddTable");
  if (editor && !ShowTableEditor(*table_editor)) return false;
  QWidget* shown = editor ? static_cast<QWidget*>(table_editor) : &form;
  const QPixmap shot = shown->screen()->grabWindow(shown->winId());
  table_editor->hide();
  form.hide();
  return shot.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  vask::VaskApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <output folder> [language tag of the file names]\n", argv[0]);
    return 2;
  }
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Absolute, since a scan makes the scanned folder the working folder.
  const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const QString suffix = argc == 3 ? u'-' + QString::fromLocal8Bit(argv[2]) : QString();
  const QPalette light = QApplication::style()->standardPalette();
  const bool main_light = TakeScreenshot(light, folder + "/screenshot" + suffix + ".png");
  const bool main_dark = TakeScreenshot(vask::testing::DarkPalette(), folder + "/screenshot-dark" + suffix + ".png");
  const bool editor = TakeScreenshot(light, folder + "/table-editor" + suffix + ".png", true);
  return main_light && main_dark && editor ? 0 : 1;
}
