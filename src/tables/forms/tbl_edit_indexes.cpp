// "Индексы" of the table description editor: the list of the working copy's indexes, the page
// of the index shown, the creation of one index or all of them in the database; and the
// creation script on the table's "Спец. настройка", generated from the pages unless the
// description holds a script of its own.

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/string_list.h"
#include "platform/db/sql_dialect.h"
#include "tables/forms/sel_field_form.h"
#include "tables/forms/tbl_edit_controls.h"
#include "tables/forms/tbl_edit_form.h"
#include "tables/forms/tbl_edit_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_man.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace TblEditText;
using namespace TblEditControls;

// Puts together the index page and the script box. IndexesSheet, TblNameEdit, cbCreateIndexes,
// cbCreateIndexes1, TblSQL and a QVBoxLayout on TblSpecialSheet must exist before the call: the
// boxes made elsewhere are only moved into the layouts here, and the script box is inserted at the
// top of that existing layout.
void TTblEditForm::BuildIndexPages()
{
    auto* page = new QHBoxLayout(IndexesSheet);
    auto* listBox = Named(new QGroupBox(C("IndexesGrBox"), IndexesSheet), "IndexesGrBox");
    auto* listLayout = new QVBoxLayout(listBox);
    IndexList = Named(new QListWidget(listBox), "IndexList");
    IndexList->installEventFilter(this);
    NewIndexBtn = Button(listBox, "NewIndexBtn", C("NewIndexBtn"));
    DelIndexBtn = Button(listBox, "DelIndexBtn", C("DelIndexBtn"));
    IndexMovUpBtn = Button(listBox, "IndexMovUpBtn", QString(QChar(0x25B2)));
    IndexMovDownBtn = Button(listBox, "IndexMovDownBtn", QString(QChar(0x25BC)));
    CreatIndexBtn = Button(listBox, "CreatIndexBtn", C("CreatIndexBtn"));
    CreatAllIndexBtn = Button(listBox, "CreatAllIndexBtn", C("CreatAllIndexBtn"));
    listLayout->addWidget(IndexList, 1);
    auto* buttons = new QGridLayout;
    buttons->addWidget(NewIndexBtn, 0, 0);
    buttons->addWidget(DelIndexBtn, 0, 1);
    buttons->addWidget(IndexMovUpBtn, 1, 0);
    buttons->addWidget(IndexMovDownBtn, 1, 1);
    buttons->addWidget(CreatIndexBtn, 2, 0);
    buttons->addWidget(CreatAllIndexBtn, 2, 1);
    listLayout->addLayout(buttons);
    page->addWidget(listBox, 2);

    auto* right = new QVBoxLayout;
    IndexPage = Named(new QTabWidget(IndexesSheet), "IndexPage");
    IndexPage->setUsesScrollButtons(false);
    IndexMainSheet = Named(new QWidget, "IndexMainSheet");
    auto* main = new QVBoxLayout(IndexMainSheet);
    auto* form = new QFormLayout;
    IndexDescLabel = Named(new QLabel(C("IndexDescLabel"), IndexMainSheet), "IndexDescLabel");
    IndexNameLabel = Named(new QLabel(C("IndexNameLabel"), IndexMainSheet), "IndexNameLabel");
    IndexDescEdit = Named(new QLineEdit(IndexMainSheet), "IndexDescEdit");
    IndexNameEdit = Named(new QLineEdit(IndexMainSheet), "IndexNameEdit");
    form->addRow(IndexDescLabel, IndexDescEdit);
    form->addRow(IndexNameLabel, IndexNameEdit);
    main->addLayout(form);
    auto* flags = new QHBoxLayout;
    IndexPrimary = Named(new QCheckBox(C("IndexPrimary"), IndexMainSheet), "IndexPrimary");
    IndexUniq = Named(new QCheckBox(C("IndexUniq"), IndexMainSheet), "IndexUniq");
    IndexCaseInsensitive = Named(new QCheckBox(C("IndexCaseInsensitive"), IndexMainSheet), "IndexCaseInsensitive");
    for (QCheckBox* b : {IndexPrimary, IndexUniq, IndexCaseInsensitive}) flags->addWidget(b);
    flags->addStretch();
    main->addLayout(flags);
    UniqViolMsgLabel = Named(new QLabel(C("UniqViolMsgLabel"), IndexMainSheet), "UniqViolMsgLabel");
    UniqViolMsgEdit = Named(new QLineEdit(IndexMainSheet), "UniqViolMsgEdit");
    main->addWidget(UniqViolMsgLabel);
    main->addWidget(UniqViolMsgEdit);
    IndexKeyTypeRgr = Named(new QGroupBox(C("IndexKeyTypeRgr"), IndexMainSheet), "IndexKeyTypeRgr");
    auto* keyType = new QHBoxLayout(IndexKeyTypeRgr);
    // An explicit group, so that EnableIndexControls can lift the exclusivity for a moment and
    // leave neither radio checked when no index is shown.
    keyTypeGroup_ = new QButtonGroup(this);
    IndexKeyByFields = Named(new QRadioButton(C("IndexKeyByFields"), IndexKeyTypeRgr), "IndexKeyByFields");
    IndexKeyByExpr = Named(new QRadioButton(C("IndexKeyByExpr"), IndexKeyTypeRgr), "IndexKeyByExpr");
    keyTypeGroup_->addButton(IndexKeyByFields);
    keyTypeGroup_->addButton(IndexKeyByExpr);
    keyType->addWidget(IndexKeyByFields);
    keyType->addWidget(IndexKeyByExpr);
    keyType->addStretch();
    main->addWidget(IndexKeyTypeRgr);
    IndexKeyLabel = Named(new QLabel(C("IndexKeyLabel"), IndexMainSheet), "IndexKeyLabel");
    IndexKeyEdit = Named(new QLineEdit(IndexMainSheet), "IndexKeyEdit");
    IndexKeyBtn = Button(IndexMainSheet, "IndexKeyBtn", QStringLiteral("..."));
    IndexKeyBtn->setToolTip(T(IndexKeyHint));
    main->addWidget(IndexKeyLabel);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(IndexKeyEdit, 1);
    keyRow->addWidget(IndexKeyBtn);
    main->addLayout(keyRow);
    main->addStretch();
    IndexPage->addTab(IndexMainSheet, C("IndexMainSheet"));

    IndexSpecialSheet = Named(new QWidget, "IndexSpecialSheet");
    auto* special = new QVBoxLayout(IndexSpecialSheet);
    IndexFileNameLabel = Named(new QLabel(C("IndexFileNameLabel"), IndexSpecialSheet), "IndexFileNameLabel");
    IndexFileNameEdit = Named(new QLineEdit(IndexSpecialSheet), "IndexFileNameEdit");
    IndexNoOpen = Named(new QCheckBox(IndexSpecialSheet), "IndexNoOpen");
    // The text stands in a label of its own because a QCheckBox does not wrap its caption;
    // EnableIndexControls therefore switches box and label together.
    IndexNoOpenLabel = Named(new QLabel(C("Label5"), IndexSpecialSheet), "Label5");
    IndexNoOpenLabel->setWordWrap(true);
    special->addWidget(IndexFileNameLabel);
    special->addWidget(IndexFileNameEdit);
    auto* noOpen = new QHBoxLayout;
    noOpen->addWidget(IndexNoOpen, 0, Qt::AlignTop);
    noOpen->addWidget(IndexNoOpenLabel, 1);
    special->addLayout(noOpen);
    special->addStretch();
    IndexPage->addTab(IndexSpecialSheet, C("IndexSpecialSheet"));
    right->addWidget(IndexPage, 1);
    // The two index-creation boxes belong to this page.
    right->addWidget(cbCreateIndexes);
    right->addWidget(cbCreateIndexes1);
    page->addLayout(right, 5);

    // The creation script on the table's "Спец. настройка".
    auto* scriptBox = Named(new QGroupBox(C("ScriptGrBox"), TblSpecialSheet), "ScriptGrBox");
    auto* scriptLayout = new QVBoxLayout(scriptBox);
    RichEdit1 = Named(new QPlainTextEdit(scriptBox), "RichEdit1");
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RxSpeedButton1 = Button(scriptBox, "RxSpeedButton1", C("RxSpeedButton1"));
    scriptLayout->addWidget(TblSQL);
    scriptLayout->addWidget(RichEdit1, 1);
    scriptLayout->addWidget(RxSpeedButton1, 0, Qt::AlignLeft);
    auto* specialLayout = qobject_cast<QVBoxLayout*>(TblSpecialSheet->layout());
    specialLayout->insertWidget(0, scriptBox, 1);

    connect(IndexList, &QListWidget::currentRowChanged, this, &TTblEditForm::IndexListRowChanged);
    connect(NewIndexBtn, &QPushButton::clicked, this, &TTblEditForm::NewIndexBtnClick);
    connect(DelIndexBtn, &QPushButton::clicked, this, &TTblEditForm::DelIndexBtnClick);
    connect(IndexMovUpBtn, &QPushButton::clicked, this, &TTblEditForm::IndexMovUpBtnClick);
    connect(IndexMovDownBtn, &QPushButton::clicked, this, &TTblEditForm::IndexMovDownBtnClick);
    connect(CreatIndexBtn, &QPushButton::clicked, this, &TTblEditForm::CreatIndexBtnClick);
    connect(CreatAllIndexBtn, &QPushButton::clicked, this, &TTblEditForm::CreatAllIndexBtnClick);
    // The edits are bound by textEdited and the boxes by clicked, which setText and setChecked do
    // not emit. SelectIndex and EnableIndexControls can thus fill the page without running these
    // handlers, while code that changes an edit on the user's behalf has to call SetModified
    // itself.
    connect(IndexDescEdit, &QLineEdit::textEdited, this, &TTblEditForm::IndexDescEditChange);
    connect(IndexPrimary, &QCheckBox::clicked, this, &TTblEditForm::IndexPrimaryClick);
    connect(IndexUniq, &QCheckBox::clicked, this, &TTblEditForm::IndexUniqClick);
    connect(IndexKeyBtn, &QPushButton::clicked, this, &TTblEditForm::IndexKeyBtnClick);
    for (QLineEdit* e : {IndexNameEdit, IndexKeyEdit, UniqViolMsgEdit, IndexFileNameEdit})
        connect(e, &QLineEdit::textEdited, this, &TTblEditForm::SetModified);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{IndexCaseInsensitive, IndexNoOpen,
                                                                     IndexKeyByFields, IndexKeyByExpr})
        connect(b, &QAbstractButton::clicked, this, &TTblEditForm::SetModified);
    connect(TblSQL, &QCheckBox::clicked, this, &TTblEditForm::TblSQLClick);
    connect(RxSpeedButton1, &QPushButton::clicked, this, &TTblEditForm::RxSpeedButton2Click);
    // Unlike the edits above, textChanged also fires for setPlainText, so code that fills the
    // script must raise scriptFilling_ first; otherwise the generated text would be taken for a
    // script typed by hand.
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, &TTblEditForm::RichEdit1Change);
    // The table's name is part of the generated statement, so the script is built again once the
    // name has been entered.
    connect(TblNameEdit, &QLineEdit::editingFinished, this, &TTblEditForm::ChangeScript);
    // Comes last because it touches the index widgets created above: the page starts empty and
    // disabled until an index is selected.
    EnableIndexControls(false);
}

