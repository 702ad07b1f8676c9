#pragma once
// TfrmDocLinks: the dialog "Связи между документами": a tree of the documents linked to a
// starting document, towards its slaves or its masters, and the register row of the document
// chosen in the tree. A node is read when it is first opened, so a cycle of links only repeats
// documents as far as the user opens them.

#include <QDialog>

#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TGetEdit;
class TTfCtl;
class TTreeNodeInfo;

class TfrmDocLinks : public QDialog {
    Q_OBJECT
public:
    // Without a type nothing is chosen; errors of the first tree go to the caller.
    explicit TfrmDocLinks(qint32 id = 0, qint32 type = 0, QWidget* parent = nullptr);
    ~TfrmDocLinks() override;

    QTreeWidget* tvDocTree = nullptr;
    QLabel* lbRootDoc = nullptr;
    TGetEdit* geRootDocType = nullptr;
    TGetEdit* geRootDocNum = nullptr;
    QComboBox* cbLinkDirection = nullptr;
    TTfCtl* tfcDoc = nullptr;
    QLabel* lbNothing = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnHelp = nullptr;

    void BuildTree();

protected:
    void done(int result) override;

private:
    void Expand(QTreeWidgetItem* item);
    void ShowDocument(QTreeWidgetItem* item);
    void HideDocument();
    bool AcceptType(qint32 type);
    void NumberF7();
    // The document of the shown register row, for viewing.
    void OpenShownDocument();
    void RestorePlacement();
    void SavePlacement();

    qint32 rootType_ = 0;
    qint32 rootId_ = 0;
    bool treeReady_ = false;
    bool toMasters_ = false;
    QSplitter* splitter_ = nullptr;
    std::map<QTreeWidgetItem*, std::unique_ptr<TTreeNodeInfo>> nodes_;
};

// Shows the links of the document modally; an error is shown by the application's box.
void ShowDocLinks(qint32 id, qint32 type);
void ShowDocLinks();
