#include "core/AsyncWorker.h"

#include <chrono>

#include "platform/Clock.h"
#include "usb/EndPoint.h"

namespace zyrak {

namespace {
// How long End lets a worker finish by itself between two aborts: the abort
// may come before the worker has handed its transfer to the driver.
constexpr uint32_t kAbortRetryMs = 20;
// Real time Settle grants a bounded transfer beyond its own time-out (which
// runs on the library's clock) before ending it all the same.
constexpr uint32_t kSettleMarginMs = 2000;
}  // namespace

void AsyncWorker::Start(CCyUSBEndPoint* endpoint, uint32_t timeoutMs, std::function<void()> work) {
  End();
  endpoint_ = endpoint;
  timeoutMs_ = timeoutMs;
  finished_ = false;
  thread_ = std::thread([this, work = std::move(work)] {
    work();
    finished_ = true;
  });
}

bool AsyncWorker::WaitFinished(uint32_t realMs) {
  if (!thread_.joinable()) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!finished_.load()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread_.join();
  return true;
}

void AsyncWorker::Settle() {
  if (!thread_.joinable()) return;
  if (timeoutMs_ != kInfinite && WaitFinished(timeoutMs_ + kSettleMarginMs)) return;
  End();
}

void AsyncWorker::End() {
  while (!WaitFinished(kAbortRetryMs))
    if (endpoint_ != nullptr) endpoint_->Abort();
  endpoint_ = nullptr;
}

}  // namespace zyrak
