#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the user asked for: a server by host and port, or by its server key.
// Texts as typed (not trimmed); only those of the chosen way are set. The
// port, checked to be 1 to 65535, is its number's decimal text.
struct AddServerRequest {
    bool byKey = false;
    std::string ip;
    std::string port;
    std::string key;
};

// The Add Server dialog: the user names a new server either by host and port
// or by its server key. The Add command creates it, runs it modally, reads the
// request and destroys it.
class TfrmAddServer : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAddServer(QWidget* parent = nullptr);

    // Set once an OK press passed validation; none when the dialog was cancelled.
    const std::optional<AddServerRequest>& Request() const { return m_Request; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests find the controls by their members' names (Find<QPushButton>(dialog, "m_pcmdOk")).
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

    void FormCreate();
    void m_poptModeClick();
    void m_pcmdOkClick();
    void m_pcmdCancelClick();
    void ShowError(const std::string& message);

    std::optional<AddServerRequest> m_Request;
};
