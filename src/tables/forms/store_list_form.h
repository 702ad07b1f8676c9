#pragma once
// TStoreListForm: the list window of a description store as the table dictionary's and the
// table forms' lists share it: the header over a list of three columns, the count under it,
// the keys of the list and the choice of a second description file. What each store does its
// own way is a setting the store's window gives once.

#include "platform/base/prompts.h"

#include <QDialog>
#include <QModelIndex>
#include <QStringList>

#include <array>
#include <functional>

class QFrame;
class QHeaderView;
class QLabel;
class QListWidget;
class QPushButton;

class TStoreListForm : public QDialog {
    Q_OBJECT
public:
    struct TSettings {
        QStringList Sections;                 // the header's three captions
        std::array<int, 3> SectionWidths{};   // their widths
        QString ListName;                     // the list's object name
        // Insert makes a new description only while "new" is enabled: a view-only table list
        // refuses it, a view-only table-form list does not.
        bool InsertNeedsNewButton = false;
        // The windows under the closed file dialog repaint before the work starts.
        bool RepaintAfterFileDialog = false;
        TOpenFileArgs FileDialog;             // the second file's dialog, without its folder
    };

    QLabel* NumItemsLabel;
    QHeaderView* Header;

protected:
    TStoreListForm(TSettings settings, QWidget* owner);

    // The framed header and list; `texts` gives a row's three texts as drawn.
    QFrame* MakeListPanel(std::function<QStringList(const QModelIndex&)> texts);
    QListWidget* List() const { return list_; }
    // A command button of the panel beside the list: its text, its object name, not taking
    // Return from the list.
    static QPushButton* CommandButton(const char* name, const char16_t* text, QWidget* parent);
    // The buttons the keys stand for: Insert for `newButton`, Delete for `delButton`.
    void SetKeyButtons(QPushButton* newButton, QPushButton* delButton);

    // The count line: `countText`, and in a choice of several how many are selected.
    void ShowCount(const QString& countText);

    // The description file of an import or comparison from the dialog opened in `folder`
    // (the folder the user ends in is kept there); empty when cancelled. `own` tells that it
    // is the program's own store, refused (RefuseOwnStore) when `refuseOwn`.
    QString ChooseStoreFile(QString& folder, bool refuseOwn, bool* own);
    virtual bool IsOwnStoreFile(const QString& file) const = 0;
    virtual void RefuseOwnStore(const QString& file) = 0;

    // What the keys do.
    virtual void InsertKey() = 0;
    virtual void DeleteKey() = 0;
    virtual void HelpKey() = 0;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const TSettings settings_;
    bool several_ = false;

private:
    QListWidget* list_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* delButton_ = nullptr;
};
