#include "support/TestCertificates.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace test {

namespace {

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

struct Issued {
  EVP_PKEY* key;
  X509* cert;
};

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Require(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `cn`, signed by `issuer` (self-signed when there is none).
Issued Issue(const char* cn, const Issued* issuer, long serial) {
  Issued out{EVP_EC_gen("P-256"), X509_new()};
  Require(out.key && out.cert, "key");
  X509_set_version(out.cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(out.cert), 7 * 24 * 3600);
  X509_set_pubkey(out.cert, out.key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(out.cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509* signer = issuer ? issuer->cert : out.cert;
  X509_set_issuer_name(out.cert, X509_get_subject_name(signer));
  if (issuer) {
    AddExtension(out.cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(out.cert, signer, NID_subject_alt_name, "DNS:localhost");
    AddExtension(out.cert, signer, NID_ext_key_usage, "serverAuth");
  } else {
    AddExtension(out.cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(out.cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  AddExtension(out.cert, signer, NID_subject_key_identifier, "hash");
  Require(X509_sign(out.cert, issuer ? issuer->key : out.key, EVP_sha256()) > 0, "sign");
  return out;
}

template <class Write>
std::string Pem(Write write) {
  BIO* bio = BIO_new(BIO_s_mem());
  write(bio);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<size_t>(size));
  BIO_free(bio);
  return text;
}

void Free(Issued& issued) {
  X509_free(issued.cert);
  EVP_PKEY_free(issued.key);
}

}  // namespace

Certificates Certificates::Make() {
  static std::atomic<long> serial{1};
  Issued ca = Issue("loopback test CA", nullptr, serial++);
  Issued leaf = Issue("localhost", &ca, serial++);
  Certificates out;
  out.caPem = Pem([&](BIO* b) { PEM_write_bio_X509(b, ca.cert); });
  out.certPem = Pem([&](BIO* b) { PEM_write_bio_X509(b, leaf.cert); });
  out.keyPem = Pem([&](BIO* b) { PEM_write_bio_PrivateKey(b, leaf.key, nullptr, nullptr, 0, nullptr, nullptr); });
  Free(leaf);
  Free(ca);
  return out;
}

const Certificates& Certificates::Trusted() {
  // The CA file lives as long as the process and names this process, so that
  // parallel test processes each trust their own CA.
  struct TrustedFile {
    Certificates certificates = Make();
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("loopback-ca-" + std::to_string(::getpid()) + ".pem");
    TrustedFile() {
      std::ofstream(path, std::ios::binary) << certificates.caPem;
      ::setenv("SSL_CERT_FILE", path.c_str(), 1);
    }
    ~TrustedFile() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  };
  static TrustedFile trusted;
  return trusted.certificates;
}

}  // namespace test
