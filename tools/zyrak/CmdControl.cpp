// zyrak control: the instrument's side lines, cooler and identity.
//
//   zyrak control shutter open|close     [--channel N] [--model M]
//   zyrak control led on|off             [--channel N] [--model M]
//   zyrak control ttl LINE 0|1           [--channel N] [--model M]
//   zyrak control temp [--selector S]    [--channel N] [--model M]
//   zyrak control cooler SETPOINT [--line L] [--channel N] [--model M]
//   zyrak control id [--number K] [--vidpid VID:PID] [--yes] [--channel N]
//
// --model readies the channel with that input mode first, so the commands
// take the instrument's dialect (text lines for serial-bridged models).
// Changes of the identity ask on stdin unless --yes.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "Cli.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "LibraryMessages.h"
#include "Messages.h"
#include "Validators.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

struct ControlOptions {
  int32_t channel = 0;
  int32_t model = -1;
  std::string state;  // shutter open|close, led on|off
  int32_t line = 0;   // ttl LINE, cooler --line
  int32_t level = 0;
  int32_t selector = 0x01;
  int32_t setpoint = 0;
  int32_t number = -1;
  int32_t vid = -1, pid = -1;
  bool yes = false;
};

// Turns a library result into an exit code. A negative result is a failure, and the channel's
// transfer cause is appended to its message. A zero or positive result prints the code, so a
// result of 1 prints "shutter open: done (1)".
int Report(int32_t code, const std::string& what, int32_t channel) {
  if (code < 0) return Error(kFailed, what + " failed (code " + std::to_string(code) + ")" + TransferCause(channel));
  std::printf("%s: done (%d)\n", what.c_str(), code);
  return kOk;
}

int Shutter(const ControlOptions& o) {
  // OneOf limits the state to open or close, so any state other than "open" closes the shutter.
  return Report(o.state == "open" ? zyrakShutterOpen(o.channel) : zyrakShutterClose(o.channel), "shutter " + o.state,
                o.channel);
}

int Led(const ControlOptions& o) {
  return Report(o.state == "on" ? zyrakLEDOn(o.channel) : zyrakLEDOff(o.channel), "led " + o.state, o.channel);
}

int Ttl(const ControlOptions& o) {
  // WholeIn(0, 1) limits the level to 0 or 1, so the unsigned cast never wraps. The third argument
  // is always 0.
  return Report(zyrakSetTTLOut(o.line, static_cast<uint32_t>(o.level), 0, o.channel),
                "TTL line " + std::to_string(o.line) + " to " + std::to_string(o.level), o.channel);
}

int Temp(const ControlOptions& o) {
  uint32_t raw = 0;
  double celsius = 0;
  // There are three outcomes. A negative result is an error, exactly 1 means raw and celsius were
  // filled, and any other value is itself the reading.
  const int32_t r = zyrakReadTemperature(o.selector, &raw, &celsius, o.channel);
  if (r < 0)
    return Error(kFailed,
                 "the temperature could not be read (code " + std::to_string(r) + ")" + TransferCause(o.channel));
  if (r != 1) {
    // Serial-bridged models answer their own reading as the result.
    std::printf("reading %d\n", r);
    return kOk;
  }
  std::printf("raw %u\ntemperature %.2f C\n", raw, celsius);
  return kOk;
}

int Cooler(const ControlOptions& o) {
  const int32_t r = zyrakSetTemperatureUSB(o.line, o.setpoint, o.channel);
  // A result of -2 is handled before Report, so its message carries no transfer cause.
  if (r == -2) return Error(kFailed, "the instrument refuses the setpoint " + std::to_string(o.setpoint) + " C (code -2)");
  return Report(r, "cooler setpoint", o.channel);
}

// The library's confirmations: shown on stderr, answered from stdin (or by --yes).
bool Ask(bool yes, const std::string& text) {
  // The prompt goes to stderr so that stdout keeps only results. With --yes the text is still
  // shown, marked as answered.
  std::fprintf(stderr, "%s\n", Prefixed(text + (yes ? " (answered yes: --yes)" : "")).c_str());
  if (yes) return true;
  std::fprintf(stderr, "continue? [y/N] ");
  std::string reply;
  // End of input, such as a closed stdin, counts as no. The newline ends the pending prompt line.
  if (!std::getline(std::cin, reply)) {
    std::fprintf(stderr, "\n");
    return false;
  }
  // Only a reply starting with y or Y agrees. A bare Enter gives an empty reply, which is no, as
  // the [y/N] default says.
  return !reply.empty() && (reply[0] == 'y' || reply[0] == 'Y');
}

