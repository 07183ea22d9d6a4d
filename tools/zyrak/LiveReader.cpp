/*
 * Runs one instrument's acquisition loop on its own thread and turns each averaged spectrum into a
 * server-sent event text that watchers fetch with Next. Run readies the channel, copies the wanted
 * settings, applies exposure changes, reads and averages frames, keeps or subtracts the dark, and
 * lets Analyse add peaks and colour before Publish swaps the text into latest_. Request-side calls
 * touch only fields guarded by m_. Every library call goes through the process-wide FairMutex, and
 * Stop, which the destructor also calls, joins the thread after it closes the channel.
 */
#include "LiveReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Calibration.h"
#include "ColorTableSearch.h"
#include "Instrument.h"
#include "LibraryMessages.h"
#include "PeakFinder.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

// Pause between attempts while the channel cannot be readied or read; SleepFor ends it early once
// stop_ is set.
constexpr auto kRetryPause = std::chrono::milliseconds(1000);
constexpr auto kColourEvery = std::chrono::milliseconds(200);

Json Finite(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

}  // namespace

// A ticket lock: each caller draws the next number and waits until serving_ reaches it, so callers
// enter in arrival order; unlock advances serving_ and wakes every waiter, and only the one
// holding that ticket proceeds.
void FairMutex::lock() {
  std::unique_lock lock(m_);
  const uint64_t ticket = next_++;
  turn_.wait(lock, [&] { return serving_ == ticket; });
}

void FairMutex::unlock() {
  {
    std::lock_guard lock(m_);
    ++serving_;
  }
  turn_.notify_all();
}

FairMutex& LibraryMutex() {
  static FairMutex m;
  return m;
}

