#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Add Server dialog: the user names a new server either by host and port
// or by its server key. The Add command creates it, runs it modally, reads the
// results and destroys it.
class TfrmAddServer : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAddServer(QWidget* parent = nullptr);

    // True from creation until an OK press passes validation.
    bool m_bCancelled = true;
    // The key radio button was selected at OK.
    bool m_bKeyMode = false;
    // Edit texts as typed (not trimmed); only those of the chosen mode are set.
    // The port, checked to be 1 to 65535, is its number's decimal text.
    std::string m_sIPResult;
    std::string m_sPortResult;
    std::string m_sKeyResult;

    QRadioButton* m_poptIP = nullptr;
    QLabel* m_ppnlIP = nullptr;
    QLineEdit* m_ptxtIP = nullptr;
    QLabel* m_plblColon = nullptr;
    QLineEdit* m_ptxtPort = nullptr;
    QRadioButton* m_poptVexaKey = nullptr;
    QLabel* m_ppnlVexaKey = nullptr;
    QLineEdit* m_ptxtVexaKey = nullptr;
    QPushButton* m_pcmdOk = nullptr;
    QPushButton* m_pcmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void m_poptModeClick();
    void m_pcmdOkClick();
    void m_pcmdCancelClick();
    void ShowError(const std::string& message);
};
