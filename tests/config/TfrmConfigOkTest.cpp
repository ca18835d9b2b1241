// What the options dialog writes: the two validation messages, every key in
// its order on Ok, nothing on Cancel, and ShowOptions saving only when confirmed.
#include "../app/NamedChild.h"
#include "TfrmConfigTestSupport.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>
#include <map>

using namespace options_test;

namespace {
// The keys Ok writes before the launch entries, in order, and after them.
const std::vector<std::string> kBeforeLaunch = {
    "KordaxFolder", "HomePageBrowser", "PlayStatsLink", "BrowseVexaLink", "BrowsePublicLink", "BrowsePrivateLink",
    "JoinLink", "WindowsRunner", "PingGreenMaxPing", "PingGreenMaxLoss", "PingYellowMaxPing", "PingYellowMaxLoss",
    "PingNumberOfPings", "PingNumberOfBytesInPing", "PingTimeOutPing", "TraceGreenMaxRange", "TraceGreenMaxLoss",
    "TraceYellowMaxRange", "TraceYellowMaxLoss", "TraceNumberOfPings", "TraceNumberOfBytesInPing",
    "TraceTimeOutPing", "TraceMaxHops", "TraceResolveNames", "TraceDontResolveFirstHop", "TraceRepeatInterval", "RetrieveTimeout",
    "DefaultVexaPort", "DefaultPort", "AutoSaveOnExit", "AutoCreateOnExit", "CloseVurazaOnJoin", "AutoRefreshMode",
    "ProxyType", "ProxyServer", "ProxyPort", "ProxyAuth", "ProxyUserName", "ProxyPassword", "UpdateURL",
    "UpdatePublicKey", "MaxUpdateFileMB", "KeepHistoryOnDisk", "EnglishOnly",
};
const std::vector<std::string> kAfterLaunch = {
    "UseExpressLogin", "StatLoginName", "StatPassword", "JoinStatsLink", "LoginStatsLink",
};

bool IsLaunchKey(const std::string& key) {
    return key.find("Launch") != std::string::npos;
}

// Gives every control of the fixture a new value, as a user would, and
// answers the values each key should then hold.
std::map<std::string, std::string> ChangeEverything(TfrmConfig& d) {
    std::map<std::string, std::string> values;
    // The type first: it decides which proxy controls take input.
    Child<QComboBox>(d, "m_pcboProxyType")->setCurrentIndex(4);
    values["ProxyType"] = "4";
    Child<QCheckBox>(d, "m_pchkProxyAuth")->setChecked(true);
    Child<QCheckBox>(d, "m_pchkUseExpressLogin")->setChecked(true);
    for (const auto& [key, member] : kTextEdits) {
        const std::string value = key == "KordaxFolder" ? "/new/folder/" : "n-" + key;
        Child<QLineEdit>(d, member)->setText(QString::fromStdString(value));
        values[key] = value;
    }
    int number = 2001;
    for (const auto& [key, member] : kDigitEdits) {
        const std::string value = std::to_string(number++);
        Child<QLineEdit>(d, member)->setText(QString::fromStdString(value));
        values[key] = value;
    }
    // Every flag of the fixture flips.
    for (const auto& [key, member] : kChecks) {
        if (key == "ProxyAuth" || key == "UseExpressLogin") {
            values[key] = "1";
            continue;
        }
        Child<QCheckBox>(d, member)->setChecked(!Child<QCheckBox>(d, member)->isChecked());
        values[key] = Child<QCheckBox>(d, member)->isChecked() ? "1" : "0";
    }
    Child<QRadioButton>(d, "m_poptAutoRefreshIcmpAndVexa")->setChecked(true);
    values["AutoRefreshMode"] = "0";
    Child<QLineEdit>(d, "m_ptxtUpdateURL")->setText("https://updates.example/kordax/");
    values["UpdateURL"] = "https://updates.example/kordax/";
    Child<QLineEdit>(d, "m_ptxtUpdatePublicKey")->setText("RWTl4XtzfTB2f0r8n8H/jHCvnWxSfMUHBIYsxiJsrznW8nN8BhMUqWUR");
    values["UpdatePublicKey"] = "RWTl4XtzfTB2f0r8n8H/jHCvnWxSfMUHBIYsxiJsrznW8nN8BhMUqWUR";
    // The last launch row goes, so a rewrite of the launch entries shows.
    delete Child<QTreeWidget>(d, "m_plvLaunch")->topLevelItem(2);
    return values;
}

// The fixture's launch entries after the new folder and the removed row.
const Entries kNewLaunch = {
    {"LaunchName0", "Kordax"}, {"LaunchPath0", "/new/folder/kordax.exe -x"},
    {"LaunchName1", "Shell"},  {"LaunchPath1", "/bin/sh"},
};

// Runs ShowOptions over the current store; act drives the modal dialog once
// it is up. A dialog still open after a few seconds is closed and fails the test.
bool RunShowOptions(const std::function<void(TfrmConfig&)>& act) {
    bool acted = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TfrmConfig*>(QApplication::activeModalWidget());
        if (dialog && !acted) {
            acted = true;
            act(*dialog);
        }
    });
    driver.start(10);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the options dialog did not close";
        while (QWidget* modal = QApplication::activeModalWidget())
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
    });
    watchdog.start(5000);
    const bool confirmed = IConfig::Instance().ShowOptions();
    EXPECT_TRUE(acted);
    return confirmed;
}
}  // namespace

