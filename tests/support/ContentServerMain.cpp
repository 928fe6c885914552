// content-server: the tests' content server as a process of its own, for the
// sample run. It serves a folder on a loopback address and prints its origin
// as the first line ("origin http://127.0.0.1:PORT"), then runs until it is
// sent SIGTERM or SIGINT.
//   content-server --root DIR [--address 127.0.0.1] [--port N] [--tls]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "support/HttpFileServer.h"

int main(int argc, char** argv) {
  test::HttpFileServer::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--root" && hasValue) {
      options.root = argv[++i];
    } else if (arg == "--address" && hasValue) {
      options.address = argv[++i];
    } else if (arg == "--port" && hasValue) {
      options.port = static_cast<std::uint16_t>(std::atoi(argv[++i]));
    } else if (arg == "--tls") {
      options.transport = test::HttpFileServer::Transport::Tls;
    } else {
      std::fprintf(stderr, "usage: content-server --root DIR [--address A] [--port N] [--tls]\n");
      return 2;
    }
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // Blocked before the server's threads start, so only sigwait sees them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    test::HttpFileServer server(options);
    std::printf("origin %s\n", server.origin().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
