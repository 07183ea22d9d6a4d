/*
 * Serves the live view over HTTP. The constructor sizes the worker pool and registers every route,
 * Bind picks the port, and Serve starts the readers, blocks in the listen loop, and stops the
 * readers when the loop returns. Handlers find a reader by channel and call only its methods,
 * answering JSON through SendJson or SendError. Event streams share two atomics with the server:
 * streams_ counts open streams against maxStreams_, and stopping_, set by Stop, makes each stream
 * finish on its next turn.
 */
#include "ViewServer.h"

#include <httplib.h>

#include <chrono>

#include "ViewAssets.h"

namespace zyrak::cli {

namespace {

constexpr auto kKeepAlive = std::chrono::milliseconds(1000);

void SendJson(httplib::Response& res, const Json& j, int status = 200) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  // Invalid UTF-8 in the data is replaced instead of making dump throw, and no-store keeps a page
  // from reusing stale state.
  res.set_content(j.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& why) { SendJson(res, Json{{"error", why}}, status); }

}  // namespace

ViewServer::ViewServer(std::vector<std::unique_ptr<LiveReader>> readers, size_t maxStreams)
    : readers_(std::move(readers)), server_(std::make_unique<httplib::Server>()), maxStreams_(maxStreams) {
  // Every open stream holds a worker while it waits for frames: room for the
  // streams and for the ordinary requests beside them.
  const size_t workers = maxStreams_ + 8;
  // With the default of 48 streams this makes a pool of 56 threads.
  server_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  server_->set_payload_max_length(64 * 1024);
  server_->set_keep_alive_max_count(100);
  Routes();
}

ViewServer::~ViewServer() {
  // Stopping the server first ends the listen loop and sets stopping_ for open streams; the
  // readers are stopped after that.
  Stop();
  for (auto& r : readers_) r->Stop();
}

LiveReader* ViewServer::Reader(int32_t channel) const {
  for (const auto& r : readers_)
    if (r->Channel() == channel) return r.get();
  return nullptr;
}

int ViewServer::Bind(const std::string& host, int port) {
  // bind_to_any_port returns the port it chose, so a port of 0 yields the real port number.
  if (port == 0) return server_->bind_to_any_port(host);
  return server_->bind_to_port(host, port) ? port : -1;
}

bool ViewServer::Serve() {
  for (auto& r : readers_) r->Start();
  const bool ok = server_->listen_after_bind();
  // The readers are stopped whenever listen returns, whether through Stop or through a failure.
  for (auto& r : readers_) r->Stop();
  return ok;
}

void ViewServer::Stop() {
  stopping_ = true;
  if (server_) server_->stop();
}

void ViewServer::Routes() {
  httplib::Server& s = *server_;

  s.Get(R"(/|/view\.js|/view\.css)", [](const httplib::Request& req, httplib::Response& res) {
    const ViewAsset* a = FindViewAsset(req.path);
    if (a == nullptr) return SendError(res, 404, "no such page");
    res.set_header("Cache-Control", "no-store");
    res.set_content(std::string(a->body), a->type);
  });

  s.Get("/api/instruments", [this](const httplib::Request&, httplib::Response& res) {
    Json list = Json::array();
    for (const auto& r : readers_) list.push_back(r->Describe());
    SendJson(res, Json{{"instruments", list}});
  });

  // The channel of a /api/channel/N/... path, or an answer already set.
  const auto reader = [this](const httplib::Request& req, httplib::Response& res) -> LiveReader* {
    const std::string text = req.matches[1];
    // The route admits only digits, and more than two is answered 404 before std::stoi, so a long
    // number cannot overflow it; "99" simply finds no reader.
    if (text.size() > 2) {
      SendError(res, 404, "no channel " + text);
      return nullptr;
    }
    LiveReader* r = Reader(std::stoi(text));
    if (r == nullptr) SendError(res, 404, "no instrument is read on channel " + text);
    return r;
  };

  s.Get(R"(/api/channel/(\d+)/state)", [reader](const httplib::Request& req, httplib::Response& res) {
    if (LiveReader* r = reader(req, res)) SendJson(res, r->State());
  });

  s.Get(R"(/api/channel/(\d+)/axis)", [reader](const httplib::Request& req, httplib::Response& res) {
    if (LiveReader* r = reader(req, res)) {
      const auto nm = r->Wavelengths();
      SendJson(res, Json{{"wavelength_nm", nm.empty() ? Json(nullptr) : Json(nm)}});
    }
  });

  s.Post(R"(/api/channel/(\d+)/settings)", [reader](const httplib::Request& req, httplib::Response& res) {
    LiveReader* r = reader(req, res);
    if (r == nullptr) return;
    const Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return SendError(res, 400, "the body must be a JSON object");
    std::optional<int64_t> time, averages;
    for (const auto& [key, value] : body.items()) {
      // A single non-integer value or unknown key refuses the whole body before anything is
      // changed.
      if (!value.is_number_integer()) return SendError(res, 400, key + " must be a whole number");
      if (key == "time_ms")
        time = value.get<int64_t>();
      else if (key == "averages")
        averages = value.get<int64_t>();
      else
        return SendError(res, 400, "unknown setting '" + key + "' (time_ms, averages)");
    }
    std::string error;
    // Keys that were absent stay empty optionals, and Change supplies its own refusal text.
    if (!r->Change(time, averages, error)) return SendError(res, 400, error);
    SendJson(res, r->State());
  });

  s.Post(R"(/api/channel/(\d+)/dark)", [reader](const httplib::Request& req, httplib::Response& res) {
    if (LiveReader* r = reader(req, res)) {
      r->CaptureDark();
      // The answer is 202 because the dark comes from a later spectrum, not one already taken.
      SendJson(res, r->State(), 202);
    }
  });
  s.Delete(R"(/api/channel/(\d+)/dark)", [reader](const httplib::Request& req, httplib::Response& res) {
    if (LiveReader* r = reader(req, res)) {
      r->ForgetDark();
      SendJson(res, r->State());
    }
  });
  s.Get(R"(/api/channel/(\d+)/dark)", [reader](const httplib::Request& req, httplib::Response& res) {
    if (LiveReader* r = reader(req, res)) {
      const auto dark = r->Dark();
      if (!dark) return SendError(res, 404, "no dark captured");
      SendJson(res, Json{{"counts", *dark}});
    }
  });

  s.Get(R"(/api/channel/(\d+)/stream)", [this, reader](const httplib::Request& req, httplib::Response& res) {
    LiveReader* r = reader(req, res);
    if (r == nullptr) return;
    // fetch_add returns the count before this stream, so with 48 open the 49th sees 48, undoes its
    // increment, and gets 503.
    if (streams_.fetch_add(1) >= maxStreams_) {
      --streams_;
      return SendError(res, 503, "too many pages are watching (" + std::to_string(maxStreams_) + ")");
    }
    res.set_header("Cache-Control", "no-store");
    r->Watch();
    // seq belongs to this one stream; the provider holds it across calls and passes it to Next.
    auto seq = std::make_shared<uint64_t>(0);
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, r, seq](size_t, httplib::DataSink& sink) {
          if (stopping_) {
            sink.done();
            return true;
          }
          static const std::string kPing = ": keep-alive\n\n";
          const auto event = r->Next(*seq, kKeepAlive);
          // A comment line now and then finds a page that went away.
          const std::string& text = event ? *event : kPing;
          // The write fails once the page has gone, which ends the stream and runs the releaser
          // below.
          return sink.write(text.data(), text.size());
        },
        [this, r](bool) {
          // The releaser runs when the stream ends, undoing Watch and freeing the stream's slot in
          // streams_.
          r->Unwatch();
          --streams_;
        });
  });

  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Only empty bodies are filled, so JSON errors already set by handlers stay, and unmatched
    // paths get a JSON answer too.
    if (res.body.empty()) SendError(res, res.status, "not understood: " + std::to_string(res.status));
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    // Any exception escaping a handler is answered 500 without its details.
    SendError(res, 500, "the request failed");
  });
}

}  // namespace zyrak::cli
