/*
 * Turns a user's numeric kind into its display text and orders two cards by login or full name.
 * Both comparisons upper-case the strings first, so cards differing only in case compare as equal.
 */
#include "admin/desc_user.h"

#include "admin/admin_messages.h"

QString UserKindName(int kind)
{
    switch (kind) {
    case kUserAdministrator: return AdmMessage(AdmText::KindAdministrator);
    case kUserOrdinary: return AdmMessage(AdmText::KindOrdinary);
    case kUserBarred: return AdmMessage(AdmText::KindBarred);
    default: return AdmMessage(AdmText::KindUnknown);
    }
}

int CompareUsersByLogin(const TDescUser& a, const TDescUser& b)
{
    return QString::localeAwareCompare(a.Login.toUpper(), b.Login.toUpper());
}

int CompareUsersByName(const TDescUser& a, const TDescUser& b)
{
    return QString::localeAwareCompare(a.FullName.toUpper(), b.FullName.toUpper());
}
