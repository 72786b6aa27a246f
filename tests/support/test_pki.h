// Throwaway certificates for the local TLS server, made once per test program.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

struct Identity {
  X509* cert = nullptr;
  EVP_PKEY* key = nullptr;
};

struct TestPki {
  Identity ca;         // trusted through caFile and caDir
  Identity otherCa;    // trusted by nobody
  std::string caFile;  // PEM file holding only the trusted test CA
  std::string caDir;   // hashed directory holding only the trusted test CA
  Identity localhost;  // "localhost" and 127.0.0.1, issued by the trusted CA
  Identity otherHost;  // "other.example" only, issued by the trusted CA
  Identity untrusted;  // "localhost", issued by a CA nobody trusts
};

const TestPki& testPki();
