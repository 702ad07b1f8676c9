#pragma once
// A printed form's field edited in place as rich text: its formula items «label:formula:options»
// are protected runs that are copied, cut or deleted only whole, inserted with a label that no
// other item of the form uses.

#include "platform/print/rich_text.h"
#include "screenforms/doc_formulas.h"

#include <QTextEdit>

#include <functional>

class TWPRichEdit : public QTextEdit {
    Q_OBJECT
public:
    // The labels of the other fields' items of the form, for the unique labels.
    using TFormLabels = std::function<QStringList()>;

    explicit TWPRichEdit(QWidget* parent = nullptr);

    void SetFormLabels(TFormLabels labels) { formLabels_ = std::move(labels); }

    // Starts editing the stored RTF; damaged bytes leave the text as it was and give the
    // reader's message in `error`. An empty field writes in Arial 10.
    bool BeginEdit(const QByteArray& rtf, QString* error = nullptr);
    // The text as RTF; editing ends.
    QByteArray EndEdit();
    bool Editing() const { return editing_; }

    TRichText Text() const;
    // The items of the text in order.
    std::vector<TRichItem> Items() const;

    // Puts the item at the selection, protected, with a free label (an empty one stays
    // empty); the caret stands just before its closing mark. False, with a message, inside
    // another item.
    bool InsertItem(TPrtItem& item);
    // Gives every labelled item whose label another item of the form or of this field holds
    // the next free label: the labels of pasted copies.
    void RenumberPastedLabels();

    // The label set this field and the form's other fields use, `skip` items of this field
    // left out (-1 none).
    QStringList TakenLabels(int skip = -1) const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // The item the selection (or the character at the caret) lies in; -1 none.
    int ItemAt(int start, int end) const;
    // The protection rule for a change of [start, end): true when it may go on.
    bool MayChange(int start, int end);
    void ReplaceWithItem(int start, int end, const TPrtItem& item, const TRichFormat& format);

    TFormLabels formLabels_;
    bool editing_ = false;
    bool internal_ = false;
};
