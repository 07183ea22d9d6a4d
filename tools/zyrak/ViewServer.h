// The live view's web server (cpp-httplib): the page, a small JSON interface
// and one server-sent event stream per watching page. Only the readers touch
// the instruments; the request handlers read their published state or leave
// a request with them, so a page can never block an instrument, and a
// request the server does not understand is answered 4xx.
//
//   GET    /                             the page (also /view.js, /view.css)
//   GET    /api/instruments              the instruments being read
//   GET    /api/channel/N/state          settings, counters, state
//   GET    /api/channel/N/axis           wavelengths of the pixels
//   GET    /api/channel/N/stream         text/event-stream: "frame" and "status" events
//   POST   /api/channel/N/settings       {"time_ms": T, "averages": A}
//   POST   /api/channel/N/dark           the next spectrum becomes the dark
//   GET    /api/channel/N/dark           the dark counts (404 without one)
//   DELETE /api/channel/N/dark           forget it
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LiveReader.h"

namespace httplib {
class Server;
}

namespace zyrak::cli {

class ViewServer {
 public:
  // Takes the readers (already started or not; Start starts them).
  explicit ViewServer(std::vector<std::unique_ptr<LiveReader>> readers, size_t maxStreams = 48);
  ~ViewServer();
  ViewServer(const ViewServer&) = delete;
  ViewServer& operator=(const ViewServer&) = delete;

  // Binds host:port (0: a free port). The port bound, or -1.
  int Bind(const std::string& host, int port);
  // Starts the readers and serves until Stop (from another thread).
  bool Serve();
  void Stop();

  LiveReader* Reader(int32_t channel) const;
  size_t OpenStreams() const { return streams_.load(); }

 private:
  void Routes();

  std::vector<std::unique_ptr<LiveReader>> readers_;
  std::unique_ptr<httplib::Server> server_;
  const size_t maxStreams_;
  std::atomic<size_t> streams_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace zyrak::cli