TEST_F(OptionsTest, ValidationMessagesKeepTheDialogOpenAndWriteNothing) {
    const QString folderMissing = "You have to locate kordax.exe !";
    const QString loginMissing =
        "Username / password is missing !\r\nUncheck express login if you dont want to use express login.";
    struct Case {
        QString folder;
        bool express;
        QString name, password;
        QString message;
    };
    const std::vector<Case> cases = {
        {"", false, "", "", folderMissing},
        {" \t ", false, "", "", folderMissing},
        {"", true, "", "", folderMissing},  // the folder is checked first
        {"/games/", true, "", "secret", loginMissing},
        {"/games/", true, " \t", "secret", loginMissing},
        {"/games/", true, "halvek", "", loginMissing},
        {"/games/", true, "halvek", "  ", loginMissing},
    };
    auto dialog = Open(FixtureEntries());
    for (const Case& c : cases) {
        SCOPED_TRACE((c.folder + "|" + c.name + "|" + c.password).toStdString());
        Child<QLineEdit>(*dialog, "m_ptxtKordaxFolder")->setText(c.folder);
        Child<QCheckBox>(*dialog, "m_pchkUseExpressLogin")->setChecked(c.express);
        Child<QLineEdit>(*dialog, "m_ptxtStatLoginName")->setText(c.name);
        Child<QLineEdit>(*dialog, "m_ptxtStatPassword")->setText(c.password);
        Child<QLineEdit>(*dialog, "m_ptxtHomePageBrowser")->setText("http://changed/");
        const Entries before = Store().Entries();
        m_boxes.boxes.clear();
        QTest::mouseClick(Child<QPushButton>(*dialog, "m_pcmdOk"), Qt::LeftButton);
        ASSERT_EQ(m_boxes.boxes.size(), 1u) << m_boxes.Texts().toStdString();
        EXPECT_EQ(m_boxes.boxes[0].text, c.message);
        EXPECT_EQ(m_boxes.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(m_boxes.boxes[0].buttons, 1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->Cancelled());
        EXPECT_EQ(Store().Entries(), before);
    }
}

TEST_F(OptionsTest, OkWritesEveryKeyThenTheLaunchEntriesLast) {
    const Entries original = FixtureEntries();
    auto dialog = Open(original);
    const auto values = ChangeEverything(*dialog);
    QTest::mouseClick(Child<QPushButton>(*dialog, "m_pcmdOk"), Qt::LeftButton);
    EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->Cancelled());

    // Every other key keeps its place; the launch entries follow them, numbered in list order.
    Entries expected;
    for (const auto& [key, value] : original) {
        if (IsLaunchKey(key))
            continue;
        const auto changed = values.find(key);
        expected.emplace_back(key, changed != values.end() ? changed->second : value);
    }
    expected.insert(expected.end(), kNewLaunch.begin(), kNewLaunch.end());
    EXPECT_EQ(Store().Entries(), expected);
    // Ok leaves the file to its caller.
    EXPECT_EQ(m_dir.Read("KordaxVuraza.cfg"), IConfig::Serialize(original));
}

