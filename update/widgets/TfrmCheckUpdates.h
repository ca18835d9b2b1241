#pragma once

#include "update/UpdateCheck.h"

#include <QColor>
#include <QDialog>

#include <string>

class IAutoUpdate;
class QLabel;
class QPushButton;
class QTextEdit;

// The update check's dialog. In new-version mode it shows the application,
// the installed and the latest version, and the notes of every release newer
// than the installed one, and offers Update or Cancel; in up-to-date mode it
// only says so, with one Ok button. The caller runs it modally and reads
// m_bCancelled afterwards.
class TfrmCheckUpdates : public QDialog {
    Q_OBJECT

public:
    // The descriptor of the update site: the current-version file in
    // up-to-date mode, the update descriptor otherwise. Not owned; it must
    // outlive the dialog. A failure while the dialog is filled is shown in the
    // error box, and the dialog opens with what was filled in. In
    // new-version mode the offer says how the descriptor was verified (shown
    // after the notes) and whether this copy can install the update at all;
    // when it cannot, the dialog only informs, with one Ok button.
    TfrmCheckUpdates(const IAutoUpdate& autoUpdate, bool upToDate, QWidget* parent = nullptr,
                     const UpdateOffer& offer = {});

    void m_pcmdUpdateClick();
    void m_pcmdCancelClick();

    // What the dialog came to.
    bool UpToDate() const { return m_bUpToDate; }
    const UpdateOffer& Offer() const { return m_offer; }
    bool Cancelled() const { return m_bCancelled; }

private:
    const IAutoUpdate* m_pAutoUpdate;
    bool m_bUpToDate;
    UpdateOffer m_offer;

    // Only the Update button clears it: Cancel, Ok, Escape and the close box leave it set.
    bool m_bCancelled = true;

    // Tests find the controls by their members' names (Find<QPushButton>(dialog, "m_pcmdOk")).
    QLabel* Panel1 = nullptr;
    QLabel* m_plblApplication = nullptr;
    QLabel* Panel40 = nullptr;
    QLabel* m_plblThisVersion = nullptr;
    QLabel* Panel2 = nullptr;
    QLabel* m_plblNewVersion = nullptr;
    QLabel* Image1 = nullptr;
    QTextEdit* m_ptxtUpdateDetails = nullptr;
    QPushButton* m_pcmdUpdate = nullptr;
    QPushButton* m_pcmdCancel = nullptr;

    void CreateControls();
    void FormCreate();
    void FillDetails();
    void AddOfferLines();
    // The details' headings (blue) and notes (navy) on a light desktop; the
    // palette's own, readable, on a dark one.
    QColor Heading() const;
    QColor Note() const;
    // Only Ok, as in up-to-date mode.
    void InformOnly();
    // Appends one line at the end of the details and gives that line alone its look.
    void AddDetailsLine(const QString& text, const QColor& color, int pointSize, bool boldUnderlined);

    int m_nDetailsLines = 0;
};
