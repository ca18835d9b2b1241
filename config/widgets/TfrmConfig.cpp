/*
 * Backs the Options dialog, filling its controls from the settings store, keeping the controls
 * that depend on one another in step, and writing every value back when Ok is pressed. The
 * constructor builds the controls, connects each handler through Guarded and then runs FormCreate,
 * so a rule that fires while the store is read behaves as it would for the user. m_vProxyPorts
 * keeps one port per proxy type and must be complete before any handler reads the port edit. Ok
 * checks the fields, normalizes the update fields, writes the keys in a fixed order with the
 * launch entries in between, and only then clears m_bCancelled.
 */
#include "config/widgets/TfrmConfig.h"

#include "util/widgets/ErrorBox.h"
#include "util/widgets/ObjectNames.h"

#include "platform/KordaxError.h"
#include "update/Minisign.h"
#include "util/IntParse.h"
#include "util/StringUtils.h"
#include "util/widgets/ControlUtils.h"
#include "util/widgets/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace {
// Number of entries in the proxy type list. Stored types and combo indexes outside 0 to 4 are
// treated as 0, m_vProxyPorts has one slot per type, and a size other than this count tells the
// port handler that filling is not finished.
constexpr int kProxyTypeCount = 5;

// The lists of keys are laid out by hand, the text edits a line per page:
// clang-format would give every key a line of its own.
// clang-format off

// The text edits in the order of the dialog's pages. The proxy port is filled
// separately, once the remembered ports exist.
const SettingInfo kTextKeys[] = {
    kKordaxFolder, kHomePageBrowser, kPlayStatsLink, kBrowseVexaLink, kBrowsePublicLink, kBrowsePrivateLink, kJoinLink,
    kWindowsRunner,
    kPingNumberOfPings, kPingNumberOfBytesInPing, kPingTimeOutPing, kPingGreenMaxPing, kPingGreenMaxLoss,
    kPingYellowMaxPing, kPingYellowMaxLoss,
    kTraceNumberOfPings, kTraceNumberOfBytesInPing, kTraceTimeOutPing, kTraceGreenMaxRange, kTraceGreenMaxLoss,
    kTraceYellowMaxRange, kTraceYellowMaxLoss, kTraceMaxHops, kTraceRepeatInterval,
    kDefaultPort, kDefaultVexaPort, kRetrieveTimeout,
    kProxyServer, kProxyUserName, kProxyPassword, kUpdateURL, kUpdatePublicKey, kMaxUpdateFileMB,
    kStatLoginName, kStatPassword, kJoinStatsLink, kLoginStatsLink,
};

// Check boxes kept in the store as "1" or "0". The auto-refresh radio pair and the proxy type are
// not in this list; FieldValue handles them itself.
const SettingInfo kFlagKeys[] = {
    kTraceResolveNames, kTraceDontResolveFirstHop, kCloseVurazaOnJoin, kAutoCreateOnExit, kAutoSaveOnExit, kProxyAuth,
    kUseExpressLogin, kKeepHistoryOnDisk, kEnglishOnly,
};

// What Ok writes before the launch entries, in this order.
const SettingInfo kOkKeysBeforeLaunch[] = {
    kKordaxFolder, kHomePageBrowser, kPlayStatsLink, kBrowseVexaLink, kBrowsePublicLink, kBrowsePrivateLink, kJoinLink,
    kWindowsRunner, kPingGreenMaxPing, kPingGreenMaxLoss, kPingYellowMaxPing, kPingYellowMaxLoss, kPingNumberOfPings,
    kPingNumberOfBytesInPing, kPingTimeOutPing, kTraceGreenMaxRange, kTraceGreenMaxLoss, kTraceYellowMaxRange,
    kTraceYellowMaxLoss, kTraceNumberOfPings, kTraceNumberOfBytesInPing, kTraceTimeOutPing, kTraceMaxHops,
    kTraceResolveNames, kTraceDontResolveFirstHop, kTraceRepeatInterval, kRetrieveTimeout, kDefaultVexaPort,
    kDefaultPort, kAutoSaveOnExit, kAutoCreateOnExit, kCloseVurazaOnJoin, kAutoRefreshMode, kProxyType, kProxyServer,
    kProxyPort, kProxyAuth, kProxyUserName, kProxyPassword, kUpdateURL, kUpdatePublicKey, kMaxUpdateFileMB,
    kKeepHistoryOnDisk, kEnglishOnly,
};

