#pragma once
// What the store needs of the running program: the version number written into new
// stores, whether the current user is an administrator (offered to create a missing
// store), and the application title that captions its messages. The logon registers the
// user's kind when it is built; until then the user counts as an ordinary one.

#include <QString>

#include <functional>

// "major.minor" as major * 256 + minor; 0 for a text that is not a version.
quint32 ParseVersionNumber(const QString& version);
// The program's own version text (the application's version).
QString ProgramVersionText();

// User kinds of the user administration.
enum TUserKind : int { ukAdministrator = 1, ukOrdinary = 2, ukBarred = 3 };
int CurrentUserKind();
void SetCurrentUserKindProvider(std::function<int()> provider);

