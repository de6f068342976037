// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/work_runner.h"

#include <QEventLoop>

#include <exception>
#include <thread>
#include <utility>

#include "core/platform/assert.h"
#include "ui/kit/work_runner_probe.h"

namespace vask {
namespace {

// How often the progress of a running work is shown.
constexpr int kProgressIntervalMs = 50;

// The probe of the test seam and the runner whose work it follows.
struct ProgressProbe {
  const QtWorkRunner* runner = nullptr;
  std::function<void(std::size_t done)> probe;
};
ProgressProbe progress_probe;

void Probe(const QtWorkRunner& runner, std::size_t done) {
  if (progress_probe.runner == &runner && progress_probe.probe) progress_probe.probe(done);
}

}  // namespace

void SetProgressProbe(const QtWorkRunner& runner, std::function<void(std::size_t done)> probe) {
  VASK_ASSERT(!runner.Busy());  // the work's thread reads the probe
  progress_probe = {&runner, std::move(probe)};
}

QtWorkRunner::QtWorkRunner(QObject* parent) : QObject(parent) {
  progress_timer_.setInterval(kProgressIntervalMs);
  connect(&progress_timer_, &QTimer::timeout, this, &QtWorkRunner::ShowProgress);
}

void QtWorkRunner::Run(const std::function<void(const WorkControl&)>& work) {
  VASK_ASSERT(!busy_);  // a second run would take over the first one's stop and nest its loop
  stop_ = std::stop_source();
  done_ = 0;
  total_ = 0;
  const WorkControl control{stop_.get_token(), [this](std::size_t done, std::size_t total) {
                              Probe(*this, done);
                              total_ = total;
                              done_ = done;
                            }};
  busy_ = true;
  Q_EMIT Started();
  progress_timer_.start();
  QEventLoop loop;
  std::exception_ptr error;
  std::thread thread([&] {
    try {
      work(control);
    } catch (...) {
      error = std::current_exception();
    }
    // Queued: the loop ends once it runs, even when the work ended first.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  thread.join();
  progress_timer_.stop();
  ShowProgress();
  busy_ = false;
  Q_EMIT Finished();
  if (error) std::rethrow_exception(error);
}

void QtWorkRunner::Stop() {
  if (busy_) stop_.request_stop();
}

void QtWorkRunner::ShowProgress() { Q_EMIT Progressed(done_.load(), total_.load()); }

}  // namespace vask