// ... and after them.
const SettingInfo kOkKeysAfterLaunch[] = {
    kUseExpressLogin, kStatLoginName, kStatPassword, kJoinStatsLink, kLoginStatsLink,
};
// clang-format on

// An edit remembers the stored bytes it was filled with, so a value that is
// not valid UTF-8 goes back to the store unchanged when the user left it alone.
const char* const kStoredBytes = "kordaxStoredBytes";

// The property is set before the text because setText emits textChanged, and a handler that calls
// EditBytes must already see the new bytes.
void SetStoredText(QLineEdit* edit, const std::string& value) {
    edit->setProperty(kStoredBytes, QByteArray::fromStdString(value));
    edit->setText(ToQString(value));
}

// The stored bytes win only while their conversion still equals the edit's text. For example, a
// value that converts with replacement characters goes back byte for byte if untouched, but once
// the user types, the edit's own text is used.
std::string EditBytes(const QLineEdit* edit) {
    const QVariant stored = edit->property(kStoredBytes);
    if (stored.isValid()) {
        std::string bytes = stored.toByteArray().toStdString();
        if (ToQString(bytes) == edit->text())
            return bytes;
    }
    return FromQString(edit->text());
}

// Answers true for an empty text; the key filter only calls it after checking that the text is not
// empty.
bool IsAsciiDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Matches by pointer identity, which is how the filter recognizes which list the watched object
// belongs to.
template <typename T>
bool Contains(const std::vector<T*>& items, const QObject* item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The caption and its edit are switched together, changing both the enabled state and the look set
// by the shared helpers.
void SetEnabledLook(QLabel* panel, QLineEdit* edit, bool enabled) {
    panel->setEnabled(enabled);
    SetPanelEnabledLook(panel, enabled);
    edit->setEnabled(enabled);
    SetEditEnabledLook(edit, enabled);
}
}  // namespace

