#pragma once

#include "config/IConfig.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// The modal "Options" dialog over the settings store. It fills its controls
// from the store when it is made and writes them back on Ok; saving the file
// is left to its caller (IConfig::ShowOptions).
class TfrmConfig : public QDialog {
    Q_OBJECT

public:
    TfrmConfig(QWidget* owner, IConfig& config);

    // The port a proxy type falls back to when its port box is emptied.
    static int32_t DefaultProxyPort(int proxyType);

    // A launch path that starts the game, moved into the game folder (ending
    // with "/"): the folder's kordax.exe, quoted where the folder needs it,
    // followed by the path's arguments in lower case. Empty for a path that
    // does not name kordax.exe.
    static std::string GamePathInFolder(const std::string& folder, const std::string& path);

    // What the dialog came to.
    bool Cancelled() const { return m_bCancelled; }
    const std::vector<int32_t>& ProxyPorts() const { return m_vProxyPorts; }

protected:
    // The one place a file is chosen; answers the full path, or an empty text
    // when the user cancelled. Tests replace it so no file dialog blocks them.
    virtual QString ChooseOpenFile(const QString& title, const QStringList& filters, const QString& directory);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True from creation until Ok has written every value into the store.
    bool m_bCancelled = true;

    // Tests find the controls by their members' names (Find<QPushButton>(dialog, "m_pcmdOk")).
    QTabWidget* m_ppgcOptions = nullptr;

    // "Game Setup"
    QLineEdit* m_ptxtKordaxFolder = nullptr;
    QPushButton* m_pcmdLocateKordax = nullptr;
    QLineEdit* m_ptxtHomePageBrowser = nullptr;
    QLineEdit* m_ptxtPlayStatsLink = nullptr;
    QLineEdit* m_ptxtBrowseVexaLink = nullptr;
    QLineEdit* m_ptxtBrowsePublicLink = nullptr;
    QLineEdit* m_ptxtBrowsePrivateLink = nullptr;
    QLineEdit* m_ptxtJoinLink = nullptr;
    QLineEdit* m_ptxtWindowsRunner = nullptr;

    // "Ping Options"
    QLineEdit* m_ptxtPingNumberOfPings = nullptr;
    QLineEdit* m_ptxtPingNumberOfBytesInPing = nullptr;
    QLineEdit* m_ptxtPingTimeOutPing = nullptr;
    QLineEdit* m_ptxtPingGreenMaxPing = nullptr;
    QLineEdit* m_ptxtPingGreenMaxLoss = nullptr;
    QLineEdit* m_ptxtPingYellowMaxPing = nullptr;
    QLineEdit* m_ptxtPingYellowMaxLoss = nullptr;

    // "Trace Options"
    QLineEdit* m_ptxtTraceNumberOfPings = nullptr;
    QLineEdit* m_ptxtTraceNumberOfBytesInPing = nullptr;
    QLineEdit* m_ptxtTraceTimeOutPing = nullptr;
    QLineEdit* m_ptxtTraceGreenMaxRange = nullptr;
    QLineEdit* m_ptxtTraceGreenMaxLoss = nullptr;
    QLineEdit* m_ptxtTraceYellowMaxRange = nullptr;
    QLineEdit* m_ptxtTraceYellowMaxLoss = nullptr;
    QCheckBox* m_pchkTraceResolveNames = nullptr;
    QCheckBox* m_pchkTraceDontResolveFirstHop = nullptr;
    QLineEdit* m_ptxtTraceMaxHops = nullptr;
    QLineEdit* m_ptxtTraceRepeatInterval = nullptr;

    // "Misc"
    QCheckBox* m_pchkCloseVurazaOnJoin = nullptr;
    QRadioButton* m_poptAutoRefreshIcmpAndVexa = nullptr;
    QRadioButton* m_poptAutoRefreshVexa = nullptr;
    QCheckBox* m_pchkAutoCreateOnExit = nullptr;
    QCheckBox* m_pchkAutoSaveOnExit = nullptr;
    QCheckBox* m_pchkKeepHistoryOnDisk = nullptr;
    QCheckBox* m_pchkEnglishOnly = nullptr;
    QLineEdit* m_ptxtDefaultPort = nullptr;
    QLineEdit* m_ptxtDefaultVexaPort = nullptr;
    QLineEdit* m_ptxtRetrieveTimeout = nullptr;

    // "Proxy"
    QComboBox* m_pcboProxyType = nullptr;
    QLabel* m_plblProxyServer = nullptr;
    QLineEdit* m_ptxtProxyServer = nullptr;
    QLabel* m_plblProxyPort = nullptr;
    QLineEdit* m_ptxtProxyPort = nullptr;
    QLabel* m_plblProxyAuth = nullptr;
    QCheckBox* m_pchkProxyAuth = nullptr;
    QLabel* m_plblProxyUserName = nullptr;
    QLineEdit* m_ptxtProxyUserName = nullptr;
    QLabel* m_plblProxyPassword = nullptr;
    QLineEdit* m_ptxtProxyPassword = nullptr;

