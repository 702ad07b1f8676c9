#pragma once
// TDescUser: the card of one user, merged from CFG_USERACCS and the users file, and the
// names and orders the dialogs and the audit log use for cards.

#include "platform/base/date_time.h"

#include <QString>

class TDescUser {
public:
    qint32 UserNumber = 0;  // users file property 1; 0 without a card there
    QString Login;
    QString FullName;
    // Never stored: the password typed at logon or entered in a dialog.
    QString Password;
    quint8 Kind = 0;        // users file property 5; 0 without a card there
    qint32 ExtraNumber = 0; // users file property 6, kept unchanged
    TDateTime ExpiryDate;   // D_EXPIRE; the null date without a row
    QString RoleList;
    QString MainRole;
    QString BannedModules;
};

// User kinds.
inline constexpr int kUserAdministrator = 1;
inline constexpr int kUserOrdinary = 2;
inline constexpr int kUserBarred = 3;

// "Администратор", "Простой пользователь", "Пользователь временно лишенный доступа", else "<>".
QString UserKindName(int kind);

// Locale-aware orders without regard to case: negative, zero or positive.
int CompareUsersByLogin(const TDescUser& a, const TDescUser& b);
int CompareUsersByName(const TDescUser& a, const TDescUser& b);
