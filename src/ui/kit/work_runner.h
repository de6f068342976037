// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long work run on a thread of its own while the window's thread goes on
// handling events: the window repaints and the user can stop the work.

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <functional>
#include <stop_token>

#include "core/platform/work_control.h"

namespace vask {

class QtWorkRunner : public QObject, public WorkRunner {
  Q_OBJECT

 public:
  explicit QtWorkRunner(QObject* parent = nullptr);

  // Runs `work` on a thread of its own and handles the window's events until
  // it has ended; rethrows what the work threw. Never while a work runs. Started comes before the work
  // starts, Progressed now and then while it runs, Finished after its end.
  void Run(const std::function<void(const WorkControl&)>& work) override;
  // True while a work runs.
  bool Busy() const { return busy_; }
  // Asks the running work to stop; nothing when none runs.
  void Stop();

 Q_SIGNALS:
  void Started();
  void Progressed(qulonglong done, qulonglong total);
  void Finished();

 private:
  void ShowProgress();

  bool busy_ = false;
  std::stop_source stop_;
  std::atomic<std::size_t> done_ = 0;
  std::atomic<std::size_t> total_ = 0;
  QTimer progress_timer_;
};

}  // namespace vask
