// zyrak list --watch against the emulated bus: the command-line tool runs as
// a child process in the same umockdev testbed (it inherits the preload and
// the testbed's directory), and sees instruments arrive and leave.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "UsbfsBench.h"

namespace usbfs {
namespace {

class UsbfsWatch : public UsbfsBench {};

// The tool as a child process whose standard output this process reads.
struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    out = fdopen(fds[0], "r");
  }
  // Ends it with `sig` (none: let it finish) and returns its wait status.
  int Finish(int sig) {
    if (sig != 0) kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out != nullptr) fclose(out);
    return status;
  }
};

// Waits (bounded) until the watcher has printed a line containing `text`.
bool WaitForLine(FILE* out, std::string& seen, const std::string& text) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  char line[512];
  while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
    if (std::fgets(line, sizeof line, out) == nullptr) return false;
    seen += line;
  }
  return seen.find(text) != std::string::npos;
}

TEST_F(UsbfsWatch, ListWatchPrintsArrivalsAndDepartures) {
  PlugPlan(StandardBus()[0]);  // ZK3 one, port 1
  PlugPlan(StandardBus()[1]);  // another maker's device: never listed
  PlugPlan(StandardBus()[2]);  // ZK2 one, port 3
  unsetenv("ZYRAK_SIMULATOR");
  Child watcher({ZYRAK_CLI, "list", "--watch", "--for", "20"});
  ASSERT_GT(watcher.pid, 0);
  FILE* out = watcher.out;
  std::string seen;
  EXPECT_TRUE(WaitForLine(out, seen, "present  1       0x7A2E 0x2EC3  2       Zyrak ZK2 one")) << seen;
  bus->Unplug(1);
  EXPECT_TRUE(WaitForLine(out, seen, "left     0       0x7A2E 0x2ED0  3       Zyrak ZK3 one")) << seen;
  PlugPlan(StandardBus()[5]);  // ZK3 two, port 6
  EXPECT_TRUE(WaitForLine(out, seen, "arrived  1       0x7A2E 0x2EDE  3       Zyrak ZK3 two")) << seen;
  // Ctrl-C ends it, with status 0.
  const int status = watcher.Finish(SIGINT);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(seen.find("Someone else"), std::string::npos);
  // ZK3 one was there, then left: nothing else about it.
  size_t mentions = 0;
  for (size_t at = seen.find("ZK3 one"); at != std::string::npos; at = seen.find("ZK3 one", at + 1)) ++mentions;
  EXPECT_EQ(mentions, 2u) << seen;
}

}  // namespace
}  // namespace usbfs
