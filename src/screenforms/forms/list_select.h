#pragma once
// A choice of one item from a list of named items with pictures, its description shown under
// the list, in large icons, small icons or a list, with an optional check of the choice.

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

struct TListSelItem {
    QString Caption;
    QString Description;
    QPixmap Bitmap;  // none: the entry shows no picture
    void* Data = nullptr;
};

struct TListSelItems {
    std::vector<TListSelItem> Items;
    // A control of the caller's shown on the dialog under the description; not owned until
    // the dialog is made, then the dialog's.
    QWidget* Extra = nullptr;
};

class TListSelect final : public QDialog {
    Q_OBJECT
public:
    TListSelect(TListSelItems& items, const QString& caption, QWidget* parent = nullptr);

    // The item's data and the accept flag, preset true; a false flag keeps the dialog open.
    std::function<void(void* data, bool& accept)> Check;
    // After OK: the chosen item's data.
    void* Chosen = nullptr;

    QListWidget* lvItems;
    QLabel* lDescr;
    QPushButton* bOk;
    QPushButton* bCancel;

    void done(int result) override;
    // 0 large icons, 1 small icons, 2 list.
    void SetViewStyle(int style);
    int ViewStyle() const { return style_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Changed();
    void Accept();

    TListSelItems& items_;
    int style_ = 2;
};