// Order matters: CreateControls fills the key maps and edit lists that ConnectHandlers and
// FormCreate walk, and the handlers are connected before filling so the folder rule runs on the
// stored folder. An empty m_vProxyPorts makes the port handler ignore text set before step 2 of
// the fill.
TfrmConfig::TfrmConfig(QWidget* owner, IConfig& config)
    : QDialog(owner), m_config(config), m_pEntries(&config.Entries()) {
    m_vProxyPorts.clear();
    CreateControls();
    ConnectHandlers();
    FormCreate();
    m_ppgcOptions->setCurrentIndex(0);
    m_ptxtKordaxFolder->setFocus();
    // Tests and tools find the controls by their members' names.
    NameObjects({KORDAX_NAME(m_ppgcOptions),
                 KORDAX_NAME(m_ptxtKordaxFolder),
                 KORDAX_NAME(m_pcmdLocateKordax),
                 KORDAX_NAME(m_ptxtHomePageBrowser),
                 KORDAX_NAME(m_ptxtPlayStatsLink),
                 KORDAX_NAME(m_ptxtBrowseVexaLink),
                 KORDAX_NAME(m_ptxtBrowsePublicLink),
                 KORDAX_NAME(m_ptxtBrowsePrivateLink),
                 KORDAX_NAME(m_ptxtJoinLink),
                 KORDAX_NAME(m_ptxtWindowsRunner),
                 KORDAX_NAME(m_ptxtPingNumberOfPings),
                 KORDAX_NAME(m_ptxtPingNumberOfBytesInPing),
                 KORDAX_NAME(m_ptxtPingTimeOutPing),
                 KORDAX_NAME(m_ptxtPingGreenMaxPing),
                 KORDAX_NAME(m_ptxtPingGreenMaxLoss),
                 KORDAX_NAME(m_ptxtPingYellowMaxPing),
                 KORDAX_NAME(m_ptxtPingYellowMaxLoss),
                 KORDAX_NAME(m_ptxtTraceNumberOfPings),
                 KORDAX_NAME(m_ptxtTraceNumberOfBytesInPing),
                 KORDAX_NAME(m_ptxtTraceTimeOutPing),
                 KORDAX_NAME(m_ptxtTraceGreenMaxRange),
                 KORDAX_NAME(m_ptxtTraceGreenMaxLoss),
                 KORDAX_NAME(m_ptxtTraceYellowMaxRange),
                 KORDAX_NAME(m_ptxtTraceYellowMaxLoss),
                 KORDAX_NAME(m_pchkTraceResolveNames),
                 KORDAX_NAME(m_pchkTraceDontResolveFirstHop),
                 KORDAX_NAME(m_ptxtTraceMaxHops),
                 KORDAX_NAME(m_ptxtTraceRepeatInterval),
                 KORDAX_NAME(m_pchkCloseVurazaOnJoin),
                 KORDAX_NAME(m_poptAutoRefreshIcmpAndVexa),
                 KORDAX_NAME(m_poptAutoRefreshVexa),
                 KORDAX_NAME(m_pchkAutoCreateOnExit),
                 KORDAX_NAME(m_pchkAutoSaveOnExit),
                 KORDAX_NAME(m_pchkKeepHistoryOnDisk),
                 KORDAX_NAME(m_pchkEnglishOnly),
                 KORDAX_NAME(m_ptxtDefaultPort),
                 KORDAX_NAME(m_ptxtDefaultVexaPort),
                 KORDAX_NAME(m_ptxtRetrieveTimeout),
                 KORDAX_NAME(m_pcboProxyType),
                 KORDAX_NAME(m_plblProxyServer),
                 KORDAX_NAME(m_ptxtProxyServer),
                 KORDAX_NAME(m_plblProxyPort),
                 KORDAX_NAME(m_ptxtProxyPort),
                 KORDAX_NAME(m_plblProxyAuth),
                 KORDAX_NAME(m_pchkProxyAuth),
                 KORDAX_NAME(m_plblProxyUserName),
                 KORDAX_NAME(m_ptxtProxyUserName),
                 KORDAX_NAME(m_plblProxyPassword),
                 KORDAX_NAME(m_ptxtProxyPassword),
                 KORDAX_NAME(m_ptxtUpdateURL),
                 KORDAX_NAME(m_ptxtUpdatePublicKey),
                 KORDAX_NAME(m_ptxtMaxUpdateFileMB),
                 KORDAX_NAME(m_plvLaunch),
                 KORDAX_NAME(m_ptxtLaunchName),
                 KORDAX_NAME(m_ptxtLaunchPath),
                 KORDAX_NAME(m_pcmdLocateLaunch),
                 KORDAX_NAME(m_pcmdLaunchAdd),
                 KORDAX_NAME(m_ptbLaunchRemove),
                 KORDAX_NAME(m_ptbLaunchUp),
                 KORDAX_NAME(m_ptbLaunchDown),
                 KORDAX_NAME(m_pchkUseExpressLogin),
                 KORDAX_NAME(m_plblStatLoginName),
                 KORDAX_NAME(m_ptxtStatLoginName),
                 KORDAX_NAME(m_plblStatPassword),
                 KORDAX_NAME(m_ptxtStatPassword),
                 KORDAX_NAME(m_ptxtJoinStatsLink),
                 KORDAX_NAME(m_ptxtLoginStatsLink),
                 KORDAX_NAME(m_pcmdOk),
                 KORDAX_NAME(m_pcmdCancel)});
}

