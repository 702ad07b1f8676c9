#pragma once
// The configuration store's own texts, each kept once, and the tables of store kinds and
// property type names that the messages and the text export use.

#include <QString>

namespace ConfigText {

// Interface and facade.
extern const char* const kNoStoreOpen;
extern const char* const kCannotOpenPart;
extern const char* const kCannotCreatePart;
extern const char* const kCannotOpenCollection;
extern const char* const kCannotCreateCollection;
extern const char* const kNameClose;
extern const char* const kCannotReadBinary;
extern const char* const kCannotReadProperty;
extern const char* const kUnknownPropertyType;
extern const char* const kDbStoreUnavailable;
extern const char* const kNameTooLong;

// DAT files.
extern const char* const kDatFileError;
extern const char* const kCannotOpenFile;
extern const char* const kWithDescriptions;
extern const char* const kDescriptions;
extern const char* const kKindLineEnd;
extern const char* const kAskCreateEmpty;
extern const char* const kFileDamaged;
extern const char* const kWrongFormat;
extern const char* const kFileHasNo;
extern const char* const kFileHasNoAfterPath;
extern const char* const kConfigDatName;
extern const char* const kPathOutsideInstallation;
extern const char* const kStoreReadOnly;
extern const char* const kStoreWrittenElsewhere;
extern const char* const kStoreSaveUnfinished;
extern const char* const kForeignJournal;
extern const char* const kStoreFull;
extern const char* const kStoreSaveFailed;

// Store kinds: the two-letter kind and the words the messages use for its contents.
struct StoreKind {
    const char* kind;
    const char* words;
};
const StoreKind* FindStoreKind(const QString& kind);

extern const char* const kPlacesWrongKind;
extern const char* const kPlacesMissing;
extern const char* const kReportsNoWrite;
extern const char* const kReportsNotLoaded;
extern const char* const kScreenWizardOff;
extern const char* const kPrintWizardOff;

// Property type names by type code 1..7; null outside.
const char* PropertyTypeName(int type);

inline QString Text(const char* s) { return QString::fromUtf8(s); }

}  // namespace ConfigText
