// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program as main() makes it, over temporary folders: a rule table and
// the settings beside the program, the data folder current, the main window
// shown.

#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app/program_files.h"
#include "core/app/renamer.h"
#include "support/named_child.h"
#include "support/table_file_bytes.h"
#include "support/temp_dir.h"
#include "ui/main_window/main_window.h"

namespace vask::testing {

struct StartedProgram {
  TempDir exe;
  TempDir data;
  std::unique_ptr<Renamer> renamer;
  std::unique_ptr<TForm1> form;

  // Starts with the rule a -> b and `settings` lines added to the settings.
  explicit StartedProgram(Interaction& ui, const std::string& settings = {}) {
    exe.CreateFile("vasksetting.vsk", TableFileBytes({{u"a", u"b"}}));
    exe.CreateFile("vaskrenamer.ini", "[SETTINGS]\nSCANDIR=" + data.Path() + "\n" + settings);
    renamer = std::make_unique<Renamer>(FilesBesideProgram(exe.Path()), ui);
    form = std::make_unique<TForm1>(*renamer, ui);
    form->ShowAsSaved();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    NamedChild<QTableView>(*form, "ListView1")->setFocus();
  }
  ~StartedProgram() {
    form.reset();
    renamer.reset();
  }
};

}  // namespace vask::testing