// Types 1, 2 and 3 give 1080, type 4 gives 80, and type 0 or any other value gives 0.
int32_t TfrmConfig::DefaultProxyPort(int proxyType) {
    switch (proxyType) {
    case 1:
    case 2:
    case 3: return 1080;
    case 4: return 80;
    default: return 0;
    }
}

// An edit found in both lists gets the filter only once; the filter itself checks each list.
void TfrmConfig::ConnectHandlers() {
    for (QLineEdit* edit : m_vDigitEdits)
        edit->installEventFilter(this);
    for (QLineEdit* edit : m_vEnterAsTabEdits)
        if (!Contains(m_vDigitEdits, edit))
            edit->installEventFilter(this);
    m_poptAutoRefreshIcmpAndVexa->installEventFilter(this);
    m_poptAutoRefreshVexa->installEventFilter(this);

    // Control+Tab and Control+Shift+Tab turn the pages from any control; the
    // page control alone misses them while a drop-down list has the focus.
    auto turnPage = [this](int step) {
        // Adding count before the modulo keeps the index non-negative. With 7 pages, going back
        // from page 0 gives (0 - 1 + 7) % 7 = 6.
        const int count = m_ppgcOptions->count();
        m_ppgcOptions->setCurrentIndex((m_ppgcOptions->currentIndex() + step + count) % count);
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
            [turnPage] { turnPage(1); });
    // Both forms are registered because Shift+Tab can arrive as Backtab rather than Tab.
    for (const QKeySequence& back :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)})
        connect(new QShortcut(back, this), &QShortcut::activated, this, [turnPage] { turnPage(-1); });

    // Any exception a handler throws, such as Ok's KordaxError for an empty game folder, ends in
    // Guarded's error box instead of leaving the slot.
    auto guard = [this](void (TfrmConfig::*handler)()) {
        return [this, handler] { Guarded([&] { (this->*handler)(); }); };
    };
    connect(m_ptxtKordaxFolder, &QLineEdit::textChanged, this, guard(&TfrmConfig::m_ptxtKordaxFolderChange));
    connect(m_pcmdLocateKordax, &QPushButton::clicked, this, guard(&TfrmConfig::m_pcmdLocateKordaxClick));
    connect(m_pcboProxyType, &QComboBox::currentIndexChanged, this, guard(&TfrmConfig::m_pcboProxyTypeChange));
    connect(m_ptxtProxyPort, &QLineEdit::textChanged, this, guard(&TfrmConfig::m_ptxtProxyPortChange));
    connect(m_pchkProxyAuth, &QCheckBox::toggled, this, guard(&TfrmConfig::m_pchkProxyAuthClick));
    connect(m_pchkTraceResolveNames, &QCheckBox::toggled, this, guard(&TfrmConfig::m_pchkTraceResolveNamesClick));
    connect(m_pchkUseExpressLogin, &QCheckBox::toggled, this, guard(&TfrmConfig::m_pchkUseExpressLoginClick));
    // The login edits run the same check as the launch edits; it only looks at the launch edits.
    for (QLineEdit* edit : {m_ptxtLaunchName, m_ptxtLaunchPath, m_ptxtStatLoginName, m_ptxtStatPassword})
        connect(edit, &QLineEdit::textChanged, this, guard(&TfrmConfig::UpdateLaunchAddButton));
    connect(m_plvLaunch, &QTreeWidget::itemSelectionChanged, this, guard(&TfrmConfig::UpdateLaunchMoveButtons));
    connect(m_pcmdLocateLaunch, &QPushButton::clicked, this, guard(&TfrmConfig::m_pcmdLocateLaunchClick));
    connect(m_pcmdLaunchAdd, &QPushButton::clicked, this, guard(&TfrmConfig::m_pcmdLaunchAddClick));
    connect(m_ptbLaunchRemove, &QToolButton::clicked, this, guard(&TfrmConfig::m_ptbLaunchRemoveClick));
    // Up moves the selected row by -1 and Down by +1.
    connect(m_ptbLaunchUp, &QToolButton::clicked, this, [this] { Guarded([this] { m_ptbLaunchMoveClick(-1); }); });
    connect(m_ptbLaunchDown, &QToolButton::clicked, this, [this] { Guarded([this] { m_ptbLaunchMoveClick(1); }); });
    connect(m_pcmdOk, &QPushButton::clicked, this, guard(&TfrmConfig::m_pcmdOkClick));
    connect(m_pcmdCancel, &QPushButton::clicked, this, guard(&TfrmConfig::m_pcmdCancelClick));
}

