#include "serverlists/widgets/TfrmAddServer.h"

#include "util/widgets/ErrorBox.h"
#include "util/widgets/ObjectNames.h"

#include "config/IConfig.h"
#include "platform/KordaxError.h"
#include "util/IntParse.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/QtText.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

namespace {
// Leading and trailing blanks and control characters (codes up to 32) removed;
// bytes above 127 are text and stay.
std::string TrimBlanksAndControls(const std::string& text) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string ToText(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

QLabel* MakeLabelPanel(const QString& caption, QWidget* parent) {
    auto* panel = new QLabel(caption, parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}
}  // namespace

TfrmAddServer::TfrmAddServer(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Add Server"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(419, 101);
    // The layout is drawn for an 8-point UI font, which keeps the label captions
    // whole inside their fixed panels.
    QFont small = font();
    small.setPointSize(DesktopPoints(8));
    setFont(small);

    // First row: host mode.
    m_poptIP = new QRadioButton(this);
    m_poptIP->setGeometry(6, 10, 17, 17);
    m_poptIP->setChecked(true);
    m_ppnlIP = MakeLabelPanel(tr(" IP / Url - Port:"), this);
    m_ppnlIP->setGeometry(24, 8, 84, 21);
    m_ptxtIP = new QLineEdit(this);
    m_ptxtIP->setGeometry(110, 8, 245, 21);
    m_ptxtIP->setToolTip(tr("IP / Url"));
    m_plblColon = new QLabel(":", this);
    m_plblColon->setGeometry(355, 8, 7, 21);
    m_plblColon->setAlignment(Qt::AlignCenter);
    m_ptxtPort = new QLineEdit(this);
    m_ptxtPort->setGeometry(362, 8, 49, 21);
    m_ptxtPort->setToolTip(tr("Port"));

    // Second row: key mode.
    m_poptVexaKey = new QRadioButton(this);
    m_poptVexaKey->setGeometry(6, 39, 17, 17);
    m_ppnlVexaKey = MakeLabelPanel(tr(" Vexa Key:"), this);
    m_ppnlVexaKey->setGeometry(24, 37, 84, 21);
    m_ptxtVexaKey = new QLineEdit(this);
    m_ptxtVexaKey->setGeometry(110, 37, 301, 21);
    m_ptxtVexaKey->setToolTip(tr("Server Identifier"));

    m_pcmdOk = new QPushButton(tr("&Ok"), this);
    m_pcmdOk->setGeometry(256, 68, 75, 25);
    m_pcmdOk->setToolTip(tr("Add this server to the current list"));
    m_pcmdCancel = new QPushButton(tr("&Cancel"), this);
    m_pcmdCancel->setGeometry(336, 68, 75, 25);
    m_pcmdCancel->setToolTip(tr("Close without adding a server"));

    // The radio buttons carry no caption of their own: their labels' words name
    // them for screen readers, and Alt+I / Alt+V pick a mode from the keyboard.
    // The shortcuts sit on the buttons because the host label is disabled in key mode.
    m_poptIP->setAccessibleName(tr("IP / Url - Port"));
    m_poptIP->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    m_poptVexaKey->setAccessibleName(tr("Vexa Key"));
    m_poptVexaKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
    // The edits are named for screen readers as their hints name them.
    m_ptxtIP->setAccessibleName(tr("IP / Url"));
    m_ptxtPort->setAccessibleName(tr("Port"));
    m_ptxtVexaKey->setAccessibleName(tr("Vexa Key"));

    // Tab reads the dialog as it is laid out: each row's choice before its
    // edits, the buttons last. Of the two choices only the chosen one takes
    // its turn (the arrow keys move between them), as in any radio group.
    setTabOrder(m_poptIP, m_ptxtIP);
    setTabOrder(m_ptxtIP, m_ptxtPort);
    setTabOrder(m_ptxtPort, m_poptVexaKey);
    setTabOrder(m_poptVexaKey, m_ptxtVexaKey);
    setTabOrder(m_ptxtVexaKey, m_pcmdOk);
    setTabOrder(m_pcmdOk, m_pcmdCancel);

    for (QLineEdit* edit : {m_ptxtIP, m_ptxtPort, m_ptxtVexaKey})
        edit->installEventFilter(this);
    // Toggled rather than clicked, so arrow keys and shortcuts switch the mode too.
    connect(m_poptIP, &QRadioButton::toggled, this, [this] { m_poptModeClick(); });
    connect(m_pcmdOk, &QPushButton::clicked, this, [this] { m_pcmdOkClick(); });
    connect(m_pcmdCancel, &QPushButton::clicked, this, [this] { m_pcmdCancelClick(); });

    GrowForDesktopFont(this);
    FormCreate();
    m_ptxtIP->setFocus();
    // Tests and tools find the controls by their members' names.
    NameObjects({KORDAX_NAME(m_poptIP), KORDAX_NAME(m_ppnlIP), KORDAX_NAME(m_ptxtIP), KORDAX_NAME(m_plblColon),
                 KORDAX_NAME(m_ptxtPort), KORDAX_NAME(m_poptVexaKey), KORDAX_NAME(m_ppnlVexaKey),
                 KORDAX_NAME(m_ptxtVexaKey), KORDAX_NAME(m_pcmdOk), KORDAX_NAME(m_pcmdCancel)});
}

void TfrmAddServer::FormCreate() {
    try {
        m_ptxtPort->setText(QString::fromLocal8Bit(IConfig::Instance().GetString(kDefaultVexaPort.Name)));
    } catch (const KordaxError& e) {
        ShowError(e.Message());
    }
    // Even without a default port the dialog must open in a consistent mode.
    m_poptModeClick();
}

void TfrmAddServer::m_poptModeClick() {
    const bool hostMode = m_poptIP->isChecked();
    m_poptIP->setFocusPolicy(hostMode ? Qt::StrongFocus : Qt::ClickFocus);
    m_poptVexaKey->setFocusPolicy(hostMode ? Qt::ClickFocus : Qt::StrongFocus);
    m_ptxtIP->setEnabled(hostMode);
    m_ptxtPort->setEnabled(hostMode);
    m_ppnlIP->setEnabled(hostMode);
    m_plblColon->setEnabled(hostMode);
    SetEditEnabledLook(m_ptxtIP, hostMode);
    SetEditEnabledLook(m_ptxtPort, hostMode);
    SetPanelEnabledLook(m_ppnlIP, hostMode);
    SetEditEnabledLook(m_ptxtVexaKey, !hostMode);
    SetPanelEnabledLook(m_ppnlVexaKey, !hostMode);
    // The key edit only looks inactive in host mode; it stays enabled and
    // editable, so a key can be pasted before the mode is switched.
    m_ptxtVexaKey->setReadOnly(false);
}

void TfrmAddServer::m_pcmdOkClick() {
    try {
        const bool keyMode = m_poptVexaKey->isChecked();
        if (!keyMode) {
            const std::string ip = ToText(m_ptxtIP->text());
            const std::string port = ToText(m_ptxtPort->text());
            if (TrimBlanksAndControls(ip).empty())
                throw KordaxError(FromQString(tr("IP/Url is missing !")));
            const std::string portDigits = TrimBlanksAndControls(port);
            if (portDigits.empty())
                throw KordaxError(FromQString(tr("Port is missing !")));
            // Stored as the number's own text: the query and the answers' matching read it so.
            int32_t portNumber = 0;
            if (portDigits.find_first_not_of("0123456789") != std::string::npos ||
                !TryStrToInt(portDigits, portNumber) || portNumber < 1 || portNumber > 65535)
                throw KordaxError(FromQString(tr("Invalid Port !\r\nThe expected port is a number from 1 to 65535 !")));
            m_Request = AddServerRequest{.byKey = false, .ip = ip, .port = std::to_string(portNumber), .key = {}};
        } else {
            const std::string key = ToText(m_ptxtVexaKey->text());
            const std::string trimmed = TrimBlanksAndControls(key);
            if (trimmed.size() < 15)
                throw KordaxError(FromQString(tr("Invalid VexaKey !\r\nThe expected length is at least: 15 bytes !")));
            if (trimmed.compare(0, 3, "NK=") != 0 || trimmed.find("CK=") == std::string::npos)
                throw KordaxError(FromQString(tr("Invalid VexaKey format !\r\n")));
            m_Request = AddServerRequest{.byKey = true, .ip = {}, .port = {}, .key = key};
        }
        accept();
    } catch (const KordaxError& e) {
        ShowError(e.Message());
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

void TfrmAddServer::m_pcmdCancelClick() {
    reject();
}

bool TfrmAddServer::eventFilter(QObject* watched, QEvent* event) {
    // Enter in an edit box moves on like Tab instead of pressing a button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAddServer::ShowError(const std::string& message) {
    ShowErrorBox(this, message);
}
