#pragma once
// EListError: an index outside a list, as the class library's lists raise it.

#include "platform/base/exception.h"

class EListError : public Exception {
public:
    using Exception::Exception;
};