// The steps run in a fixed order. The proxy ports must exist before the type rule runs, and the
// rules run last so they see the loaded states.
void TfrmConfig::FormCreate() {
    // A key missing from the store fails its own control only; the first
    // failure is shown once the rest of the dialog is filled.
    std::string firstError;
    auto step = [&](const std::function<void()>& fill) {
        try {
            fill();
        } catch (const KordaxError& e) {
            if (firstError.empty())
                firstError = e.Message();
        } catch (const std::exception& e) {
            if (firstError.empty())
                firstError = e.what();
        }
    };

    // 1. Edits (the game folder first, which runs its rule), check boxes, proxy type.
    for (const SettingInfo& key : kTextKeys)
        step([&] { SetStoredText(m_vTextFields.at(key.Name), m_config.GetString(key.Name)); });
    // A box is on for "1" alone, whatever the flag's readers take as on.
    for (const SettingInfo& key : kFlagKeys)
        step([&] { m_vFlagFields.at(key.Name)->setChecked(m_config.GetString(key.Name) == "1"); });
    // While the blocker holds, currentIndexChanged is suppressed, so m_pcboProxyTypeChange cannot
    // run while m_vProxyPorts is still empty and its at() would throw. Setting 0 first leaves a
    // valid selection if reading the stored type fails.
    step([&] {
        // Setting the list from the store is no change by the user: the proxy
        // rules run in step 3, once the remembered ports exist.
        const QSignalBlocker quiet(m_pcboProxyType);
        m_pcboProxyType->setCurrentIndex(0);
        // A missing or unreadable key throws here; step records the message and keeps the index at
        // 0.
        const int32_t type = m_config.Get(kProxyType);
        // A type outside the list opens as "No Proxy" instead of leaving no selection.
        m_pcboProxyType->setCurrentIndex(type >= 0 && type < kProxyTypeCount ? type : 0);
    });
    // 2. The remembered ports, then the stored port for the current type.
    m_vProxyPorts.clear();
    // Every slot starts at its default. The stored port set next fires the port handler, which now
    // sees all slots and records it for the current type. For example, with type 1 and a stored
    // port of 3128 the slots become {0, 3128, 1080, 1080, 80}.
    for (int type = 0; type < kProxyTypeCount; ++type)
        m_vProxyPorts.push_back(DefaultProxyPort(type));
    step([&] { SetStoredText(m_ptxtProxyPort, m_config.GetString(kProxyPort.Name)); });
    // 3. to 6.
    step([&] { m_pcboProxyTypeChange(); });
    step([&] { FillLaunchList(); });
    // Any non-zero stored mode selects the Vexa-only radio. Ok writes "1" or "0", so a stored 2
    // comes back as 1.
    step([&] {
        if (m_config.Get(kAutoRefreshMode) != 0)
            m_poptAutoRefreshVexa->setChecked(true);
        else
            m_poptAutoRefreshIcmpAndVexa->setChecked(true);
    });
    // These rules are called explicitly because setChecked emits toggled only when the state
    // changes. A box loaded as off, which it already was, would otherwise leave its dependent
    // controls enabled.
    step([&] { m_pchkTraceResolveNamesClick(); });
    step([&] { m_pchkUseExpressLoginClick(); });
    if (!firstError.empty())
        ShowError(firstError);
}