TEST_F(OptionsTest, OkStopsAtAMissingKeyWithTheEarlierKeysWritten) {
    // A key missing from the store shows the order: those before it are
    // written, those after it are not, and the launch entries are rewritten
    // only when the failure comes after them.
    for (const std::string missing : {"JoinLink", "ProxyPassword", "UseExpressLogin", "LoginStatsLink"}) {
        SCOPED_TRACE(missing);
        const Entries original = Without(FixtureEntries(), missing);
        m_boxes.boxes.clear();
        auto dialog = Open(original);
        ASSERT_EQ(m_boxes.boxes.size(), 1u);  // the dialog opened with the key's error
        const auto values = ChangeEverything(*dialog);
        m_boxes.boxes.clear();
        QTest::mouseClick(Child<QPushButton>(*dialog, "m_pcmdOk"), Qt::LeftButton);
        ASSERT_EQ(m_boxes.boxes.size(), 1u) << m_boxes.Texts().toStdString();
        EXPECT_EQ(m_boxes.boxes[0].text.toStdString(), "Invalid config value: " + missing);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->Cancelled());

        std::vector<std::string> order = kBeforeLaunch;
        order.push_back("(launch)");
        order.insert(order.end(), kAfterLaunch.begin(), kAfterLaunch.end());
        bool written = true;
        for (const std::string& key : order) {
            if (key == missing) {
                written = false;
                continue;
            }
            if (key == "(launch)") {
                Entries launch;
                for (const auto& entry : Store().Entries())
                    if (IsLaunchKey(entry.first))
                        launch.push_back(entry);
                EXPECT_EQ(launch.size(), written ? kNewLaunch.size() : 6u);
                continue;
            }
            std::string before;
            for (const auto& [name, value] : original)
                if (name == key)
                    before = value;
            // The folder rule has already put its launch paths into the store; the folder itself waits for Ok.
            EXPECT_EQ(Stored(key), written ? values.at(key) : before) << key;
        }
    }
}

