#pragma once
// TSelDescUsers: the choice of the recorded private values and the other operators they are
// written for after a settings dialog's save. Both lists come checked; OK takes the checked
// operators and forgets the unchecked values.

#include "configdb/config_changes.h"

#include <QDialog>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class TDescript;

class TSelDescUsers : public QDialog {
    Q_OBJECT
public:
    // `users`: the users of the package as code and surname with initials; the current user
    // and TRAMIN are left out.
    TSelDescUsers(const std::vector<std::unique_ptr<TDescript>>& changes,
                  const std::vector<std::pair<QString, QString>>& users, const QString& currentUser,
                  QWidget* parent = nullptr);

    int CheckedUserCount() const;
    int CheckedDescCount() const;
    // The checked operators, in the list's order.
    std::vector<TSpreadTarget> CheckedUsers() const;
    // The codes of the unchecked values.
    QStringList UncheckedCodes() const;

    QTreeWidget* rclbSelDesc;
    QTreeWidget* rclbSelUsers;
    QLabel* SelDesc;
    QLabel* SelUsers;
    QPushButton* buSelAllDesc;
    QPushButton* buClearAllDesc;
    QPushButton* buSelAllUsers;
    QPushButton* buClearAllUsers;
    QPushButton* buOK;
    QPushButton* buCancel;
    QPushButton* buHelp;

private:
    void CheckAll(QTreeWidget* list, bool on);
    void Update();
};

// Shows the window over the recorded values of `db` and the package's users; on OK fills
// `targets` and takes the unchecked values out of the recorded list.
bool ChooseSpreadTargets(TConfigDB& db, std::vector<TSpreadTarget>& targets);