// currentIndex is -1 when nothing is selected; mapping it and any index past the list to 0 keeps
// indexing of m_vProxyPorts in range.
int TfrmConfig::ProxyTypeIndex() const {
    const int type = m_pcboProxyType->currentIndex();
    return type >= 0 && type < kProxyTypeCount ? type : 0;
}

// Runs on every textChanged, so each keystroke rewrites the stored launch paths at once. Cancel
// does not undo those changes to the store.
void TfrmConfig::m_ptxtKordaxFolderChange() {
    std::string folder = EditBytes(m_ptxtKordaxFolder);
    // An empty edit locates nothing (Ok refuses it); rewriting the paths to the
    // root folder would break them for good once the store is saved at exit.
    if (StringUtils::Trim(folder).empty())
        return;
    // A folder typed without a trailing slash, such as "/games/kordax", is treated as
    // "/games/kordax/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // The game's own launch entries follow the folder at once, in the store itself.
    for (int index = 0;; ++index) {
        const std::string key = LaunchKey(LaunchPart::Path, index);
        const std::string path = m_config.GetStringOrEmpty(key);
        if (path.empty())
            break;
        // Paths that do not name the game's executable come back empty and are left as they are.
        if (const std::string moved = GamePathInFolder(folder, path); !moved.empty())
            m_config.SetString(key, moved);
    }
    // The list rows are what Ok writes, so they have to follow the folder too.
    RewriteLaunchRows(folder);
}

// A cancelled dialog returns an empty name and changes nothing. Setting the edit's text fires the
// folder rule.
void TfrmConfig::m_pcmdLocateKordaxClick() {
    // Linux names are case-sensitive; the game's file may be spelt either way.
    const QString file = ChooseOpenFile(tr("Locate Kordax.exe"), {"Kordax.exe ([Kk][Oo][Rr][Dd][Aa][Xx].[Ee][Xx][Ee])"},
                                        m_ptxtKordaxFolder->text());
    if (file.isEmpty())
        return;
    QString folder = QFileInfo(file).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_ptxtKordaxFolder->setText(folder);
}

// Type 0 disables the server and port. Only types 3 and 4 allow authentication, and for the lower
// types the box is cleared before it is disabled. Showing the remembered port comes last. For
// example, with slots {0, 3128, 1080, 1080, 80}, switching from type 1 to 4 shows 80, and
// switching back shows 3128.
void TfrmConfig::m_pcboProxyTypeChange() {
    const int type = ProxyTypeIndex();
    const bool server = type != 0;
    const bool auth = type >= 3;
    SetEnabledLook(m_plblProxyServer, m_ptxtProxyServer, server);
    SetEnabledLook(m_plblProxyPort, m_ptxtProxyPort, server);
    if (!auth)
        m_pchkProxyAuth->setChecked(false);
    m_pchkProxyAuth->setEnabled(auth);
    m_plblProxyAuth->setEnabled(auth);
    SetPanelEnabledLook(m_plblProxyAuth, auth);
    ApplyProxyAuthRule();
    m_ptxtProxyPort->setText(QString::number(m_vProxyPorts.at(size_t(type))));
}

// Emptying the box restores the type's default and shows it, for example "80" for type 4. That
// setText re-enters this handler with "80", which stores 80 again.
void TfrmConfig::m_ptxtProxyPortChange() {
    if (m_vProxyPorts.size() != kProxyTypeCount)
        return;  // still being filled
    const size_t type = size_t(ProxyTypeIndex());
    const std::string text = StringUtils::Trim(EditBytes(m_ptxtProxyPort));
    if (text.empty()) {
        m_vProxyPorts[type] = DefaultProxyPort(int(type));
        m_ptxtProxyPort->setText(QString::number(m_vProxyPorts[type]));
    } else {
        m_vProxyPorts[type] = StrToInt(text);
    }
}

