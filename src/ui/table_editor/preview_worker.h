// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the table editor's preview on a thread of its own, so that typing
// never waits for a folder: each request stops the one in work, and only the
// latest one's rows come back, on the window's thread. The folder is read
// once and scanned again for each request while it stays as it was.

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/rules/rule_state.h"
#include "core/workflow/candidate_list.h"
#include "core/workflow/preview.h"

namespace vask {

// What to preview: the folder, the table's rules, and the typed rule with
// the row it stands for (see PreviewRules).
struct PreviewRequest {
  std::string Folder;
  RuleState Table;
  std::u16string Before, After;
  int Selected = -1;
  std::vector<std::string> OwnFiles;
};

class PreviewWorker : public QObject {
  Q_OBJECT

 public:
  explicit PreviewWorker(QObject* parent = nullptr);
  // Stops the work in hand and waits for the thread.
  ~PreviewWorker() override;

  // Makes the preview of `request`, in place of any earlier one.
  void Request(PreviewRequest request);
  // Frees `rows` on the preview's thread: a million rows take a good part
  // of a frame to free.
  void LetGo(std::shared_ptr<const CandidateList> rows);
  // Stops the request in work and drops any not yet begun: none comes back.
  // The folder read is let go too.
  void Cancel();

 Q_SIGNALS:
  // The rows of the latest request; null when its folder could not be read.
  // A large folder's first rows come first, without predictions and not
  // `whole`; its whole rows with their predictions follow.
  void Ready(std::shared_ptr<const CandidateList> rows, bool whole);

 private:
  void Work(const std::stop_token& quit);
  void Preview(const PreviewRequest& request, std::uint64_t number, const std::stop_token& stop);
  std::shared_ptr<const PreviewSource> SourceFor(const PreviewRequest& request, const std::stop_token& stop);
  void Deliver(std::uint64_t number, std::shared_ptr<const CandidateList> rows, bool whole);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<PreviewRequest> next_;                        // guarded by mutex_
  std::stop_source current_;                                  // stops the request in work; guarded by mutex_
  std::uint64_t requested_ = 0;                               // the latest request's number; guarded by mutex_
  std::shared_ptr<const PreviewSource> source_;               // the folder last read; guarded by mutex_
  std::vector<std::shared_ptr<const CandidateList>> let_go_;  // rows to free; guarded by mutex_
  std::jthread thread_;                                       // last: it starts once the rest is made
};

}  // namespace vask
