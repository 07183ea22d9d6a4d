/*
 * Reports long work on stderr, either from the calling thread as it goes (Progress) or from a
 * background thread while the caller blocks (WaitNotice). Both capture whether stderr is a
 * terminal when built; WaitNotice reads Quiet once in its constructor, Progress at each update.
 * The background thread writes only its own text and stops when the WaitNotice is destroyed.
 */
#include "Progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "Messages.h"

namespace zyrak::cli {

namespace {

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace

// A total of zero or less becomes 1, so the percentage never divides by zero.
Progress::Progress(std::string what, int64_t total, std::string unit)
    : what_(Prefixed(what)), unit_(std::move(unit)), total_(total > 0 ? total : 1), terminal_(StderrIsTerminal()) {}

Progress::~Progress() { Finish(); }

void Progress::Update(int64_t done) {
  if (Quiet()) return;
  const int percent = static_cast<int>(done * 100 / total_);
  if (terminal_) {
    if (percent == lastShown_) return;
    std::fprintf(stderr, "\r%s: %3d%% (%lld of %lld %s)", what_.c_str(), percent, static_cast<long long>(done),
                 static_cast<long long>(total_), unit_.c_str());
    open_ = true;
  } else {
    // In a log only a change of quarter prints; e.g. 24% then 26% writes a line, but 26% then 49%
    // does not.
    const int quarter = percent / 25;
    // The lastShown_ >= 0 test is needed because -1 / 25 is 0, which would otherwise hide a first
    // update below 25%.
    if (quarter == lastShown_ / 25 && lastShown_ >= 0) return;
    std::fprintf(stderr, "%s: %d%% (%lld of %lld %s)\n", what_.c_str(), percent, static_cast<long long>(done),
                 static_cast<long long>(total_), unit_.c_str());
  }
  lastShown_ = percent;
}

void Progress::Finish() {
  if (open_) std::fprintf(stderr, "\n");
  open_ = false;
}

WaitNotice::WaitNotice(std::string what, int delayMs)
    : what_(Prefixed(what)), delayMs_(delayMs), terminal_(StderrIsTerminal()) {
  if (Quiet()) return;
  thread_ = std::thread([this] { Run(); });
}

WaitNotice::~WaitNotice() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // done_ is set under the lock so the thread cannot miss it between checking and waiting.
    done_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (shown_ && terminal_) std::fprintf(stderr, "\n");
}

void WaitNotice::Run() {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  // A wake before the delay ends the thread without printing, so short waits stay silent.
  if (wake_.wait_for(lock, milliseconds(delayMs_), [this] { return done_; })) return;
  std::fprintf(stderr, "%s%s...", terminal_ ? "\r" : "", what_.c_str());
  if (!terminal_) std::fprintf(stderr, "\n");
  shown_ = true;
  // A terminal shows the seconds as they pass; a log gets a line every ten.
  const auto period = terminal_ ? seconds(1) : seconds(10);
  while (!wake_.wait_for(lock, period, [this] { return done_; })) {
    const auto waited = duration_cast<seconds>(steady_clock::now() - start).count();
    if (terminal_)
      std::fprintf(stderr, "\r%s... %lld s", what_.c_str(), static_cast<long long>(waited));
    else
      std::fprintf(stderr, "%s: still waiting after %lld s\n", what_.c_str(), static_cast<long long>(waited));
  }
}

}  // namespace zyrak::cli