void TfrmConfig::m_pchkProxyAuthClick() {
    ApplyProxyAuthRule();
}

// The user name and password keep their text while disabled, and Ok still writes them.
void TfrmConfig::ApplyProxyAuthRule() {
    // The box can only be on for the types that authenticate: the others clear it.
    const bool enabled = m_pchkProxyAuth->isEnabled() && m_pchkProxyAuth->isChecked();
    SetEnabledLook(m_plblProxyUserName, m_ptxtProxyUserName, enabled);
    SetEnabledLook(m_plblProxyPassword, m_ptxtProxyPassword, enabled);
}

// Only the enabled state follows. The checked state of the first-hop box is kept and written
// either way.
void TfrmConfig::m_pchkTraceResolveNamesClick() {
    m_pchkTraceDontResolveFirstHop->setEnabled(m_pchkTraceResolveNames->isChecked());
}

// Runs both on toggle and at fill, so a store with express login off loses its stored credentials
// the next time Ok is pressed.
void TfrmConfig::m_pchkUseExpressLoginClick() {
    const bool express = m_pchkUseExpressLogin->isChecked();
    // Without express login no credentials are kept for the playlist page.
    if (!express) {
        m_ptxtStatLoginName->clear();
        m_ptxtStatPassword->clear();
    }
    SetEnabledLook(m_plblStatLoginName, m_ptxtStatLoginName, express);
    SetEnabledLook(m_plblStatPassword, m_ptxtStatPassword, express);
}

// Each check throws before anything is written, and Guarded keeps the dialog open. m_bCancelled
// becomes false only after WriteSettings has finished. If WriteSettings fails partway, the flag
// stays true and ShowOptions does not save.
void TfrmConfig::m_pcmdOkClick() {
    if (StringUtils::Trim(EditBytes(m_ptxtKordaxFolder)).empty())
        throw KordaxError(FromQString(tr("You have to locate kordax.exe !")));
    if (m_pchkUseExpressLogin->isChecked() && (StringUtils::Trim(EditBytes(m_ptxtStatLoginName)).empty() ||
                                               StringUtils::Trim(EditBytes(m_ptxtStatPassword)).empty()))
        throw KordaxError(FromQString(
            tr("Username / password is missing !\r\nUncheck express login if you dont want to use express login.")));
    CheckUpdateFields();
    WriteSettings();
    m_bCancelled = false;
    accept();
}

// m_bCancelled stays true, so the caller leaves the file unsaved.
void TfrmConfig::m_pcmdCancelClick() {
    reject();
}

void TfrmConfig::CheckUpdateFields() {
    std::string url = StringUtils::Trim(EditBytes(m_ptxtUpdateURL));
    const std::string scheme = StringUtils::ToLower(url.substr(0, 8));
    if (scheme.rfind("http://", 0) != 0 && scheme != "https://")
        throw KordaxError(FromQString(tr("The update address must start with http:// or https:// !")));
    // The update files' names are appended to it.
    if (url.back() != '/')
        url += '/';
    // The normalized values are written back into the edits, which is where WriteSettings reads
    // them. If the key does not read as a minisign key, the address has already been rewritten.
    SetStoredText(m_ptxtUpdateURL, url);
    const std::string key = EditBytes(m_ptxtUpdatePublicKey);
    // Kept as the key's base64 line, whether it was given alone or as a whole .pub file.
    SetStoredText(m_ptxtUpdatePublicKey, StringUtils::Trim(key).empty() ? std::string() : MinisignPublicKeyLine(key));
}

