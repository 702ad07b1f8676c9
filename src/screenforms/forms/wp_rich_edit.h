#pragma once
// A printed form's field edited in place as rich text: its formula items «label:formula:options»
// are protected runs that are copied, cut or deleted only whole, inserted from the places of
// the document or of the field's table, or through "Формула", with a label that no other item
// of the form uses. The font and colour commands here are the ones the designer's formatting
// bar applies too.

#include "platform/print/rich_text.h"
#include "screenforms/doc_formulas.h"
#include "screenforms/prt_fml_list.h"

#include <QTextEdit>

class QMenu;
class TWizCtlEditPrt;

class TWPRichEdit : public QTextEdit {
    Q_OBJECT
public:
    // The commands that insert a place.
    enum TPlaceCommand { pcData, pcTableData, pcTotalData };

    explicit TWPRichEdit(QWidget* parent = nullptr);

    // A widget with this property set (the designer's formatting bar) takes the focus from
    // the field without ending its editing.
    static constexpr const char* KeepsEditingProperty = "keepsFieldEditing";
    // Whether the focus moving to the widget keeps the field edited.
    bool KeepsEditing(const QWidget* newFocus) const;

    // The field's design control: its designer gives the form's list of items, the places
    // and the tables the field may lie in.
    void SetOwner(TWizCtlEditPrt* owner) { owner_ = owner; }
    // The form's list of items when there is no designer (a host of its own).
    void SetFormList(TFmlList* list) { formList_ = list; }

    // Starts editing the stored RTF; damaged bytes leave the text as it was and give the
    // reader's message in `error`. An empty field writes in Arial 10. The field's items leave
    // the form's list while it is edited.
    bool BeginEdit(const QByteArray& rtf, QString* error = nullptr);
    // The text as RTF; editing ends and the field's items go back to the form's list.
    QByteArray EndEdit();
    bool Editing() const { return editing_; }
    // A command of the field runs (a dialog of its own has the focus): editing goes on.
    bool InCommand() const { return inCommand_; }

    TRichText Text() const;
    // The items of the text in order.
    std::vector<TRichItem> Items() const;

    // The field's items (of its current text, or of the text given) become its entry in the
    // form's list.
    void PublishFormulas();
    void PublishFormulas(const TRichText& text);

    // Puts the item at the selection, protected, with a free label (an empty one stays
    // empty); the caret stands just before its closing mark. False, with a message, inside
    // another item.
    bool InsertItem(TPrtItem& item);
    // A new item whose formula is the reference, with no label and no options.
    bool InsertPlaceReference(const QString& reference);
    // The place chooser over the document's places or the field's table's; the chosen place
    // goes in as a reference. False when nothing was chosen.
    bool InsertPlace(TPlaceCommand command);
    // "Формула...": the item at the caret edited in place, or a new one put at the caret.
    bool EditFormula();
    // The source of the table whose detail or totals section holds the field; empty outside
    // a table or in its header. `totals` tells the totals section, `tableForm` gives the
    // table's form alias.
    QString GridSource(bool* totals = nullptr, QString* tableForm = nullptr) const;
    // The context menu, made anew (Данные..., Формула..., Шрифт..., Цвет...).
    QMenu* ContextMenu();
    // Gives every labelled item whose label another item of the form or of this field holds
    // the next free label: the labels of pasted copies. The text is the field's, edited or not.
    void RenumberPastedLabels();

    // The labels this field and the form's other fields use.
    QStringList TakenLabels() const;

    // The selection's font and colour (an automatic colour is the window text's).
    QFont SelFont() const;
    QColor SelColour() const;
    // Applies the format to the selection, or to the word at the caret when nothing is
    // selected: the fonts and colours of the commands and of the designer's bar.
    void MergeSelFormat(const QTextCharFormat& format);
    // The paragraph's alignment, with the field's indents again; bullets or none.
    void SetParagraphAlign(Qt::Alignment align);
    void SetBullets(bool on);
    // "Шрифт..." and "Цвет...".
    void FontCommand();
    void ColourCommand();

signals:
    // The selection or its format changed: the designer's bar follows.
    void SelectionFormatChanged();
    // Escape: the field ends its editing.
    void EndRequested();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // The item the selection (or the character at the caret) lies in; -1 none.
    int ItemAt(int start, int end) const;
    // The protection rule for a change of [start, end): true when it may go on.
    bool MayChange(int start, int end);
    void ReplaceWithItem(int start, int end, const TPrtItem& item);
    TFmlList* FormList() const;
    const void* Key() const;
    // Runs a command with a dialog of its own: editing goes on while it is open.
    template <class F>
    auto Command(F&& f);

    TWizCtlEditPrt* owner_ = nullptr;
    TFmlList* formList_ = nullptr;
    TBIPrtList list_;
    QMenu* menu_ = nullptr;
    bool editing_ = false;
    bool internal_ = false;
    bool inCommand_ = false;
};
