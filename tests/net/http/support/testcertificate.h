#pragma once

#include <string>

// A self-signed certificate for 127.0.0.1 and localhost, made fresh for each test run; it acts as
// its own certificate authority, so a client trusts it by loading it as its CA bundle.
struct TestCertificate
{
    std::string certificatePem;
    std::string privateKeyPem;

    static TestCertificate make(const std::string& commonName);
};
