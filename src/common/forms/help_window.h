#pragma once
// The program's one help window: our own pages in a text browser with back, forward,
// contents, index and a find line. Opened while a modal dialog runs, it becomes that
// dialog's child window, so the dialog does not block it.

#include "common/help_topics.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QUrl;

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    // The window, made on first use and kept for the rest of the run.
    static THelpWindow* Instance();
    // The window when it has been made, else null.
    static THelpWindow* Existing();

    void OpenContext(const QString& file, int context);
    void OpenTopic(const QString& file, const QString& topic);
    // Shows the page (a refused request shows its message instead), raises the window.
    void OpenPage(const THelpPage& page);

    QTextBrowser* Browser() const { return browser_; }
    QString CurrentResource() const;

    void FindNext();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    THelpWindow();
    void AttachToModalDialog();
    void Detach();
    void ShowFolderPage(const QString& name);
    void UpdateCaption();
    QString CurrentFolder() const;

    QTextBrowser* browser_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QWidget* dialog_ = nullptr;
};