// The text edits are looked up first, then the check boxes, then the two values with their own
// controls. A key found in none of them throws, which stops WriteSettings at that key.
std::string TfrmConfig::FieldValue(const std::string& key) const {
    if (const auto text = m_vTextFields.find(key); text != m_vTextFields.end())
        return EditBytes(text->second);
    if (const auto flag = m_vFlagFields.find(key); flag != m_vFlagFields.end())
        return flag->second->isChecked() ? "1" : "0";
    if (key == kAutoRefreshMode.Name)
        return m_poptAutoRefreshVexa->isChecked() ? "1" : "0";
    if (key == kProxyType.Name)
        return std::to_string(ProxyTypeIndex());
    throw KordaxError(MissingSettingMessage(key));
}

// The launch rows are written in list order using each row's raw bytes, with the row index as the
// key's number. A reordered or shortened list is therefore numbered 0 to n-1 without gaps.
void TfrmConfig::WriteSettings() {
    // One key after another: a failure keeps what was written before it.
    for (const SettingInfo& key : kOkKeysBeforeLaunch)
        m_config.SetString(key.Name, FieldValue(key.Name));
    m_config.TruncateFrom("Launch");
    for (int row = 0; row < m_plvLaunch->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_plvLaunch->topLevelItem(row);
        m_config.AddEntry(LaunchKey(LaunchPart::Name, row), item->data(0, Qt::UserRole).toByteArray().toStdString());
        m_config.AddEntry(LaunchKey(LaunchPart::Path, row), item->data(1, Qt::UserRole).toByteArray().toStdString());
    }
    for (const SettingInfo& key : kOkKeysAfterLaunch)
        m_config.SetString(key.Name, FieldValue(key.Name));
}

// A radio button that receives Tab focus while unchecked passes the focus on to the checked one.
// The focus event is still handed on either way.
bool TfrmConfig::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        (watched == m_poptAutoRefreshIcmpAndVexa || watched == m_poptAutoRefreshVexa)) {
        // The radio pair is one tab stop; it is entered at the chosen mode.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QRadioButton* chosen =
            m_poptAutoRefreshVexa->isChecked() ? m_poptAutoRefreshVexa : m_poptAutoRefreshIcmpAndVexa;
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && watched != chosen)
            chosen->setFocus(reason);
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter is checked before the digit filter, so an edit in both lists also moves focus. The key
    // is consumed and never reaches the edit.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Contains(m_vEnterAsTabEdits, watched)) {
        focusNextChild();
        return true;
    }
    // Only key presses are filtered; text set by code bypasses this filter.
    if (Contains(m_vDigitEdits, watched)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (key->matches(QKeySequence::Paste)) {
            DigitsOnlyPaste(edit);
            return true;
        }
        // Typed characters other than digits are dropped; editing keys and
        // shortcuts carry no printable text and pass.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QString text = key->text();
        if (!shortcut && !text.isEmpty() && text.at(0).isPrint() && !IsAsciiDigits(text))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Keeps only the ASCII digits from the clipboard, so "12 34a" becomes "1234". insert replaces any
// selected text, and nothing happens when no digit is found.
void TfrmConfig::DigitsOnlyPaste(QLineEdit* edit) {
    if (edit->isReadOnly() || !edit->isEnabled())
        return;
    QString digits;
    for (QChar c : QGuiApplication::clipboard()->text())
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (!digits.isEmpty())
        edit->insert(digits);
}

// Qt expects the filters joined with ";;". HideNameFilterDetails shows only the description before
// each pattern.
QString TfrmConfig::ChooseOpenFile(const QString& title, const QStringList& filters, const QString& directory) {
    return QFileDialog::getOpenFileName(this, title, directory, filters.join(";;"), nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

// Every connected handler runs through here, so an exception from any of them reaches the error
// box.
void TfrmConfig::Guarded(const std::function<void()>& handler) {
    RunGuarded(this, handler);
}

// Used once the dialog has been filled, to show the first fill failure.
void TfrmConfig::ShowError(const std::string& message) {
    ShowErrorBox(this, message);
}
