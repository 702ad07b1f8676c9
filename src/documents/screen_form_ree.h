#pragma once
// TScreenFormREE: a document shown in its screen form outside a register still obeys the
// register's rules for new rows and saving: a private component with the register's
// OnNewRecord and BeforePost handlers and a register state for the document type, over the
// document table the creator gives.

#include <QtGlobal>

#include <memory>

class TReeCargo;
class TTfCom;
class TTfInfo;
class TXTable;
struct TReeInfo;

class TScreenFormREE {
public:
    // Takes the table over; the cargo (may be null) becomes the component's.
    TScreenFormREE(std::unique_ptr<TXTable> table, TReeCargo* cargo);
    ~TScreenFormREE();
    TScreenFormREE(const TScreenFormREE&) = delete;
    TScreenFormREE& operator=(const TScreenFormREE&) = delete;

    // A new register state for the type in place of the one before, then OpenTable.
    void SetTfInfo(TTfInfo& info, const TReeInfo& type);
    // The table prepared for the description with the component's OnInit and opened. A
    // cancelled OnInit gives the silent abort; its errors pass.
    void OpenTable(TTfInfo& info);
    // The component's OnInit: a stored document on a database server (SQLite too) works on a
    // local copy of its own; then the units' "OnInit" pseudo-event.
    void DoInit(TTfCom& com);

    TXTable& Table() const { return *table_; }
    TTfCom& Component() const { return *component_; }
    // 1 when the form shows one stored document; set before SetTfInfo.
    qint32 SingleDoc = 0;

private:
    std::unique_ptr<TXTable> table_;
    std::unique_ptr<TTfCom> component_;
};
