/*
 * Builds X.509 certificates with OpenSSL, a fresh key for each, and holds them as long as the
 * TestPki object lives. makeIdentity() fills in the fields, then the extensions, and signs last
 * because the signature covers what came before. The authority is made first, since two of the
 * other certificates borrow its name and key. Its certificate alone goes to disk; the private keys
 * stay in memory.
 */
#include "test_pki.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace clutch::testing_net {
namespace {

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key) throw std::runtime_error("cannot make a test key");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    // The context is where values like "hash" and "keyid:always" find their data: the public key
    // of `cert` and the key identifier of `issuer`. Both must be in place before the call.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error(std::string("cannot make the extension ") + value);
    // The certificate stores a copy, so ours is freed here.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// `issuer` null: the certificate signs itself.
Identity makeIdentity(const char* common_name, const char* alt_names, bool is_ca, const Identity* issuer,
                      long serial) {
    Identity id;
    id.key = newKey();
    id.cert.reset(X509_new());
    X509* x = id.cert.get();
    // The field counts from zero: 2 means version 3, which extensions need.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Valid from an hour ago, so a slightly slow clock does not reject it.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
    X509_set_pubkey(x, id.key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Clutch Club tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                               0);
    // A self-signed certificate takes its issuer name from its own subject, which must be filled
    // in by now.
    X509* issuer_cert = issuer ? issuer->cert.get() : x;
    EVP_PKEY* issuer_key = issuer ? issuer->key.get() : id.key.get();
    X509_set_issuer_name(x, X509_get_subject_name(issuer_cert));
    addExtension(x, issuer_cert, NID_subject_key_identifier, "hash");
    if (issuer) addExtension(x, issuer_cert, NID_authority_key_identifier, "keyid:always");
    if (is_ca) {
        addExtension(x, issuer_cert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, issuer_cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(x, issuer_cert, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, issuer_cert, NID_key_usage, "critical,digitalSignature");
        addExtension(x, issuer_cert, NID_ext_key_usage, "serverAuth");
        // A client that connects to an address matches it against the IP entries, not the DNS
        // ones. The CA branch never reads `alt_names`, so null is fine there.
        addExtension(x, issuer_cert, NID_subject_alt_name, alt_names);
    }
    if (X509_sign(x, issuer_key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign a test certificate");
    return id;
}

}  // namespace

TestPki::TestPki() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/clutch-pki-XXXXXX";
    // mkdtemp replaces the six X's in place, so `pattern` then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the test certificates");
    dir_ = pattern;
    ca_ = makeIdentity("Clutch Club test CA", nullptr, true, nullptr, 1);
    server_ = makeIdentity("127.0.0.1", "IP:127.0.0.1,DNS:localhost", false, &ca_, 2);
    // Good chain, wrong name; the next one has the right names but no chain to the CA. Each can
    // fail for one reason only.
    wrong_host_ = makeIdentity("wrong.example", "DNS:wrong.example", false, &ca_, 3);
    self_signed_ = makeIdentity("127.0.0.1", "IP:127.0.0.1,DNS:localhost", false, nullptr, 4);
    ca_file_ = dir_ + "/ca.pem";
    FILE* f = std::fopen(ca_file_.c_str(), "w");
    if (!f || PEM_write_X509(f, ca_.cert.get()) != 1) throw std::runtime_error("cannot write " + ca_file_);
    std::fclose(f);
}

TestPki::~TestPki() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace clutch::testing_net
