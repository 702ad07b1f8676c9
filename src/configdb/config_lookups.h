#pragma once
// What the "Конфигурация" pages ask of subsystems built after them, one slot each; the
// subsystem that owns the answer installs its routine at start-up. An empty slot answers as
// the installation without that subsystem would: a typed code is taken as it is, and a
// look-up tells the user the reference book is not available yet.

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QWidget;
class TDescObj;

// The reference books the pages check codes against.
enum class TConfigRef : int { Partner, TaxKind, Currency, TaxScheme, Account };
inline constexpr int kConfigRefs = 5;

struct TConfigRefSlot {
    // Whether the code is accepted; it may replace the code (padding, the found form) and,
    // for a partner, give the name to show beside it.
    std::function<bool(QString& code, QString* name)> Check;
    // A code chosen in the reference book; false when nothing was chosen.
    std::function<bool(QString& code)> Choose;
    // Whether the code is in the book, telling the user nothing; the found form replaces it.
    std::function<bool(QString& code)> Find;
};

// A table form offered for caching: its title and its two switches ("tmp_", and "thr_" or
// null), owned by the table-form cache configuration.
struct TConfigCacheEntry {
    QString Title;
    TDescObj* Tmp = nullptr;
    TDescObj* Thr = nullptr;
};

struct TConfigLookups {
    std::array<TConfigRefSlot, kConfigRefs> Refs;
    // Whether the document-table service has a save event for the table alias; none: false.
    std::function<bool(const QString& alias)> HasSaveEvent;
    // Whether the table numbers its rows by itself, so that no numbering field is named for it.
    std::function<bool(const QString& alias)> ImpliedNumbering;
    // The partner's card for the code, which it may change; false when not confirmed.
    std::function<bool(int& code)> PartnerCard;
    // The set-up dialog of printing documents through .docx templates.
    std::function<void()> WordSupport;
    // The title of the table form of the alias; empty when there is none.
    std::function<QString(const QString& alias)> TableFormTitle;
    // A register table form (of a table of type "REE") chosen in "Выбор табличной формы
    // реестра": its alias and title; false when cancelled.
    std::function<bool(QWidget* owner, QString& alias, QString& title)> ChooseRegisterForm;
    // A row of a reference book chosen through its table form: the values of two fields.
    std::function<bool(QWidget* owner, const QString& tfAlias, const QString& codeField, const QString& textField,
                       QString& code, QString& text)>
        LookupRow;
    // The forms offered for caching, the register forms of kfg_Ree_All among them.
    std::function<std::vector<TConfigCacheEntry>()> CacheEntries;

    TConfigRefSlot& Ref(TConfigRef ref) { return Refs[size_t(ref)]; }
};

TConfigLookups& ConfigLookups();
