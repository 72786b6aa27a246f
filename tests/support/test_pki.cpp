/*
 * Makes two certificate authorities and three server certificates in memory, and writes the first
 * authority's certificate to a temporary directory in two layouts OpenSSL can search: a single PEM
 * file and a hashed directory. The first call of testPki() runs make(), and later calls return the
 * same object. The directory is removed at exit by the process that created it.
 */
#include "support/test_pki.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

// value is in OpenSSL's configuration syntax, such as "critical,CA:TRUE".
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr && X509_add_ext(cert, extension, -1) == 1, "extension");
  // X509_add_ext() stores a copy, so this object still has to be freed here.
  X509_EXTENSION_free(extension);
}

// A certificate for key named cn; self-signed when issuer is empty.
Identity issue(const char* cn, const Identity* issuer, const char* altNames) {
  // Shared by all calls, so that each certificate gets its own serial number.
  static long serial = 1;
  Identity made;
  made.key = EVP_EC_gen("P-256");
  made.cert = X509_new();
  check(made.key != nullptr && made.cert != nullptr, "key");
  X509* cert = made.cert;
  // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
  // Starts an hour in the past, so that a small clock difference does not make the certificate not
  // yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 86400);
  X509_set_pubkey(cert, made.key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  // A self-signed certificate takes its issuer name from its own subject, which must therefore be
  // filled in by now.
  X509* issuerCert = issuer != nullptr ? issuer->cert : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(issuerCert));
  // A null altNames asks for a CA certificate, any other value for a server certificate.
  if (altNames == nullptr) {
    addExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(cert, issuerCert, NID_basic_constraints, "CA:FALSE");
    addExtension(cert, issuerCert, NID_subject_alt_name, altNames);
    addExtension(cert, issuerCert, NID_ext_key_usage, "serverAuth");
  }
  // The "hash" is computed from the public key, so the key must already be set.
  addExtension(cert, issuerCert, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers all the fields and extensions above.
  check(X509_sign(cert, issuer != nullptr ? issuer->key : made.key, EVP_sha256()) > 0, "sign");
  return made;
}

void writePem(const std::string& path, X509* cert) {
  FILE* file = std::fopen(path.c_str(), "w");
  check(file != nullptr && PEM_write_X509(file, cert) == 1, "write");
  std::fclose(file);
}

std::string tempDirectory;
pid_t creator;

void removeFiles() {
  if (getpid() != creator) return;  // forked children leave the files to their parent
  std::string command = "rm -rf '" + tempDirectory + "'";
  if (std::system(command.c_str()) != 0) std::perror("rm");
}

TestPki make() {
  // A writable array, since mkdtemp() replaces the X characters in place.
  char dir[] = "/tmp/scraper-pki-XXXXXX";
  check(mkdtemp(dir) != nullptr, "mkdtemp");
  tempDirectory = dir;
  creator = getpid();
  std::atexit(removeFiles);

  TestPki pki;
  pki.ca = issue("Scraper Test CA", nullptr, nullptr);
  pki.otherCa = issue("Untrusted Test CA", nullptr, nullptr);
  pki.localhost = issue("localhost", &pki.ca, "DNS:localhost,IP:127.0.0.1");
  pki.otherHost = issue("other.example", &pki.ca, "DNS:other.example");
  pki.untrusted = issue("localhost", &pki.otherCa, "DNS:localhost,IP:127.0.0.1");
  const Identity& ca = pki.ca;

  pki.caFile = tempDirectory + "/ca.pem";
  writePem(pki.caFile, ca.cert);
  pki.caDir = tempDirectory + "/certs";
  check(mkdir(pki.caDir.c_str(), 0700) == 0, "mkdir");
  char hashName[32];
  // OpenSSL finds a CA in a directory by its subject name hash in eight hex digits plus a counter:
  // a hash of 0x1a2b gives "/00001a2b.0".
  std::snprintf(hashName, sizeof hashName, "/%08lx.0", X509_subject_name_hash(ca.cert));
  writePem(pki.caDir + hashName, ca.cert);
  return pki;
}

}  // namespace

const TestPki& testPki() {
  static const TestPki pki = make();
  return pki;
}
