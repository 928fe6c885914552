// A throwaway CA and a leaf certificate for "localhost" signed by it, in PEM,
// for the tests' TLS servers (the game server's, the content server's).
// Nothing secret is stored in the tree: they are made when a process first
// needs them.
#pragma once

#include <string>

namespace test {

struct Certificates {
  std::string caPem;
  std::string certPem;
  std::string keyPem;

  static Certificates Make();
  // Made once per process; its CA is the one SSL_CERT_FILE names.
  static const Certificates& Trusted();
};

}  // namespace test
