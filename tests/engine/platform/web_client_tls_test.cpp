/*
 * Serves one page over HTTPS from a local server with a certificate made on the spot, and asks for
 * it with two clients that must disagree. The httplib control client goes first with verification
 * off, so a refusal by the web client cannot be put down to a dead server. The web client's
 * request is then polled until it is done, and the server stops before the results are checked.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "ServerThread.h"
#include "TempDir.h"
#include "engine/platform/WebClient.h"

using eng::WebClient;

namespace {

// A throwaway self-signed certificate for 127.0.0.1, written as PEM files.
bool WriteSelfSigned(const std::string& certPath, const std::string& keyPath) {
  char curve[] = "P-256";  // what EVP_EC_gen passes, without its C cast
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve);
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name and the key signs itself, so no authority stands behind
    // the certificate.
    X509_set_issuer_name(cert, name);
    ok = X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* c = std::fopen(certPath.c_str(), "w");
    FILE* k = std::fopen(keyPath.c_str(), "w");
    ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    // Closing flushes the PEM text to disk; the server opens both files right after this function
    // returns.
    if (c) std::fclose(c);
    if (k) std::fclose(k);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

}  // namespace

// The server works (a client that skips verification gets its reply), yet the web
// client refuses it: its certificate is signed by nobody it trusts.
TEST(WebClientTls, AnUntrustedCertificateIsRefused) {
  TempDir dir;
  ASSERT_TRUE(WriteSelfSigned(dir / "cert.pem", dir / "key.pem"));
  httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  ASSERT_TRUE(server.is_valid());
  server.set_keep_alive_max_count(1);
  server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
  ServerThread serving(server);
  ASSERT_TRUE(serving.Listening());
  const int port = serving.Port();

  httplib::SSLClient control("127.0.0.1", port);
  control.enable_server_certificate_verification(false);
  auto direct = control.Get("/ok");
  const bool served = direct && direct->status == 200;
  control.stop();

  auto r = WebClient::Instance().Get("https://127.0.0.1:" + std::to_string(port) + "/ok");
  // At 5 ms a turn this waits at least 15 s before giving up, so a request that never ends fails
  // the test instead of hanging it.
  for (int frame = 0; frame < 3000 && !r->Done(); ++frame) {
    WebClient::Instance().Poll();
    if (!r->Done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  serving.Stop();

  EXPECT_TRUE(served);
  ASSERT_TRUE(r->Done());
  EXPECT_TRUE(r->IsNetworkError());
  EXPECT_NE(r->Error().find("certificate"), std::string::npos) << r->Error();
  // The handler's "secret" must not reach the caller along with the error.
  EXPECT_EQ(r->Text(), "");
}
