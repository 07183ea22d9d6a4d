// zyrak eeprom: the instrument's parameter text, its wavelength coefficients,
// a copy of its raw memory, and writing a parameter text back.
//
//   zyrak eeprom text [--channel N] [--out FILE]
//   zyrak eeprom coeff [--channel N] [--json]
//   zyrak eeprom dump FILE.bin [--channel N]
//   zyrak eeprom write-text FILE [--channel N] [--yes]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Cli.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "JsonOutput.h"
#include "LibraryMessages.h"
#include "Messages.h"
#include "Progress.h"
#include "TempFile.h"
#include "Validators.h"
#include "zyrakusb.h"

namespace zyrak::cli {

namespace {

namespace fs = std::filesystem;

struct EepromOptions {
  int32_t channel = 0;
  std::string out;   // text: file to keep the text in
  std::string file;  // dump: image to write; write-text: text to send
  bool yes = false;
  bool json = false;
};

int Text(const EepromOptions& o) {
  TempFile temp;
  const std::string path = o.out.empty() ? temp.Path() : o.out;
  if (path.empty()) return Error(kFailed, "cannot make a temporary file");
  int32_t r = 0;
  {
    WaitNotice wait("reading the parameter text from channel " + std::to_string(o.channel), 2000);
    r = zyrakReadEEPROMUSB(path.c_str(), o.channel);
  }
  if (o.out.empty()) {
    std::ifstream in(path, std::ios::binary);
    std::cout << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) << std::flush;
  }
  if (r > 0) return kOk;
  const std::string why = r == -1   ? " (" + path + " could not be created)"
                          : r == -2 ? " (the instrument holds no text)"
                          : r == -3 ? " (the text is longer than the reader takes; what fitted is shown)"
                          : r == -4 ? " (the instrument stopped answering)"
                                    : "";
  return Error(kFailed, "the parameter text could not be read (code " + std::to_string(r) + ")" + why);
}

int Coeff(const EepromOptions& o) {
  int32_t status = 0;
  double k[8] = {};
  const int32_t r = zyrakGetCoeff(&status, k, o.channel);
  if (r <= 0)
    return Error(kFailed, "the wavelength coefficients could not be read (code " + std::to_string(r) + ", status " +
                              std::to_string(status) + ")");
  if (o.json)
    return WriteJson(Json{{"channel", o.channel}, {"a", {k[0], k[1], k[2], k[3]}}, {"b", {k[4], k[5], k[6], k[7]}}});
  const char* names[8] = {"a0", "a1", "a2", "a3", "b0", "b1", "b2", "b3"};
  for (int i = 0; i < 8; ++i) std::printf("%s %.10g\n", names[i], k[i]);
  return kOk;
}

// Where the image goes: a temporary file beside FILE, renamed over it once
// the whole memory is read. So an unwritable place is found before 64 KB are
// read, and a failed read leaves an existing FILE as it was. A FILE that is
// not a regular file (a device, a pipe; "-" for standard output) is opened
// up front and written in place: renaming over it would replace the node.
class ImageFile {
 public:
  explicit ImageFile(std::string target) : target_(std::move(target)) {}
  ~ImageFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) std::remove(temp_.c_str());
  }

  // "" when writable, else why not.
  std::string Open() {
    if (target_ == "-") {
      fd_ = ::dup(STDOUT_FILENO);
      return fd_ >= 0 ? "" : "cannot write to standard output";
    }
    std::error_code ec;
    const fs::file_status st = fs::status(target_, ec);
    if (fs::is_directory(st)) return target_ + " is a directory";
    if (fs::exists(st) && !fs::is_regular_file(st)) {
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
      return fd_ >= 0 ? "" : "cannot write " + target_ + ": " + std::strerror(errno);
    }
    if (fs::exists(st) && ::access(target_.c_str(), W_OK) != 0)
      return "cannot write " + target_ + ": " + std::strerror(errno);
    const fs::path dir = fs::path(target_).parent_path();
    temp_ = ((dir.empty() ? fs::path(".") : dir) / (fs::path(target_).filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) {
      const std::string why = std::strerror(errno);
      temp_.clear();
      return "cannot write in " + (dir.empty() ? std::string(".") : dir.string()) + ": " + why;
    }
    return {};
  }

  // "" when the bytes are in place under the target's name.
  std::string Commit(const std::vector<uint8_t>& bytes) {
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      const ssize_t w = ::write(fd_, p, left);
      if (w <= 0) return "cannot write " + target_ + ": " + std::strerror(w < 0 ? errno : ENOSPC);
      p += w;
      left -= static_cast<size_t>(w);
    }
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) return "cannot write " + target_ + ": " + std::strerror(errno);
    if (temp_.empty()) return {};
    ::chmod(temp_.c_str(), 0666 & ~CurrentUmask());
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) return "cannot write " + target_ + ": " + std::strerror(errno);
    temp_.clear();
    return {};
  }

 private:
  static mode_t CurrentUmask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }

  std::string target_, temp_;
  int fd_ = -1;
};

