#pragma once
// The visual query builder's two small dialogs: a link's properties and the choice of a
// database (an alias, or a folder).

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Qbuilder {
struct TQBLink;
}

// "Свойства связи": the captions of the link's tables and fields, its operator and type.
class TQBLinkDialog final : public QDialog {
    Q_OBJECT
public:
    TQBLinkDialog(const Qbuilder::TQBLink& link, QWidget* parent = nullptr);
    int LinkOperator() const;
    int LinkType() const;

    QLabel* txtTable1;
    QLabel* txtTable2;
    QLabel* txtField1;
    QLabel* txtField2;
    QButtonGroup* RadioOpers;
    QButtonGroup* RadioLinkTypes;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// "Выбор базы данных": an alias of the session or a folder, and whether system tables are
// listed.
class TQBDatabaseDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TQBDatabaseDialog(QWidget* parent = nullptr);
    // The folder's text when it is not empty, else the chosen alias.
    QString DatabaseName() const;
    bool SystemTables() const;

    QComboBox* ComboDB;
    QLineEdit* EdtDir;
    QToolButton* btnDir;
    QCheckBox* CheckDB;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The folder dialog "Выбор каталога"; an empty answer is a cancel. Tests replace it.
    static std::function<QString(QWidget* parent, const QString& start)> ChooseFolder;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
