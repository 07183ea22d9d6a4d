// Progress of long work on stderr (nothing with --quiet). On a terminal the
// line is redrawn in place; in a log it is written at each quarter, so a
// captured stderr stays short.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace zyrak::cli {

// "reading memory: 42% (27648 of 65580 bytes)" for work of a known size.
class Progress {
 public:
  Progress(std::string what, int64_t total, std::string unit);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Update(int64_t done);
  // Ends the line early (before an error message, say).
  void Finish();

 private:
  std::string what_, unit_;
  int64_t total_;
  int lastShown_ = -1;
  bool open_ = false;
  bool terminal_;
};

// A wait whose end the program cannot see coming (a trigger, a slow
// instrument, one long library call): `what` is said when the wait has lasted
// `delayMs` (at once with 0), then the time waited so far every few seconds,
// until the object goes away. Only this thread's own text is written from
// the background; the library is never called from it.
class WaitNotice {
 public:
  explicit WaitNotice(std::string what, int delayMs = 0);
  ~WaitNotice();
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

 private:
  void Run();

  std::string what_;
  int delayMs_;
  bool terminal_;
  bool done_ = false;
  bool shown_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace zyrak::cli