int Id(const ControlOptions& o) {
  // While messages exists, the library's confirmations during the changes below are answered by
  // Ask. Its scope is the whole function.
  LibraryMessages messages([yes = o.yes](const std::string& text) { return Ask(yes, text); });
  int rc = kOk;
  if (o.number >= 0) {
    // Report(-1, ...) only builds the uniform failure message with its transfer cause.
    if (SetChannelNo(static_cast<uint32_t>(o.number), o.channel) < 0) return Report(-1, "channel number", o.channel);
    int32_t after = -1;
    // The number is read back, because a change can come back without a negative result and still
    // leave the number as it was. A mismatch sets rc, but the IDs and the identity are still
    // handled.
    GetChannelNo(&after, o.channel);
    if (after == o.number) {
      std::printf("channel number changed to %d\n", after);
    } else {
      std::printf("nothing changed (channel number %d)\n", after);
      rc = Error(kFailed, "the channel number was not changed");
    }
  }
  if (o.vid >= 0) {
    const int32_t r = SetDeviceVIDPID(o.vid, o.pid, o.channel);
    if (r == -1) return Error(kFailed, "only the instruments' vendor ID 0x7A2E can be stored (code -1)");
    if (r == -2) return Error(kFailed, "product ID 0x2EC8 cannot be stored (code -2)");
    if (r < 0) return Report(r, "VID/PID", o.channel);
    int32_t v = 0, p = 0;
    // The IDs get the same read-back check as the number: they differ from the request when
    // nothing was stored.
    GetDeviceVIDPID(&v, &p, o.channel);
    if (v == o.vid && p == o.pid) {
      std::printf("IDs changed; they take effect when the instrument enumerates again\n");
    } else {
      std::printf("nothing changed\n");
      rc = Error(kFailed, "the IDs were not changed");
    }
  }
  // The identity is printed after any changes, so a failed change still shows the current values.
  // The earlier failure reaches the caller through rc.
  int32_t number = -1, vid = 0, pid = 0, evid = 0, epid = 0;
  if (GetChannelNo(&number, o.channel) < 0 || GetDeviceVIDPID(&vid, &pid, o.channel) < 0)
    return Error(kFailed, "the identity could not be read");
  // Its result is not checked, so evid and epid print as 0x0000 when nothing was filled in.
  zyrakReadVirtualVIDPIDUSB(&evid, &epid, o.channel);
  std::printf("channel number %d\nstored vendor 0x%04X product 0x%04X\nenumerated vendor 0x%04X product 0x%04X\n",
              number, vid, pid, evid, epid);
  return rc;
}

// "0x7A2E:0x2ED0" into vid, pid.
CLI::Validator VidPid() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // The text is split at the first colon, and each half is checked by WholeIn(0, 0xFFFF).
        // The input is then rebuilt from the halves as the validator left them, so the option
        // callback sees that form.
        const size_t colon = text.find(':');
        if (colon == std::string::npos) return "'" + text + "' is not VID:PID (such as 0x7A2E:0x2ED0)";
        std::string v = text.substr(0, colon), p = text.substr(colon + 1);
        const CLI::Validator id = WholeIn(0, 0xFFFF);
        if (std::string why = id(v); !why.empty()) return "vendor ID " + why;
        if (std::string why = id(p); !why.empty()) return "product ID " + why;
        text = v + ":" + p;
        return {};
      },
      "VID:PID");
}

}  // namespace

