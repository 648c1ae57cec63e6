#pragma once
// Certificates made at run time for the HTTPS tests: a certificate authority
// of our own, a server certificate it signs for 127.0.0.1 and localhost, one
// it signs for another host name, and one that signs itself. The CA is
// written as a PEM file for the client to trust.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace clutch::testing_net {

struct KeyDeleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertDeleter {
    void operator()(X509* x) const { X509_free(x); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertPtr = std::unique_ptr<X509, CertDeleter>;

struct Identity {
    CertPtr cert;
    KeyPtr key;
};

class TestPki {
public:
    // Makes everything in a fresh temporary folder; throws on failure.
    TestPki();
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    const std::string& dir() const { return dir_; }
    const std::string& caFile() const { return ca_file_; }
    // Signed by the CA for IP 127.0.0.1 and DNS localhost.
    const Identity& server() const { return server_; }
    // Signed by the CA for DNS wrong.example only.
    const Identity& wrongHost() const { return wrong_host_; }
    // Signed by itself, for 127.0.0.1 and localhost.
    const Identity& selfSigned() const { return self_signed_; }

private:
    std::string dir_;
    std::string ca_file_;
    Identity ca_;
    Identity server_;
    Identity wrong_host_;
    Identity self_signed_;
};

}  // namespace clutch::testing_net