// Each value is narrowed to float and its bits written low byte first, then encoded as standard
// base64 with = padding; 2 values make 8 bytes and 12 characters ending in one =.
std::string FloatsBase64(const std::vector<double>& values) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes(values.size() * 4);
  for (size_t i = 0; i < values.size(); ++i) {
    const float f = static_cast<float>(values[i]);
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    for (int k = 0; k < 4; ++k) bytes[4 * i + static_cast<size_t>(k)] = static_cast<uint8_t>(u >> (8 * k));
  }
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = bytes[i], b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0, b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out += kDigits[(triple >> 18) & 63];
    out += kDigits[(triple >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(triple >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[triple & 63] : '=';
  }
  return out;
}

LiveReader::LiveReader(InstrumentInfo info, int32_t pixels, int32_t mode, LiveSettings initial)
    : info_(std::move(info)), pixels_(pixels), mode_(mode), wanted_(initial) {
  std::copy(info_.coefs, info_.coefs + 9, block_);
  // Made here, before any thread: the request handlers read the axis freely.
  if (info_.calibrated)
    for (int32_t i = 0; i < pixels_; ++i) {
      double nm = 0;
      zyrakPolyCalc(info_.coefs + 1, 3, i, &nm);
      wavelengths_.push_back(nm);
    }
  if (info_.calibrated) {
    std::string error;
    // Colour stays off unless the channel's coefficients can be prepared; the reason is kept and
    // added to every frame.
    canColour_ = ChannelCoefficients(info_.channel, pixels_, block_, error);
    if (!canColour_) colourProblem_ = error;
  } else {
    colourProblem_ = "the instrument stores no wavelength calibration";
  }
}

LiveReader::~LiveReader() { Stop(); }

void LiveReader::Start() { thread_ = std::thread([this] { Run(); }); }

void LiveReader::Stop() {
  // stop_ is set before the notify so that waits in Next and SleepFor see it and return; the join
  // then waits for Run to close the channel.
  stop_ = true;
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool LiveReader::Change(std::optional<int64_t> timeMs, std::optional<int64_t> averages, std::string& error) {
  // The ranges are checked before locking, so a rejected request changes nothing; an absent
  // argument leaves that setting as it is.
  if (timeMs && (*timeMs < 1 || *timeMs > 99999)) {
    error = "time_ms " + std::to_string(*timeMs) + " is outside 1..99999";
    return false;
  }
  if (averages && (*averages < 1 || *averages > 1000)) {
    error = "averages " + std::to_string(*averages) + " is outside 1..1000";
    return false;
  }
  std::lock_guard lock(m_);
  if (timeMs) wanted_.timeMs = static_cast<int32_t>(*timeMs);
  if (averages) wanted_.averages = static_cast<int32_t>(*averages);
  return true;
}

void LiveReader::CaptureDark() {
  std::lock_guard lock(m_);
  darkWanted_ = true;
}

// The version bump lets a page tell that the dark has gone; the status is published only after m_
// is released, because Publish and State lock it themselves.
void LiveReader::ForgetDark() {
  {
    std::lock_guard lock(m_);
    darkWanted_ = false;
    dark_.reset();
    ++darkVersion_;
  }
  Publish("status", State());
}

std::shared_ptr<const std::string> LiveReader::Next(uint64_t& seq, std::chrono::milliseconds wait) {
  std::unique_lock lock(m_);
  // Wakes on stop or when an event newer than the caller's seq exists; a slow caller jumps
  // straight to the newest and never sees the ones in between.
  changed_.wait_for(lock, wait, [&] { return stop_.load() || (latest_ && seq_ > seq); });
  if (stop_ || !latest_ || seq_ <= seq) return nullptr;
  seq = seq_;
  return latest_;
}

Json LiveReader::Describe() const {
  Json j{{"channel", info_.channel},
         {"name", info_.name},
         {"serial", info_.serial},
         {"usbtype", info_.usbType},
         {"pixels", pixels_},
         {"mode", mode_}};
  if (!wavelengths_.empty())
    j["range_nm"] = {wavelengths_.front(), wavelengths_.back()};
  else
    j["range_nm"] = nullptr;
  return j;
}

Json LiveReader::State() const {
  std::lock_guard lock(m_);
  return Json{{"channel", info_.channel},
              {"state", state_},
              {"detail", detail_},
              {"time_ms", wanted_.timeMs},
              {"averages", wanted_.averages},
              {"applied_time_ms", applied_.timeMs},
              {"instrument_time_ms", instrumentTimeMs_},
              {"reads", reads_.load()},
              {"frames", published_.load()},
              {"read_rate", readRate_},
              {"dark", dark_.has_value()},
              {"dark_version", darkVersion_},
              {"dark_pending", darkWanted_},
              {"watchers", watchers_.load()}};
}

std::vector<double> LiveReader::Wavelengths() const { return wavelengths_; }

std::optional<std::vector<double>> LiveReader::Dark() const {
  std::lock_guard lock(m_);
  return dark_;
}

void LiveReader::Publish(const std::string& event, const Json& data) {
  auto text = std::make_shared<std::string>("event: " + event + "\ndata: " +
                                            data.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n\n");
  {
    std::lock_guard lock(m_);
    latest_ = std::move(text);
    ++seq_;
  }
  changed_.notify_all();
}

void LiveReader::SleepFor(std::chrono::milliseconds ms) {
  std::unique_lock lock(m_);
  changed_.wait_for(lock, ms, [&] { return stop_.load(); });
}

bool LiveReader::Ready() {
  std::lock_guard library(LibraryMutex());
  return zyrakTestUSB(0, pixels_, mode_, info_.channel, 0) == 1;
}

bool LiveReader::ReadMean(const LiveSettings& s, std::vector<double>& mean) {
  // The buffer holds twice pixels_ values; only as many as the first read reports, capped at the
  // buffer size, are summed.
  std::vector<uint16_t> frame(2 * static_cast<size_t>(pixels_));
  std::vector<double> sum;
  for (int32_t k = 0; k < s.averages && !stop_; ++k) {
    int32_t n = 0;
    {
      std::lock_guard library(LibraryMutex());
      n = zyrakDataReadUSB(0, frame.data(), info_.channel);
    }
    if (n <= 0) return false;
    ++reads_;
    if (sum.empty()) sum.assign(std::min(static_cast<size_t>(n), frame.size()), 0.0);
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += frame[i];
  }
  if (stop_) return false;
  mean.resize(sum.size());
  // Divided by the requested count, so reads of 100, 110 and 120 at a pixel give 110.
  for (size_t i = 0; i < sum.size(); ++i) mean[i] = sum[i] / s.averages;
  return true;
}

void LiveReader::Analyse(const std::vector<double>& spectrum, Json& frame) {
  // x is cut or zero-padded to the spectrum's length, so an instrument without calibration gets
  // peaks at wavelength 0.
  std::vector<double> x = wavelengths_;
  x.resize(spectrum.size());
  Json peaks = Json::array();
  {
    std::lock_guard library(LibraryMutex());
    for (const Peak& p : FindPeaks(x, spectrum, 8)) peaks.push_back({p.x, p.height});
  }
  frame["peaks"] = peaks;

  // The colour is computed a few times a second: it reads the colour table each time.
  const auto now = std::chrono::steady_clock::now();
  // Colour needs at least 300 pixels and runs at most once per 200 ms; frames in between repeat
  // the previous colour_.
  if (canColour_ && now - lastColour_ >= kColourEvery && spectrum.size() >= 300) {
    lastColour_ = now;
    std::vector<double> nm(401, 0.0);
    // The export is asked for 380..780 nm in steps of 1, which is 401 values; any other count or a
    // non-finite value skips the colour, and colour_ is cleared so that frame sends null.
    const int32_t params[5] = {0, 380, 780, 1, static_cast<int32_t>(spectrum.size())};
    int32_t points = 0;
    std::lock_guard library(LibraryMutex());
    colour_ = nullptr;
    bool computed = false;
    {
      // Scoped so that the library's default handler is back before the results are read.
      LibraryMessages messages;
      computed = zyrakDataExport(params, block_, spectrum.data(), nm.data(), &points) == 1 && points == 401 &&
                 std::all_of(nm.begin(), nm.end(), [](double v) { return std::isfinite(v); }) &&
                 zyrakColorCal(1, 3, 0, 380, 780, 1, nm.data()) == 1;
      // Without its table the library computes nothing useful: say why once
      // and stop asking it.
      if (messages.Saw("ColorVal.zrk")) {
        canColour_ = false;
        colourProblem_ = ColorTableProblem();
        computed = false;
      }
    }
    if (computed) {
      double cx = 0, cy = 0, cz = 0;
      zyrakGetSxyz(&cx, &cy, &cz);
      colour_ = Json{{"x", Finite(cx)}, {"y", Finite(cy)}, {"cct", Finite(zyrakGetColorTemperature())},
                     {"ra", Finite(zyrakGetCRI())}};
    }
  }
  frame["color"] = colour_;
  if (!colourProblem_.empty()) frame["color_problem"] = colourProblem_;
}

// Settings are copied out under m_ each round, so a Change made during a read applies from the
// next round on.
void LiveReader::Run() {
  bool ready = false;
  auto windowStart = std::chrono::steady_clock::now();
  uint64_t windowReads = 0;
  while (!stop_) {
    if (!ready) {
      ready = Ready();
      if (!ready) {
        {
          std::lock_guard lock(m_);
          state_ = "not answering";
          detail_ = "channel " + std::to_string(info_.channel) + " could not be readied" + TransferCause(info_.channel) + "; trying again";
        }
        Publish("status", State());
        SleepFor(kRetryPause);
        continue;
      }
    }
    LiveSettings s;
    {
      std::lock_guard lock(m_);
      s = wanted_;
    }
    // Exposure is sent only when it differs from the last applied value; applied_ starts at zero,
    // so the first round sends any nonzero time.
    if (s.timeMs != applied_.timeMs) {
      int32_t answered = -1;
      {
        std::lock_guard library(LibraryMutex());
        zyrakSetTimeUSB(s.timeMs, info_.channel);
        // What the instrument itself now says, so a page sees the change arrive.
        if (zyrakGetTimeUSB(&answered, info_.channel) != 1) answered = -1;
      }
      std::lock_guard lock(m_);
      instrumentTimeMs_ = answered;
      applied_.timeMs = s.timeMs;
    }
    {
      std::lock_guard lock(m_);
      applied_.averages = s.averages;
    }

    // The dark request is sampled before the read and checked again after it: a ForgetDark during
    // the read keeps that spectrum from becoming the dark, and a CaptureDark during the read waits
    // for the next round.
    bool takeDark = false;
    {
      std::lock_guard lock(m_);
      takeDark = darkWanted_;
    }
    std::vector<double> mean;
    if (!ReadMean(s, mean)) {
      if (stop_) break;
      {
        std::lock_guard lock(m_);
        state_ = "not answering";
        detail_ = "channel " + std::to_string(info_.channel) + " does not answer (unplugged?); trying again";
      }
      Publish("status", State());
      SleepFor(kRetryPause);
      // Readying again lets a re-plugged instrument come back.
      ready = false;
      continue;
    }

    std::optional<std::vector<double>> dark;
    uint64_t darkVersion = 0;
    {
      std::lock_guard lock(m_);
      if (takeDark && darkWanted_) {
        dark_ = mean;
        darkWanted_ = false;
        ++darkVersion_;
      }
      dark = dark_;
      darkVersion = darkVersion_;
      state_ = "reading";
      detail_.clear();
      const auto now = std::chrono::steady_clock::now();
      // The rate counts single reads over windows of at least one second, so 12 rounds of 5
      // averages in 1.2 s give 50 reads per second.
      windowReads += static_cast<uint64_t>(s.averages);
      const double seconds = std::chrono::duration<double>(now - windowStart).count();
      if (seconds >= 1.0) {
        readRate_ = static_cast<double>(windowReads) / seconds;
        windowStart = now;
        windowReads = 0;
      }
    }
    // Peaks and colour of the light itself: counts less the dark when there
    // is one, else less the lowest counts as an estimate of the offset.
    std::vector<double> light = mean;
    std::string basis = "dark";
    if (dark && dark->size() == mean.size()) {
      for (size_t i = 0; i < light.size(); ++i) light[i] -= (*dark)[i];
    } else {
      std::vector<double> sorted = mean;
      // The offset is the 1st percentile: with 2048 pixels k is 20, the 21st smallest count, and
      // with fewer than 100 pixels it is the minimum.
      const size_t k = sorted.size() / 100;
      std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end());
      const double offset = sorted.empty() ? 0.0 : sorted[k];
      for (double& v : light) v -= offset;
      basis = "offset estimate";
    }
    Json frame = State();
    frame["dark_version"] = darkVersion;
    frame["basis"] = basis;
    // The raw mean goes out as counts, while the peaks and colour come from the corrected light.
    frame["counts"] = FloatsBase64(mean);
    frame["pixels"] = mean.size();
    Analyse(light, frame);
    ++published_;
    frame["frames"] = published_.load();
    Publish("frame", frame);
  }
  std::lock_guard library(LibraryMutex());
  zyrakCloseUSB(info_.channel);
}

}  // namespace zyrak::cli
