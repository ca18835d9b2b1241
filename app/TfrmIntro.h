#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

// The install note that start-up shows while the game folder is unset. It asks
// for a donation and can only be closed, with Ok, after a countdown of
// m_nWaitingTime seconds shown by the progress bar; the donation button opens
// the donation page and leaves the note open.
class TfrmIntro : public QDialog {
    Q_OBJECT

public:
    explicit TfrmIntro(QWidget* parent = nullptr);

    QTextEdit* m_ptxtUpdateDetails = nullptr;
    QPushButton* m_pcmdPayPal = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pcmdOk = nullptr;
    QTimer* m_pTimer = nullptr;
    int m_nWaitingTime = 5;

    // One tick of the 100 ms countdown (the timer's handler): the bar advances one
    // step, and at its end Ok is enabled and the timer stops.
    void m_pTimerTimer();

public slots:
    // Frame close and Escape end up here: the note stays until Ok is enabled.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void m_pcmdPayPalClick();
    void m_pcmdOkClick();

    bool m_bActivated = false;
};
