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
  source_.reset();
  ++requested_;  // whatever is delivered now is of an older request
  current_.request_stop();
}

void PreviewWorker::LetGo(std::shared_ptr<const CandidateList> rows) {
  if (!rows) return;
  const std::lock_guard lock(mutex_);
  let_go_.push_back(std::move(rows));
  wake_.notify_all();
}

void PreviewWorker::Work(const std::stop_token& quit) {
  while (true) {
    std::optional<PreviewRequest> request;
    std::uint64_t number = 0;
    std::stop_token stop;
    std::vector<std::shared_ptr<const CandidateList>> let_go;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, quit, [this] { return next_.has_value() || !let_go_.empty(); })) return;
      let_go.swap(let_go_);
      request = std::move(next_);
      next_.reset();
      number = requested_;
      current_ = std::stop_source();
      stop = current_.get_token();
    }
    let_go.clear();
    if (request) Preview(*request, number, stop);
  }
}

// Makes the preview of `request`: a large folder's first rows, then its whole rows.
void PreviewWorker::Preview(const PreviewRequest& request, std::uint64_t number, const std::stop_token& stop) {
  const RuleState rules = PreviewRules(request.Table, request.Before, request.After, request.Selected);
  std::shared_ptr<const PreviewSource> source = SourceFor(request, stop);
  if (stop.stop_requested()) return;
  if (!source) return Deliver(number, nullptr, true);
  const WorkControl control{stop, {}};
  if (std::shared_ptr<const CandidateList> first = PreviewFirstRows(*source, rules, control))
    Deliver(number, std::move(first), false);
  std::shared_ptr<const CandidateList> rows = PreviewRows(*source, rules, control);
  if (!stop.stop_requested()) Deliver(number, std::move(rows), true);
}

// The folder last read while it is as it was read, else the folder read now.
std::shared_ptr<const PreviewSource> PreviewWorker::SourceFor(const PreviewRequest& request,
                                                              const std::stop_token& stop) {
  std::shared_ptr<const PreviewSource> source;
  {
    const std::lock_guard lock(mutex_);
    source = source_;
  }
  if (source && SourceCurrent(*source, request.Folder, request.OwnFiles)) return source;
  source.reset();  // the old listing goes before the new one is read
  {
    const std::lock_guard lock(mutex_);
    source_.reset();
  }
  source = ReadPreviewSource(request.Folder, request.OwnFiles, stop);
  const std::lock_guard lock(mutex_);
  if (!stop.stop_requested()) source_ = source;
  return source;
}

// Hands the rows to the window's thread, unless a later request came meanwhile.
void PreviewWorker::Deliver(std::uint64_t number, std::shared_ptr<const CandidateList> rows, bool whole) {
  QMetaObject::invokeMethod(
      this,
      [this, number, whole, rows = std::move(rows)]() mutable {
        bool latest = false;
        {
          const std::lock_guard lock(mutex_);
          latest = number == requested_;
        }
        if (latest) Q_EMIT Ready(rows, whole);  // the window keeps a copy, and lets go of it through LetGo
        LetGo(std::move(rows));
      },
      Qt::QueuedConnection);
}

}  // namespace vask