    // Beside the proxy: where updates come from and the key they must be signed with.
    QLineEdit* m_ptxtUpdateURL = nullptr;
    QLineEdit* m_ptxtUpdatePublicKey = nullptr;
    QLineEdit* m_ptxtMaxUpdateFileMB = nullptr;

    // "Launch"
    QTreeWidget* m_plvLaunch = nullptr;
    QLineEdit* m_ptxtLaunchName = nullptr;
    QLineEdit* m_ptxtLaunchPath = nullptr;
    QPushButton* m_pcmdLocateLaunch = nullptr;
    QPushButton* m_pcmdLaunchAdd = nullptr;
    QToolButton* m_ptbLaunchRemove = nullptr;
    QToolButton* m_ptbLaunchUp = nullptr;
    QToolButton* m_ptbLaunchDown = nullptr;

    // "Stat Games"
    QCheckBox* m_pchkUseExpressLogin = nullptr;
    QLabel* m_plblStatLoginName = nullptr;
    QLineEdit* m_ptxtStatLoginName = nullptr;
    QLabel* m_plblStatPassword = nullptr;
    QLineEdit* m_ptxtStatPassword = nullptr;
    QLineEdit* m_ptxtJoinStatsLink = nullptr;
    QLineEdit* m_ptxtLoginStatsLink = nullptr;
    QPushButton* m_pcmdOk = nullptr;
    QPushButton* m_pcmdCancel = nullptr;

    // The remembered proxy port of each proxy type, indexed like the type list.
    std::vector<int32_t> m_vProxyPorts;

    // Building the pages (TfrmConfigPages.cpp).
    void CreateControls();
    QWidget* CreateGameSetupPage();
    QWidget* CreatePingPage();
    QWidget* CreateTracePage();
    QWidget* CreateMiscPage();
    QWidget* CreateProxyPage();
    QWidget* CreateLaunchPage();
    QWidget* CreateStatGamesPage();
    QLineEdit* NewEdit(QWidget* page, const std::string& key, bool digitsOnly, bool enterAsTab);
    void AddDigitRow(QGridLayout* grid, int& row, const QString& caption, const Setting<int32_t>& setting,
                     QLineEdit*& edit);
    // Green maximum, green loss, yellow maximum, yellow loss: each key with the member for its edit.
    using LimitEdits = std::array<std::pair<Setting<int32_t>, QLineEdit**>, 4>;
    void AddLimitRows(QGridLayout* grid, int& row, const QString& firstHeading, const LimitEdits& limits);
    void ConnectHandlers();

    void FormCreate();
    void m_pcmdOkClick();
    void m_pcmdCancelClick();
    void m_ptxtKordaxFolderChange();
    void m_pcmdLocateKordaxClick();
    void m_pcboProxyTypeChange();
    void m_ptxtProxyPortChange();
    void m_pchkProxyAuthClick();
    void m_pchkTraceResolveNamesClick();
    void m_pchkUseExpressLoginClick();
    void ApplyProxyAuthRule();
    // The update address must be http or https (a "/" is added at its end);
    // the key must read as a minisign public key, and is kept as its base64 line.
    void CheckUpdateFields();
    void WriteSettings();
    std::string FieldValue(const std::string& key) const;
    int ProxyTypeIndex() const;
    void DigitsOnlyPaste(QLineEdit* edit);

    // The launch page (TfrmConfigLaunchPage.cpp).
    void FillLaunchList();
    void AddLaunchRow(const std::string& name, const std::string& path);
    void RewriteLaunchRows(const std::string& folder);
    void UpdateLaunchAddButton();
    void UpdateLaunchMoveButtons();
    void m_pcmdLocateLaunchClick();
    void m_pcmdLaunchAddClick();
    void m_ptbLaunchRemoveClick();
    void m_ptbLaunchMoveClick(int offset);

    // Runs a handler and shows any failure in an error box; the dialog stays open.
    void Guarded(const std::function<void()>& handler);
    void ShowError(const std::string& message);

    IConfig& m_config;
    // The store's entries, read directly to fill the launch list.
    const std::vector<IConfig::Entry>* m_pEntries = nullptr;
    // The plain text edits of the table, by the key each one shows.
    std::map<std::string, QLineEdit*> m_vTextFields;
    std::map<std::string, QCheckBox*> m_vFlagFields;
    std::vector<QLineEdit*> m_vDigitEdits;
    std::vector<QLineEdit*> m_vEnterAsTabEdits;
};