// Rebuilds the list from the working copy and shows the first index. Row N of IndexList stands for
// item N of Info.Indexes, a pairing the handlers below rely on, so a change to one must be made to
// the other as well.
void TTblEditForm::FillIndexList()
{
    {
        // Clearing and filling must not reach IndexListRowChanged, which would first store the
        // page into the index shown before.
        QSignalBlocker block(IndexList);
        IndexList->clear();
        for (const auto& index : Info.Indexes) IndexList->addItem(index->Caption);
    }
    NumIndexesLabel->setText(QString::number(Info.Indexes.Count()));
    // Forgotten without being stored: the pages are filled afresh from Info, and SelectIndex would
    // return at once if it found the same pointer still current.
    CurIndex = nullptr;
    EnableIndexControls(false);
    if (Info.Indexes.Count() == 0) return;
    {
        QSignalBlocker block(IndexList);
        IndexList->setCurrentRow(0);
    }
    // Called directly because the row was set with the list's signals blocked.
    SelectIndex();
}

// With `on` false it also forgets CurIndex and empties the page. With `on` true it leaves CurIndex
// alone and applies the read-only, administrator and server rules to what the page shows, so it
// has to run again after values have been loaded.
void TTblEditForm::EnableIndexControls(bool on)
{
    if (!on) {
        CurIndex = nullptr;
        for (QLineEdit* e : {IndexNameEdit, IndexDescEdit, IndexKeyEdit, IndexFileNameEdit, UniqViolMsgEdit}) e->clear();
        for (QCheckBox* b : {IndexUniq, IndexPrimary, IndexCaseInsensitive, IndexNoOpen}) SetCheckedSilently(b, false);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is dropped
        // while both radios are cleared.
        keyTypeGroup_->setExclusive(false);
        IndexKeyByFields->setChecked(false);
        IndexKeyByExpr->setChecked(false);
        keyTypeGroup_->setExclusive(true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{IndexNameEdit, IndexNameLabel, IndexDescEdit, IndexDescLabel,
                                                      IndexKeyEdit, IndexKeyLabel, IndexFileNameEdit, IndexFileNameLabel,
                                                      IndexPrimary, IndexUniq, IndexKeyTypeRgr, IndexCaseInsensitive,
                                                      IndexNoOpen, IndexNoOpenLabel})
        w->setEnabled(on && !ReadOnly);
    for (QWidget* w : std::initializer_list<QWidget*>{DelIndexBtn, CreatIndexBtn, CreatAllIndexBtn, IndexKeyBtn,
                                                      IndexMovUpBtn, IndexMovDownBtn})
        w->setEnabled(on && !ReadOnly);
    // Creating in the database is the administrator's.
    CreatIndexBtn->setEnabled(CreatIndexBtn->isEnabled() && AdminMode);
    // Must follow the loop above, which has just enabled both creation buttons by `on` and
    // ReadOnly alone; AdminMode can only narrow that result.
    CreatAllIndexBtn->setEnabled(CreatAllIndexBtn->isEnabled() && AdminMode);
    NewIndexBtn->setEnabled(!ReadOnly);
    // The message belongs to unique indexes only, so its state follows the IndexUniq box, which
    // must hold the index's value before this line runs.
    UniqViolMsgLabel->setEnabled(on && !ReadOnly && IndexUniq->isChecked());
    UniqViolMsgEdit->setEnabled(on && !ReadOnly && IndexUniq->isChecked());
    const int kind = SelectedServerKind();
    if (on && kind != TblServer::Dbase && kind != TblServer::FoxPro) {
        // Only dBASE and FoxPro keep compound index files and expression keys.
        IndexFileNameEdit->clear();
        IndexFileNameEdit->setEnabled(false);
        IndexFileNameLabel->setEnabled(false);
        // The page is forced to a key by fields and an empty file name, whatever the index held;
        // the next StoreIndex writes these values into the index.
        IndexKeyByFields->setChecked(true);
        IndexKeyTypeRgr->setEnabled(false);
    }
    if (kind > TblServer::FoxPro) {
        IndexCaseInsensitive->setEnabled(false);
        SetCheckedSilently(IndexCaseInsensitive, false);
    }
}

// Shows the index of the list's current row. It does not store the index shown before: callers
// that leave an edited index call StoreIndex first. A row without an index, or the index already
// shown, changes nothing.
void TTblEditForm::SelectIndex()
{
    TTblIndex* index = Info.Indexes.GetItem(IndexList->currentRow());
    if (!index || index == CurIndex) return;
    // Loaded is off while the page is filled, since IndexUniqClick below ends in SetModified. The
    // former value is put back rather than true, because the call may come when Loaded is already
    // off.
    const bool loaded = Loaded;
    Loaded = false;
    EnableIndexControls(true);
    if (!CurIndex) SetCheckedSilently(IndexUniq, false);
    // Set before IndexUniqClick, which reads the violation message from CurIndex and writes the
    // Unique flag into it; with the old pointer it would show and change the previous index.
    CurIndex = index;
    IndexNameEdit->setText(index->Name);
    IndexDescEdit->setText(index->Caption);
    IndexKeyEdit->setText(index->Key);
    IndexFileNameEdit->setText(index->IndexFile);
    SetCheckedSilently(IndexUniq, index->Unique);
    IndexUniqClick();
    (index->KeyIsExpression ? IndexKeyByExpr : IndexKeyByFields)->setChecked(true);
    // The second pass works on the loaded values: it enables the message by the IndexUniq box and,
    // for servers other than dBASE and FoxPro, clears the file name and resets the key kind just
    // filled in.
    EnableIndexControls(true);
    SetCheckedSilently(IndexNoOpen, index->NoOpenWithoutIndex);
    SetCheckedSilently(IndexPrimary, index->Primary);
    // Follows EnableIndexControls, which enables the box regardless of the key's kind. A primary
    // index is unique by definition, so its box stays locked while IndexPrimary is ticked.
    IndexUniq->setEnabled(!index->Primary && !ReadOnly);
    SetCheckedSilently(IndexCaseInsensitive, SelectedServerKind() < TblServer::MSSQL && index->CaseInsensitive);
    IndexKeyEdit->setCursorPosition(IndexKeyEdit->text().size());
    Loaded = loaded;
}

// Shows the message, then brings the user back to the index page with the focus on the name, which
// is what the checks of CheckIndex are about.
void TTblEditForm::IndexError(const QString& text)
{
    ErrorBox(T(FieldErrorCaption), text, false);
    // Raised while the code itself turns the tabs, so that this move can be told from the user
    // leaving a page; tblPageIndex_ is brought in line by hand to match.
    turningBack_ = true;
    TblPage->setCurrentWidget(IndexesSheet);
    tblPageIndex_ = TblPage->currentIndex();
    IndexPage->setCurrentWidget(IndexMainSheet);
    turningBack_ = false;
    IndexNameEdit->setFocus();
}

// Checks the name as StoreIndex would store it, trimmed and in upper case. Only the name is
// checked, not the key, and without a shown index there is nothing to refuse.
bool TTblEditForm::CheckIndex()
{
    if (!CurIndex) return true;
    // Every index needs a name the database takes, a primary one too: its constraint is named by it.
    const QString name = IndexNameEdit->text().trimmed().toUpper();
    if (name.isEmpty()) {
        IndexError(T(NoIndexName));
        return false;
    }
    // The normalised name is shown before the checks, so a message refers to what the user sees: "
    // ix_code " becomes "IX_CODE".
    if (IndexNameEdit->text() != name) IndexNameEdit->setText(name);
    if (!IsSqlIdentifier(name, true)) {
        IndexError(T(BadIndexName) + name);
        return false;
    }
    // The comparison is exact. Names that went through StoreIndex are already in upper case, so
    // typing "ix_code" is refused when another index is stored as "IX_CODE". The shown index is
    // skipped, or it would clash with its own stored name.
    for (const auto& other : Info.Indexes)
        if (other.get() != CurIndex && other->Name == name) {
            IndexError(T(IndexNameTaken));
            return false;
        }
    return true;
}

// The one place where the whole page goes into the index. False means that the name was refused
// and nothing was copied, so callers must stay on this index. Read-only mode counts as success,
// without copying.
bool TTblEditForm::StoreIndex()
{
    if (!CurIndex || ReadOnly) return true;
    if (!CheckIndex()) return false;
    TTblIndex& index = *CurIndex;
    index.Name = IndexNameEdit->text().trimmed().toUpper();
    index.Caption = IndexDescEdit->text();
    index.IndexFile = IndexFileNameEdit->text().trimmed();
    index.KeyIsExpression = IndexKeyByExpr->isChecked();
    index.Key = IndexKeyEdit->text().trimmed();
    index.Primary = IndexPrimary->isChecked();
    index.Unique = IndexUniq->isChecked();
    index.NoOpenWithoutIndex = IndexNoOpen->isChecked();
    // For an index that is not unique the edit has been emptied, and the message kept by
    // IndexUniqClick must not be overwritten with that empty text.
    if (index.Unique) index.UniqueMessage = UniqViolMsgEdit->text();
    index.CaseInsensitive = IndexCaseInsensitive->isChecked();
    // The index is part of the generated script, which is built from Info and not from these
    // controls, hence after the copying.
    ChangeScript();
    return true;
}

// Disabling a sheet disables the controls on it. IndexList is left out so that the indexes can
// still be browsed, and the script is made read-only rather than disabled so that it can be
// scrolled and copied.
void TTblEditForm::ApplyIndexesReadOnly()
{
    for (QWidget* w : std::initializer_list<QWidget*>{IndexMainSheet, IndexSpecialSheet, NewIndexBtn, DelIndexBtn,
                                                      IndexMovUpBtn, IndexMovDownBtn, CreatIndexBtn, CreatAllIndexBtn,
                                                      RxSpeedButton1})
        w->setEnabled(false);
    RichEdit1->setReadOnly(true);
}

void TTblEditForm::IndexListRowChanged(int row)
{
    // The list has already moved to the new row, so the row of the index still on the page comes
    // from CurIndex. It is also the row to return to when storing fails.
    const int current = Info.Indexes.IndexOf(CurIndex);
    if (CurIndex && row == current) return;
    // An index that cannot be stored stays shown with what was typed into it.
    if (!ReadOnly && !StoreIndex()) {
        QSignalBlocker block(IndexList);
        IndexList->setCurrentRow(current);
        return;
    }
    SelectIndex();
}

void TTblEditForm::NewIndexBtnClick()
{
    // The shown index is stored first; if its name is refused, no new one is added. As a new index
    // starts without a name, pressing the button twice in a row stops at the missing name.
    if (ReadOnly || !StoreIndex()) return;
    Info.Indexes.Add();
    {
        // The empty row is added and made current without signals, then SelectIndex is called by
        // hand. This matches the index just added to Info.Indexes, which has to be its last item.
        QSignalBlocker block(IndexList);
        IndexList->addItem(QString());
        IndexList->setCurrentRow(IndexList->count() - 1);
    }
    NumIndexesLabel->setText(QString::number(Info.Indexes.Count()));
    SelectIndex();
    IndexPage->setCurrentWidget(IndexMainSheet);
    IndexDescEdit->setFocus();
    SetModified();
}

// The page is not stored or checked first, so an index whose name would be refused can still be
// deleted.
void TTblEditForm::DelIndexBtnClick()
{
    if (ReadOnly || !CurIndex) return;
    if (GetPrompts().Message(TMsgKind::Confirmation, T(AttentionCaption), T(AskDeleteIndex), mbYes | mbNo, mrNo) !=
        mrYes)
        return;
    // The row must be found before CurIndex is cleared, and CurIndex cleared before the deletion,
    // so that nothing refers to the deleted index afterwards.
    const int row = Info.Indexes.IndexOf(CurIndex);
    CurIndex = nullptr;
    Info.Indexes.Delete(row);
    {
        QSignalBlocker block(IndexList);
        // takeItem removes the row but hands the item over to the caller, who has to delete it.
        delete IndexList->takeItem(row);
    }
    NumIndexesLabel->setText(QString::number(Info.Indexes.Count()));
    if (Info.Indexes.Count() == 0) {
        EnableIndexControls(false);
    } else {
        {
            QSignalBlocker block(IndexList);
            // The index that moved into the freed row is shown, or the new last one. Deleting row
            // 2 of three leaves two, and min(2, 1) gives row 1; deleting row 0 gives min(0, 1),
            // row 0 again.
            IndexList->setCurrentRow(std::min(row, Info.Indexes.Count() - 1));
        }
        SelectIndex();
    }
    ChangeScript();
    SetModified();
}

void TTblEditForm::IndexMovUpBtnClick()
{
    if (ReadOnly || !CurIndex || !StoreIndex()) return;
    const int row = Info.Indexes.IndexOf(CurIndex);
    if (row <= 0) return;
    // The callback moves the index inside Info.Indexes along with its list row, which keeps rows
    // and indexes paired. The first index has nowhere to go and was turned away above.
    MoveListItem([this](int a, int b) { Info.Indexes.Move(a, b); }, IndexList, row, row - 1);
    SetModified();
}

void TTblEditForm::IndexMovDownBtnClick()
{
    if (ReadOnly || !CurIndex || !StoreIndex()) return;
    const int row = Info.Indexes.IndexOf(CurIndex);
    // With three indexes the last row is 2, and 2 >= 3 - 1 ends the call.
    if (row < 0 || row >= Info.Indexes.Count() - 1) return;
    MoveListItem([this](int a, int b) { Info.Indexes.Move(a, b); }, IndexList, row, row + 1);
    SetModified();
}

// The list shows the caption as it is typed; the index itself receives it only in StoreIndex.
void TTblEditForm::IndexDescEditChange(const QString& text)
{
    if (!CurIndex) return;
    if (QListWidgetItem* item = IndexList->currentItem()) item->setText(text);
    SetModified();
}

// Keeps at most one index primary when the box is ticked and makes a primary one unique. Unticking
// only unlocks IndexUniq, which stays ticked.
void TTblEditForm::IndexPrimaryClick()
{
    if (!CurIndex) return;
    if (IndexPrimary->isChecked()) {
        // The other indexes are read from the working copy, while the shown one is skipped because
        // its own flag is not written until StoreIndex.
        for (const auto& other : Info.Indexes)
            if (other.get() != CurIndex && other->Primary) {
                ErrorBox(T(WizardCaption), T(PrimaryTaken), false);
                SetCheckedSilently(IndexPrimary, false);
                return;
            }
        SetCheckedSilently(IndexUniq, true);
        // Setting the box silently does not run its handler, so it is called here to enable the
        // message and mark the index unique.
        IndexUniqClick();
        IndexUniq->setEnabled(false);
    } else {
        IndexUniq->setEnabled(!ReadOnly);
    }
    SetModified();
}

// Runs on a click and also from SelectIndex and IndexPrimaryClick. It writes the Unique flag into
// the index at once, ahead of StoreIndex, and uses that flag to tell a real change from a mere
// refresh of the page.
void TTblEditForm::IndexUniqClick()
{
    if (IndexUniq->isChecked()) {
        UniqViolMsgLabel->setEnabled(!ReadOnly);
        UniqViolMsgEdit->setEnabled(!ReadOnly);
        if (CurIndex) {
            UniqViolMsgEdit->setText(CurIndex->UniqueMessage);
            CurIndex->Unique = true;
        }
    } else {
        // The typed message is kept in the index, so ticking the box again brings it back. When
        // SelectIndex shows an index that is not unique, the flag is already false and the text
        // left in the edit from the previous index is not saved into this one.
        if (CurIndex && CurIndex->Unique) {
            CurIndex->UniqueMessage = UniqViolMsgEdit->text();
            CurIndex->Unique = false;
        }
        UniqViolMsgLabel->setEnabled(false);
        UniqViolMsgEdit->setEnabled(false);
        UniqViolMsgEdit->clear();
    }
    SetModified();
}

void TTblEditForm::IndexKeyBtnClick()
{
    if (ReadOnly || !CurIndex) return;
    const TTblField* field = SelectTblField(Info, QString(), this);
    if (field) {
        QString key = IndexKeyEdit->text().trimmed();
        // Key fields are separated by semicolons: choosing NAME when the key is "CODE" gives
        // "CODE;NAME", and an empty key becomes just "NAME".
        if (!key.isEmpty()) key += u';';
        IndexKeyEdit->setText(key + field->FieldName);
        SetModified();
    }
    IndexKeyEdit->setFocus();
}

void TTblEditForm::CreatIndexBtnClick()
{
    if (ReadOnly || !CurIndex || !AdminRight()) return;
    // The index is created from Info, so pending changes are saved first and a refused save ends
    // the call.
    if (Changed() && !Save()) return;
    // Looked at again because saving may have changed which index is shown, and CurIndex is
    // dereferenced next.
    if (!CurIndex) return;
    try {
        Man.CreateIndex(Info, *CurIndex);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        TTblMan::ShowError(Info.Alias, ExceptionText(e));
        return;
    }
    InfoBox(T(WizardCaption), T(IndexCreated));
}

void TTblEditForm::CreatAllIndexBtnClick()
{
    if (ReadOnly || !AdminRight()) return;
    // As for a single index, unsaved changes go through Save first, so that the indexes are
    // created from the stored description.
    if (Changed() && !Save()) return;
    try {
        Man.CreateIndexes(Info);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        TTblMan::ShowError(Info.Alias, ExceptionText(e));
        return;
    }
    InfoBox(T(WizardCaption), T(AllIndexesCreated));
}

// Shows the description's own script if it has one, otherwise a generated one. The edit is filled
// even while TblSQL is unticked and merely hidden.
void TTblEditForm::ShowScript()
{
    if (Info.CreateScript.isEmpty()) {
        ChangeScript();
    } else {
        scriptFilling_ = true;
        RichEdit1->setPlainText(Info.CreateScript);
        scriptFilling_ = false;
    }
    RichEdit1->setVisible(TblSQL->isChecked());
    RxSpeedButton1->setVisible(TblSQL->isChecked());
}

// Generates the shown script from the description. A non-empty Info.CreateScript wins, so a caller
// that wants a new script must clear it first. The result goes to the edit only and never into
// Info.
void TTblEditForm::ChangeScript()
{
    if (!Info.CreateScript.isEmpty()) return;
    // Built on a copy: the server's DDL settles the fields' subtypes for itself.
    TTblInfo copy;
    copy.Assign(Info);
    // Each list pairs a name with a pointer to its field or index inside `copy`, so the lists must
    // not be used after `copy` is gone. A field without a name goes in under its alias.
    TStringList fields;
    for (const auto& field : copy.Fields)
        fields.AddObject(field->FieldName.isEmpty() ? field->Alias : field->FieldName, field.get());
    TStringList indexes;
    for (const auto& index : copy.Indexes) indexes.AddObject(index->Name, index.get());
    QStringList lines;
    try {
        // Table name and server kind come from the controls, not from Info, so the script follows
        // the general page before that page is stored.
        copy.BuildCreateTableSQL(TblNameEdit->text().trimmed(), SelectedServerKind(), fields, lines, indexes);
    } catch (const std::exception&) {
        // A description the server cannot take yet (a field without a kind) keeps the last script.
        return;
    }
    scriptFilling_ = true;
    RichEdit1->setPlainText(lines.join(u'\n'));
    scriptFilling_ = false;
}

void TTblEditForm::RichEdit1Change()
{
    // Skips text set by the code, text set before loading is complete and a read-only window.
    // Without the first test a generated script would become the description's own and stop
    // following the pages.
    if (scriptFilling_ || !Loaded || ReadOnly) return;
    // Edited by hand, the script is the description's own and is no longer generated.
    Info.CreateScript = RichEdit1->toPlainText();
    SetModified();
}

// The own script is cleared first because ChangeScript returns at once while there is one. If the
// generation fails, the edit keeps its former text.
void TTblEditForm::RxSpeedButton2Click()
{
    if (ReadOnly) return;
    Info.CreateScript.clear();
    ChangeScript();
    SetModified();
}

// Ticking the box while the description has its own script asks what to do with it: Yes drops it
// for a generated one, No keeps and shows it, Cancel takes the tick back and leaves before the
// flags change.
void TTblEditForm::TblSQLClick()
{
    if (TblSQL->isChecked() && !Info.CreateScript.isEmpty()) {
        const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption), T(StaleScript),
                                                mbYes | mbNo | mbCancel, mrYes);
        if (answer == mrCancel) {
            SetCheckedSilently(TblSQL, false);
            return;
        }
        if (answer == mrYes) {
            RxSpeedButton2Click();
        } else {
            scriptFilling_ = true;
            RichEdit1->setPlainText(Info.CreateScript);
            scriptFilling_ = false;
        }
    }
    // Of the former flags just kHasScript is carried over; kCreateByScript is set anew from the
    // box.
    Info.Flags = (Info.Flags & TTblInfo::kHasScript) | (TblSQL->isChecked() ? TTblInfo::kCreateByScript : 0);
    RichEdit1->setVisible(TblSQL->isChecked());
    RxSpeedButton1->setVisible(TblSQL->isChecked());
    SetModified();
}

// On entering the sheet, offers to replace the description's own script with a generated one, but
// only if the table is to be created by script and may be edited. Any answer but Yes leaves the
// script as it is.
void TTblEditForm::TblSpecialSheetEnter()
{
    if (TblSQL->isChecked() && !Info.CreateScript.isEmpty() && !ReadOnly &&
        GetPrompts().Message(TMsgKind::Confirmation, T(WizardCaption), T(StaleScript), mbYes | mbNo, mrYes) == mrYes)
        RxSpeedButton2Click();
    // A read-only window puts the focus in the script, provided it is shown, so that it can be
    // read from the keyboard.
    if (!ReadOnly)
        TblSQL->setFocus();
    else if (TblSQL->isChecked())
        RichEdit1->setFocus();
}
