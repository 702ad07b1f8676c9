#pragma once
// TValListLookupForm "Допустимые значения": one line chosen from a list of lines, each a value
// and, after a tab, a comment, shown under a header of two sections; every line may carry an
// object for its caller.

#include <QDialog>
#include <QString>

#include <vector>

class QHeaderView;
class QPushButton;
class QTreeWidget;
class QWidget;

class TValListLookupForm : public QDialog {
    Q_OBJECT
public:
    explicit TValListLookupForm(QWidget* owner = nullptr);

    void AddLine(const QString& line, const void* object = nullptr);
    int LineCount() const;
    QString Line(int index) const;
    void SetCurrentLine(int index);
    int CurrentLine() const;
    // The two header sections' captions and widths.
    void SetSections(const QString& first, int firstWidth, const QString& second, int secondWidth);
    // After OK: the chosen line and its object.
    const QString& ChosenLine() const { return chosen_; }
    const void* ChosenObject() const { return chosenObject_; }

    QHeaderView* HeaderControl;
    QTreeWidget* ListBox;
    QWidget* Panel1;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

public slots:
    // Without a selected line the window closes as cancelled.
    void OkBtnClick();

private:
    std::vector<const void*> objects_;
    QString chosen_;
    const void* chosenObject_ = nullptr;
};
