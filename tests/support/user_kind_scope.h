#pragma once
// While it lives, the logged-on user counts as one of the kind given (as the logon registers
// it); `kind` may change meanwhile. The registration goes with it.

#include "config/store_environment.h"

class UserKindScope {
public:
    explicit UserKindScope(int userKind) : kind(userKind)
    {
        SetCurrentUserKindProvider([this] { return kind; });
    }
    ~UserKindScope() { SetCurrentUserKindProvider(nullptr); }
    UserKindScope(const UserKindScope&) = delete;
    UserKindScope& operator=(const UserKindScope&) = delete;
    int kind;
};