// The memory as the 64 KB dump sees it: 1,093 blocks of 60 bytes, block i at
// address 64 i (16 bits, so the last blocks wrap to the start), read in
// chunks so progress can be shown.
int Dump(const EepromOptions& o) {
  ImageFile file(o.file);
  if (const std::string why = file.Open(); !why.empty()) return Error(kFailed, why + "; nothing read");
  constexpr int kBlocks = 1093;
  constexpr int kChunk = 64;
  std::vector<uint8_t> image(kBlocks * 60 + 60);
  {
    Progress progress("reading memory", kBlocks * 60, "bytes");
    for (int b = 0; b < kBlocks; b += kChunk) {
      const int n = std::min(kChunk, kBlocks - b);
      // Block reads stay inside the 64 KB memory: the wrapped blocks are
      // asked for at the address they wrap to.
      const int32_t r = zyrakReadBlockUSB(static_cast<uint32_t>(64 * b) & 0xFFFF, &image[static_cast<size_t>(60 * b)],
                                          60 * n, o.channel);
      if (r <= 0) {
        progress.Finish();
        return Error(kFailed, "reading the memory failed at address " + std::to_string(64 * b) + " (code " +
                                  std::to_string(r) + "); " + o.file + " not written");
      }
      progress.Update(60 * (b + n));
    }
  }
  image.resize(kBlocks * 60);
  if (const std::string why = file.Commit(image); !why.empty()) return Error(kFailed, why);
  Note(std::to_string(image.size()) + " bytes written to " + (o.file == "-" ? "standard output" : o.file));
  return kOk;
}

int WriteText(const EepromOptions& o) {
  if (!std::ifstream(o.file)) return Error(kFailed, "cannot read " + o.file);
  bool yes = o.yes;
  if (!yes) {
    std::fprintf(stderr, "This replaces the parameter text stored in the instrument on channel %d.\nContinue? [y/N] ",
                 o.channel);
    std::string reply;
    std::getline(std::cin, reply);
    yes = reply == "y" || reply == "Y" || reply == "yes";
    if (!yes) return Error(kFailed, "nothing written");
  }
  int32_t r = 0;
  {
    // Confirmations the library asks while writing (the device number and IDs
    // written back on some instruments) get the answer the user already gave.
    LibraryMessages messages([](const std::string& text) {
      std::fprintf(stderr, "%s\n", Prefixed(text + " (answered yes)").c_str());
      return true;
    });
    WaitNotice wait("writing " + o.file + " to channel " + std::to_string(o.channel));
    r = zyrakWriteEEPROMUSB(o.file.c_str(), o.channel);
  }
  if (r <= 0) {
    const std::string why = r == -2   ? " (the instrument could not give this text back: it is too long, or a line"
                                        " holds a byte 0x00, 0x07 or 0x08; nothing was sent)"
                            : r == -1 ? " (the file could not be read, or the instrument stopped answering)"
                                      : "";
    return Error(kFailed, "writing failed (code " + std::to_string(r) + ")" + why);
  }
  Note("done");
  return kOk;
}

}  // namespace

void AddEeprom(CLI::App& app, Commands& commands) {
  auto o = std::make_shared<EepromOptions>();
  CLI::App* eeprom = app.add_subcommand("eeprom", "the instrument's memory: parameter text, coefficients, dump");
  eeprom->require_subcommand(1);
  AddChannelOption(*eeprom, o->channel);
  eeprom->footer(
      "--channel N (default 0) goes with every eeprom command and may stand anywhere on the line,\n"
      "as may --sim[=BENCH.ini] and --quiet. Exit status: 0 done, 1 failed, 2 wrong command line,\n"
      "3 no instrument (docs/cli.md).");
  // Every verb checks the channel first, then does its part.
  auto on = [&commands, o](CLI::App* verb, int (*run)(const EepromOptions&)) {
    commands.On(verb, [o, run] {
      if (const int rc = RequireInstrument(o->channel); rc != kOk) return rc;
      return run(*o);
    });
  };

  CLI::App* text = eeprom->add_subcommand("text", "print the parameter text (or keep it in a file)");
  text->add_option("-o,--out", o->out, "file to keep the text in instead of printing it");
  on(text, &Text);

  CLI::App* coeff = eeprom->add_subcommand("coeff", "the eight wavelength coefficients a0..a3, b0..b3");
  coeff->add_flag("--json", o->json, "print {\"channel\", \"a\": [...], \"b\": [...]}");
  on(coeff, &Coeff);

  CLI::App* dump = eeprom->add_subcommand("dump", "copy the 64 KB memory (65,580 bytes) into FILE, with progress");
  dump->add_option("FILE", o->file, "image to write; - for standard output")->required();
  on(dump, &Dump);

  CLI::App* write = eeprom->add_subcommand("write-text", "replace the instrument's parameter text with FILE");
  write->add_option("FILE", o->file, "parameter text to write")->required()->check(CLI::ExistingFile);
  write->add_flag("-y,--yes", o->yes, "do not ask first");
  on(write, &WriteText);
}

}  // namespace zyrak::cli
