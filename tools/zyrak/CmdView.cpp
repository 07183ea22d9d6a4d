// zyrak view: the live spectrum in a web browser. A local web server (bound to
// 127.0.0.1 unless --host says otherwise) serves one page; a reader thread per
// instrument reads as fast as the instrument delivers and every watching page
// gets the frames as server-sent events. Ctrl-C (or --for) ends it.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Cli.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "InstrumentInfo.h"
#include "LiveReader.h"
#include "Messages.h"
#include "Validators.h"
#include "ViewServer.h"

namespace zyrak::cli {

namespace {

struct ViewOptions {
  std::string host = "127.0.0.1";
  int32_t port = 8642;
  std::vector<int32_t> channels;
  int32_t timeMs = 100;
  int32_t averages = 1;
  double seconds = 0;  // 0: until Ctrl-C
};

int RunView(const ViewOptions& o) {
  const int32_t count = DiscoverInstruments();
  if (count <= 0) {
    PrintNothingFound();
    return kNoInstrument;
  }
  std::vector<int32_t> channels = o.channels;
  if (channels.empty())
    for (int32_t ch = 0; ch < count; ++ch) channels.push_back(ch);
  std::vector<std::unique_ptr<LiveReader>> readers;
  for (int32_t ch : channels) {
    if (const int rc = RequireInstrument(ch); rc != kOk) return rc;
    InstrumentInfo info = DescribeInstrument(ch);
    const int32_t pixels = info.pixels > 0 ? info.pixels : 2048;
    readers.push_back(std::make_unique<LiveReader>(info, pixels, InputModeFor(info), LiveSettings{o.timeMs, o.averages}));
  }

  // Ctrl-C and SIGTERM are taken by one thread that stops the server; every
  // other thread (made after this) has them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A page that goes away mid-write must not end the program.
  signal(SIGPIPE, SIG_IGN);

  ViewServer server(std::move(readers));
  const int port = server.Bind(o.host, o.port);
  if (port < 0) return Error(kFailed, "cannot listen on " + o.host + ":" + std::to_string(o.port) + " (in use?)");
  if (o.host != "127.0.0.1" && o.host != "localhost" && o.host != "::1")
    Note("listening on " + o.host + ": anyone who reaches this address can change the instruments' settings");
  std::cout << "zyrak view: http://" << (o.host == "0.0.0.0" ? "127.0.0.1" : o.host) << ":" << port
            << "/  (Ctrl-C ends)" << std::endl;

  std::atomic<bool> served{false};
  std::thread stopper([&] {
    int which = 0;
    if (o.seconds > 0) {
      timespec limit{static_cast<time_t>(o.seconds), static_cast<long>((o.seconds - static_cast<double>(static_cast<time_t>(o.seconds))) * 1e9)};
      siginfo_t info;
      sigtimedwait(&stopSignals, &info, &limit);
    } else {
      sigwait(&stopSignals, &which);
    }
    // A stop that comes before the server listens would be lost: repeat it
    // until serving has ended.
    while (!served) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  const bool ok = server.Serve();
  served = true;
  // Serve returned on its own (it could not listen): wake the stopper.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  if (!ok) return Error(kFailed, "the server stopped on an error");
  return kOk;
}

}  // namespace

void AddView(CLI::App& app, Commands& commands) {
  auto o = std::make_shared<ViewOptions>();
  CLI::App* view = app.add_subcommand("view", "the live spectrum in a web browser (a local web server)");
  view->add_option("--port", o->port, "TCP port (0: any free one; the URL is printed)")
      ->transform(WholeIn(0, 65535))
      ->capture_default_str();
  view->add_option("--host", o->host, "address to listen on (other than 127.0.0.1 exposes the instruments)")
      ->capture_default_str();
  view->add_option("--channel", o->channels, "channels to read (default: every instrument)")
      ->transform(WholeIn(0, 31));
  view->add_option("-t,--time", o->timeMs, "integration time in ms to start with")
      ->transform(WholeIn(1, 99999))
      ->capture_default_str();
  view->add_option("--averages", o->averages, "spectra averaged per frame to start with")
      ->transform(WholeIn(1, 1000))
      ->capture_default_str();
  view->add_option("--for", o->seconds, "stop after this many seconds (default: at Ctrl-C)")->check(RealIn(0, 1e7));
  view->footer("Open the printed URL in a browser. The page works offline. docs/view.md describes it.");
  commands.On(view, [o] { return RunView(*o); });
}

}  // namespace zyrak::cli
