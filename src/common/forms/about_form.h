#pragma once
// TFormAbout: the about box of the program: a picture, the module's name and its version.
// The caller gives the caption, the module text and the version (the main window takes them
// from its title data).

#include <QDialog>

class QLabel;
class QPixmap;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
    // Empty texts keep the design texts ("КИС ТРАМИН", "ТРАМИН", "<1.00>").
    void SetTexts(const QString& caption, const QString& module, const QString& version);
    void SetPicture(const QPixmap& picture);

    QLabel* Image1;
    QLabel* lModule;
    QLabel* lVersion;
    QPushButton* Button1;
};

// Shows the about box modally.
void ShowAbout(const QString& caption, const QString& module, const QString& version, QWidget* parent = nullptr);
