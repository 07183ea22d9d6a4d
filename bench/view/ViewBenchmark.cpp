// Frames per second that reach a page of `zyrak view`, against the rate the
// instrument delivers spectra, in the same run on the default simulated bench
// (2048 pixels, 5 ms integration time on the real clock).
//
//   BM_InstrumentReads   baseline: zyrakDataReadUSB in a loop, one read per iteration
//   BM_FramesToPage      the view server with its reader thread; a client on
//                        the page's event stream waits for each frame
//
// A ratio of 1.0 means every spectrum the instrument delivers reaches the page
// as fast as it is read; the counters give both rates of the served run.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "InstrumentInfo.h"
#include "LiveReader.h"
#include "RatioReporter.h"
#include "ViewServer.h"
#include "zyrakusb.h"

namespace {

using namespace zyrak::cli;

constexpr int32_t kTimeMs = 5;
constexpr int32_t kPixels = 2048;

void BM_InstrumentReads(benchmark::State& state) {
  zyrakUseSimulator(nullptr);
  InitDevices();
  zyrakTestUSB(0, kPixels, 1, 0, 0);
  zyrakSetTimeUSB(kTimeMs, 0);
  std::vector<uint16_t> frame(2 * kPixels);
  for (auto _ : state)
    if (zyrakDataReadUSB(0, frame.data(), 0) <= 0) state.SkipWithError("the simulated read failed");
  zyrakCloseUSB(0);
}
BENCHMARK(BM_InstrumentReads)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A page's event stream, read by a plain HTTP client that counts frames.
class PageStream {
 public:
  explicit PageStream(int port) : client_("127.0.0.1", port) {
    client_.set_read_timeout(5, 0);
    thread_ = std::thread([this] {
      client_.Get("/api/channel/0/stream", [this](const char* data, size_t length) {
        text_.append(data, length);
        size_t at = 0, found = 0;
        while ((at = text_.find("event: frame", at)) != std::string::npos) ++found, at += 12;
        // Keep the tail: a marker may be split across two chunks.
        text_.erase(0, text_.size() > 16 ? text_.size() - 16 : 0);
        if (found > 0) {
          std::lock_guard lock(m_);
          frames_ += found;
          cv_.notify_all();
        }
        return !stop_.load();
      });
    });
  }
  ~PageStream() {
    stop_ = true;
    client_.stop();
    thread_.join();
  }
  // Waits for frame number seen + 1 (counting from the first); false after
  // five seconds without it. One frame per call, also when several came in
  // one chunk, so the time per call is the time per frame.
  bool WaitPast(uint64_t& seen) {
    std::unique_lock lock(m_);
    if (!cv_.wait_for(lock, std::chrono::seconds(5), [&] { return frames_ > seen; })) return false;
    ++seen;
    return true;
  }
  uint64_t Frames() {
    std::lock_guard lock(m_);
    return frames_;
  }

 private:
  httplib::Client client_;
  std::string text_;
  std::mutex m_;
  std::condition_variable cv_;
  uint64_t frames_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_FramesToPage(benchmark::State& state) {
  zyrakUseSimulator(nullptr);
  InitDevices();
  InstrumentInfo info = DescribeInstrument(0);
  std::vector<std::unique_ptr<LiveReader>> readers;
  readers.push_back(std::make_unique<LiveReader>(info, kPixels, InputModeFor(info), LiveSettings{kTimeMs, 1}));
  LiveReader* reader = readers.front().get();
  ViewServer server(std::move(readers));
  const int port = server.Bind("127.0.0.1", 0);
  std::thread serving([&] { server.Serve(); });
  {
    PageStream page(port);
    uint64_t seen = 0;
    // Settle: the reader readies the channel and the first frames arrive.
    for (int k = 0; k < 20; ++k) page.WaitPast(seen);
    seen = page.Frames();
    const uint64_t reads0 = reader->Reads(), frames0 = page.Frames();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
      if (!page.WaitPast(seen)) state.SkipWithError("no frame reached the page for five seconds");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["frames_per_s"] = static_cast<double>(page.Frames() - frames0) / seconds;
    state.counters["reads_per_s"] = static_cast<double>(reader->Reads() - reads0) / seconds;
  }
  server.Stop();
  serving.join();
}
BENCHMARK(BM_FramesToPage)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  return zyrak::bench::RatioMain(argc, argv, {{"BM_FramesToPage/min_time:3.000/real_time", "BM_InstrumentReads/min_time:3.000/real_time"}});
}
