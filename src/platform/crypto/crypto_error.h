#pragma once
// EPGP: an error of the password cipher or hash; the code is the library's (0 for the
// program's own checks).

#include "platform/base/exception.h"

class EPGP : public Exception {
public:
    explicit EPGP(const QString& message, int code = 0) : Exception(message), Code(code) {}
    int Code;
};

// Starts libsodium once for the process; raises EPGP when it cannot be started.
void CryptoInit();
