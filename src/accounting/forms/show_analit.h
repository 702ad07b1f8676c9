#pragma once
// TFShowAnalit: the read-only window "Аналитика" of one journal line: the rows of G_X_ANCD of
// the line, debit rows on one page and credit rows on the other, the code columns titled by
// the accounts' analytic kinds and the name of the code under the cursor in the status bar.
// TVShowAnalit is the same window of the currency journal, over the form G_X_ANCDV.

#include "accounting/gx_class.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class TDataSet;
class TQuery;
class TTfCtl;

class TFShowAnalit : public QDialog {
    Q_OBJECT
public:
    // The accounts' descriptions are copied; the journal's current record is the line.
    TFShowAnalit(qint32 lineId, TDataSet& journal, const TPlanInfo& credit, const TPlanInfo& debit,
                 const QString& tfAlias = QStringLiteral("G_X_ANCD"));
    ~TFShowAnalit() override;

    // True until the preparation has finished; a failed one leaves it set.
    bool Preparing() const { return preparing_; }
    QTabWidget* pcPages = nullptr;
    QWidget* tsDebet = nullptr;
    QWidget* tsKredit = nullptr;
    TTfCtl* tfcDeb = nullptr;
    TTfCtl* tfcKred = nullptr;
    QPushButton* bClose = nullptr;

    // The kind of a level (1 to 5) of a side.
    QString LevelKind(bool debit, int level) const;
    // The status text of a control: the name of the code under the cursor.
    QString StatusText(TTfCtl& control) const;
    // How many codes were decoded (the status bar keeps the last one).
    int Decoded = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const QString& tfAlias);
    void RowChanged(TTfCtl& control);

    qint32 lineId_ = 0;
    TDataSet& journal_;
    // The kinds of the levels 1 to 5, debit then credit.
    QString kinds_[2][5];
    std::unique_ptr<TQuery> debQuery_;
    std::unique_ptr<TQuery> kredQuery_;
    mutable QString lastKind_, lastCode_, lastName_;
    bool preparing_ = true;
};

class TVShowAnalit final : public TFShowAnalit {
    Q_OBJECT
public:
    TVShowAnalit(qint32 lineId, TDataSet& journal, const TPlanInfo& credit, const TPlanInfo& debit)
        : TFShowAnalit(lineId, journal, credit, debit, QStringLiteral("G_X_ANCDV"))
    {
    }
};

// The title (";" between lines) and alignment (1 left, 2 right) of an analytic code column
// of the kind.
void AnalKindColumn(const QString& kind, QString& title, quint8& align);

// Called with each analytics window before it is shown (tests drive it).
extern std::function<void(TFShowAnalit&)> OnShowAnalitOpened;
