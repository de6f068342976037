// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_editor/preview_worker.h"

#include <utility>

#include "core/workflow/preview.h"

namespace vask {

PreviewWorker::PreviewWorker(QObject* parent)
    : QObject(parent), thread_([this](const std::stop_token& quit) { Work(quit); }) {}

PreviewWorker::~PreviewWorker() {
  {
    const std::lock_guard lock(mutex_);
    current_.request_stop();
  }
  thread_.request_stop();
  wake_.notify_all();
  thread_.join();
}

void PreviewWorker::Request(PreviewRequest request) {
  const std::lock_guard lock(mutex_);
  next_ = std::move(request);
  ++requested_;
  current_.request_stop();  // its rows would come too late to be shown
  wake_.notify_all();
}

void PreviewWorker::Cancel() {
  const std::lock_guard lock(mutex_);
  next_.reset();
  ++requested_;  // whatever is delivered now is of an older request
  current_.request_stop();
}

void PreviewWorker::Work(const std::stop_token& quit) {
  while (true) {
    std::optional<PreviewRequest> request;
    std::uint64_t number = 0;
    std::stop_token stop;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, quit, [this] { return next_.has_value(); })) return;
      request = std::move(next_);
      next_.reset();
      number = requested_;
      current_ = std::stop_source();
      stop = current_.get_token();
    }
    const RuleState rules = PreviewRules(request->Table, request->Before, request->After, request->Selected);
    std::shared_ptr<const CandidateList> rows = PreviewFolder(request->Folder, rules, request->OwnFiles, {stop, {}});
    if (!stop.stop_requested()) Deliver(number, std::move(rows));
  }
}

// Hands the rows to the window's thread, unless a later request came meanwhile.
void PreviewWorker::Deliver(std::uint64_t number, std::shared_ptr<const CandidateList> rows) {
  QMetaObject::invokeMethod(
      this,
      [this, number, rows = std::move(rows)] {
        {
          const std::lock_guard lock(mutex_);
          if (number != requested_) return;
        }
        Q_EMIT Ready(rows);
      },
      Qt::QueuedConnection);
}

}  // namespace vask