void AddControl(CLI::App& app, Commands& commands) {
  // The options are held in a shared_ptr because every verb's callback captures them and runs
  // after this function returns.
  auto o = std::make_shared<ControlOptions>();
  CLI::App* control = app.add_subcommand("control", "shutter, LED, TTL lines, cooler, identity");
  // Exactly one verb must follow "control".
  control->require_subcommand(1);
  AddChannelOption(*control, o->channel);
  control->add_option("--model", o->model,
                      "ready the channel with this input mode first, so commands take its dialect")
      ->transform(WholeIn(0, 65535));
  control->footer(
      "--channel N (default 0) and --model M go with every control command and may stand anywhere\n"
      "on the line, as may --sim[=BENCH.ini] and --quiet. Exit status: 0 done, 1 failed, 2 wrong\n"
      "command line, 3 no instrument (docs/cli.md).");
  // Wraps each verb in the same steps: check that an instrument answers on the channel, then, with
  // --model, ready it in that input mode, then run the verb. The first failing step's exit code is
  // returned.
  auto on = [&commands, o](CLI::App* verb, int (*run)(const ControlOptions&)) {
    commands.On(verb, [o, run] {
      if (const int rc = RequireInstrument(o->channel); rc != kOk) return rc;
      if (o->model >= 0) {
        // Only a result of exactly 1 counts as readied; anything else stops before the verb runs.
        const int32_t r = zyrakTestUSB(0, 2048, o->model, o->channel, 0);
        if (r != 1)
          return Error(kFailed, "channel " + std::to_string(o->channel) + " could not be readied with input mode " +
                                    std::to_string(o->model) + " (code " + std::to_string(r) + ")" +
                                    TransferCause(o->channel));
      }
      return run(*o);
    });
  };

  CLI::App* shutter = control->add_subcommand("shutter", "open or close the shutter");
  // shutter and led write the same state field, which works because only one verb runs per
  // invocation.
  shutter->add_option("STATE", o->state, "open or close")->required()->check(OneOf({"open", "close"}));
  on(shutter, &Shutter);

  CLI::App* led = control->add_subcommand("led", "switch the indicator LED");
  led->add_option("STATE", o->state, "on or off")->required()->check(OneOf({"on", "off"}));
  on(led, &Led);

  CLI::App* ttl = control->add_subcommand("ttl", "set a TTL output line");
  // ttl LINE and cooler --line share o->line. Cooler's --line defaults to 0.
  ttl->add_option("LINE", o->line, "line number")->required()->transform(WholeIn(0, 255));
  ttl->add_option("LEVEL", o->level, "0 or 1")->required()->transform(WholeIn(0, 1));
  on(ttl, &Ttl);

  CLI::App* temp = control->add_subcommand("temp", "read the detector temperature");
  temp->add_option("--selector", o->selector, "bits 7..4 conversion mode, bits 3..0 sensor")
      ->transform(WholeIn(0, 255))
      ->capture_default_str();
  on(temp, &Temp);

  CLI::App* cooler = control->add_subcommand("cooler", "set the cooler setpoint in degrees Celsius");
  // The command line takes setpoints from -273 to 1000. Whether the instrument accepts one is
  // decided by the library, which answers -2 in Cooler.
  cooler->add_option("SETPOINT", o->setpoint, "degrees Celsius")->required()->transform(WholeIn(-273, 1000));
  cooler->add_option("--line", o->line, "analog output line")->transform(WholeIn(0, 255))->capture_default_str();
  on(cooler, &Cooler);

  CLI::App* id = control->add_subcommand("id", "show the identity; --number and --vidpid change it (asks first)");
  // A negative number, the default, means the channel number is left as it is.
  id->add_option("--number", o->number, "store a new channel number")->transform(WholeIn(0, 32));
  // VidPid() runs first as a transform, so the callback gets "VID:PID" text. It splits the text at
  // the colon into o->vid and o->pid, and a vid of -1 means no change.
  id->add_option("--vidpid", [o](const CLI::results_t& r) {
      const std::string& text = r.front();
      const size_t colon = text.find(':');
      o->vid = std::stoi(text.substr(0, colon));
      o->pid = std::stoi(text.substr(colon + 1));
      return true;
    }, "store new USB IDs (take effect at the next enumeration)")->transform(VidPid())->type_name("VID:PID");
  // --yes answers every confirmation the library asks during id, through Ask.
  id->add_flag("-y,--yes", o->yes, "answer the confirmations with yes");
  on(id, &Id);
}

}  // namespace zyrak::cli