TEST_F(OptionsTest, CancelEscapeAndCloseWriteNothing) {
    const std::vector<std::pair<const char*, std::function<void(TfrmConfig&)>>> ways = {
        {"Cancel", [](TfrmConfig& d) { QTest::mouseClick(Child<QPushButton>(d, "m_pcmdCancel"), Qt::LeftButton); }},
        {"Escape in an edit", [](TfrmConfig& d) { QTest::keyClick(Child<QLineEdit>(d, "m_ptxtHomePageBrowser"), Qt::Key_Escape); }},
        {"Escape on the form", [](TfrmConfig& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TfrmConfig& d) { d.close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        auto dialog = Open(FixtureEntries());
        Child<QLineEdit>(*dialog, "m_ptxtHomePageBrowser")->setText("http://changed/");
        Child<QComboBox>(*dialog, "m_pcboProxyType")->setCurrentIndex(3);
        Child<QCheckBox>(*dialog, "m_pchkAutoSaveOnExit")->setChecked(true);
        delete Child<QTreeWidget>(*dialog, "m_plvLaunch")->topLevelItem(0);
        const Entries before = Store().Entries();
        Child<QLineEdit>(*dialog, "m_ptxtHomePageBrowser")->setFocus();
        close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(dialog->Cancelled());
        EXPECT_EQ(Store().Entries(), before);
        EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
    }
}

TEST_F(OptionsTest, ShowOptionsSavesTheFileOnlyWhenConfirmed) {
    Entries entries = FixtureEntries();
    // A value that is not UTF-8 goes back byte for byte when nobody edited it.
    SetValue(entries, "ProxyServer", "h\xF4te.example");
    const std::string original = IConfig::Serialize(entries);
    struct Case {
        const char* what;
        std::function<void(TfrmConfig&)> act;
        bool confirmed;
    };
    const std::vector<Case> cases = {
        {"Ok", [](TfrmConfig& d) {
             Child<QLineEdit>(d, "m_ptxtKordaxFolder")->setText("/games/kordax");
             Child<QPushButton>(d, "m_pcmdOk")->click();
         },
         true},
        {"Cancel", [](TfrmConfig& d) {
             Child<QLineEdit>(d, "m_ptxtKordaxFolder")->setText("/games/kordax");
             Child<QPushButton>(d, "m_pcmdCancel")->click();
         },
         false},
        {"Ok refused, then Escape", [](TfrmConfig& d) {
             Child<QPushButton>(d, "m_pcmdOk")->click();  // the folder is empty: the error box is answered
             QTest::keyClick(&d, Qt::Key_Escape);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IConfig::ReleaseInstance();
        m_dir.Write("KordaxVuraza.cfg", original);
        m_boxes.boxes.clear();
        EXPECT_EQ(RunShowOptions(c.act), c.confirmed);
        const std::string file = m_dir.Read("KordaxVuraza.cfg");
        if (c.confirmed) {
            EXPECT_EQ(file, IConfig::Serialize(Store().Entries()));
            EXPECT_EQ(Stored("KordaxFolder"), "/games/kordax");
            EXPECT_EQ(Stored("LaunchPath0"), "/games/kordax/kordax.exe -x");
            EXPECT_EQ(Stored("ProxyServer"), "h\xF4te.example");
            EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
        } else {
            EXPECT_EQ(file, original);
        }
    }
}

// The update address must be the web's, and ends with "/"; the update key must
// read as a minisign public key and is kept as its base64 line, also when its
// whole .pub file was pasted. Anything else keeps the dialog open.
TEST_F(OptionsTest, UpdateAddressAndKeyAreCheckedAndKeptTidy) {
    const std::string key = "RWTl4XtzfTB2f0r8n8H/jHCvnWxSfMUHBIYsxiJsrznW8nN8BhMUqWUR";
    const struct {
        QString url, key;
        QString message;
        std::string storedUrl, storedKey;
    } cases[] = {
        {"ftp://updates.example/", "", "The update address must start with http:// or https:// !", "", ""},
        {"updates.example/", "", "The update address must start with http:// or https:// !", "", ""},
        {"https://updates.example/kordax", "RWQ-junk",
         "The update key is not a minisign public key: its text is not 42 bytes in base64 !", "", ""},
        {" HTTPS://updates.example/kordax ", QString::fromStdString("untrusted comment: minisign public key\n" + key),
         "", "HTTPS://updates.example/kordax/", key},
        {"http://127.0.0.1:8080/update/", "  ", "", "http://127.0.0.1:8080/update/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        auto dialog = Open(FixtureEntries());
        Child<QLineEdit>(*dialog, "m_ptxtKordaxFolder")->setText("/games/");
        Child<QLineEdit>(*dialog, "m_ptxtUpdateURL")->setText(c.url);
        Child<QLineEdit>(*dialog, "m_ptxtUpdatePublicKey")->setText(c.key);
        const Entries before = Store().Entries();
        m_boxes.boxes.clear();
        QTest::mouseClick(Child<QPushButton>(*dialog, "m_pcmdOk"), Qt::LeftButton);
        if (!c.message.isEmpty()) {
            ASSERT_EQ(m_boxes.boxes.size(), 1u) << m_boxes.Texts().toStdString();
            EXPECT_EQ(m_boxes.boxes[0].text, c.message);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(Store().Entries(), before);
            continue;
        }
        EXPECT_TRUE(m_boxes.boxes.empty()) << m_boxes.Texts().toStdString();
        EXPECT_EQ(Store().GetString("UpdateURL"), c.storedUrl);
        EXPECT_EQ(Store().GetString("UpdatePublicKey"), c.storedKey);
    }
}
