// The download dialog against a real update site: what it shows while the
// files arrive, where they land, and a run that fails half-way.
#include "../app/NamedChild.h"
#include "UpdateDialogTesting.h"

#include "ErrorOf.h"
#include "update/AutoUpdate.h"
#include "update/HTTP.h"
#include "update/UpdateTrust.h"
#include "update/widgets/TfrmDownloadUpdates.h"
#include "util/widgets/QtText.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {
const std::string kUpdater(1536, 'u');       // shows as 2 KB
const std::string kProgram(10240, '\0');     // shows as 10 KB; zero bytes arrive too

class TfrmDownloadUpdatesTest : public UpdateDialogTest {
protected:
    // A release with the updater and one added file for the program directory.
    std::unique_ptr<AutoUpdateCfg> Release() {
        const std::string text = m_site.WriteDescriptor({{"3.2.0.0", "March 2026", {}, {{"KordaxVuraza", "APPPATH"}}}});
        auto descriptor = std::make_unique<AutoUpdateCfg>(m_site.Url());
        descriptor->Parse(text);
        return descriptor;
    }
    UpdateTrust m_trust{m_site.PublicKey(), 10000};
};
}  // namespace

TEST_F(TfrmDownloadUpdatesTest, FetchesTheLatestReleaseShowingEachStep) {
    m_site.WriteFile("zIvirArazav.exe", kUpdater);
    m_site.WriteFile("KordaxVuraza", kProgram);
    const auto descriptor = Release();
    {
        TfrmDownloadUpdates dialog(*descriptor, m_trust);
        EXPECT_EQ(dialog.windowTitle(), "Downloading updates");
        // The specified frame, and a row below it for Cancel.
        EXPECT_EQ(dialog.width(), 487);
        EXPECT_GT(dialog.height(), 225);
        EXPECT_EQ(Child<QPushButton>(dialog, "m_pcmdCancel")->text(), "&Cancel");
        EXPECT_EQ(Child<QGroupBox>(dialog, "GroupBox2")->title(), "Current File");
        EXPECT_EQ(Child<QGroupBox>(dialog, "GroupBox1")->title(), "File Progress");
        EXPECT_EQ(Child<QLabel>(dialog, "m_plblAction")->text(), " Downloading file:");
        EXPECT_EQ(Child<QLabel>(dialog, "m_plblFileProgress")->text(), " Downloaded files:");
        EXPECT_EQ(Child<QLabel>(dialog, "m_plblFileProgress")->geometry(), QRect(8, 21, 177, 21));
        EXPECT_EQ(Child<QProgressBar>(dialog, "m_pProgressNumFiles")->geometry(), QRect(8, 45, 441, 21));
        EXPECT_FALSE(Child<QTimer>(dialog, "m_pTimer")->isActive());
        EXPECT_EQ(Child<QTimer>(dialog, "m_pTimer")->interval(), 1000);
        EXPECT_TRUE(dialog.Failed());

        PaintedTexts count(Child<QLabel>(dialog, "m_plblFileProgress")), size(Child<QLabel>(dialog, "m_plblFileSize")),
            file(Child<QLabel>(dialog, "m_plblCurrentFile")), action(Child<QLabel>(dialog, "m_plblAction"));
        m_modals.Expect(LetItRun());
        dialog.exec();  // closes by itself

        EXPECT_FALSE(dialog.Failed());
        EXPECT_EQ(count.m_vTexts, (std::vector<std::string>{" Downloaded files:", " Downloaded files: 0/2",
                                                             " Downloaded files: 1/2", " Downloaded files: 2/2"}));
        EXPECT_EQ(size.m_vTexts, (std::vector<std::string>{"", " FileSize: 2 KB", " FileSize: 10 KB", ""}));
        EXPECT_EQ(file.m_vTexts, (std::vector<std::string>{"", " zIvirArazav.exe", " KordaxVuraza", ""}));
        EXPECT_EQ(action.m_vTexts, (std::vector<std::string>{" Downloading file:", " Done"}));
        EXPECT_EQ(Child<QProgressBar>(dialog, "m_pProgressNumFiles")->value(), 2);
        EXPECT_EQ(Child<QProgressBar>(dialog, "m_pProgressNumFiles")->maximum(), 2);
        // Each file marked once its signature checked, and how in the tip.
        EXPECT_EQ(FromQString(Child<QLabel>(dialog, "m_plblVerified")->text()),
                  " \u2713 zIvirArazav.exe \u2713 KordaxVuraza");
        EXPECT_EQ(FromQString(Child<QLabel>(dialog, "m_plblVerified")->toolTip()),
                  "\u2713 zIvirArazav.exe (signature)\n\u2713 KordaxVuraza (signature)");
        // Done: no empty panel or bar is left standing.
        for (const char* empty : {"m_plblCurrentFile", "m_plblFileSize", "m_plblSpeed", "m_pProgress"})
            EXPECT_TRUE(Child<QWidget>(dialog, empty)->isHidden()) << empty;
    }
    // The updater in the staging folder, the program's file in its "Files" folder.
    EXPECT_EQ(m_dir.Read("zIvirArazavTmp/zIvirArazav.exe"), kUpdater);
    EXPECT_EQ(m_dir.Read("zIvirArazavTmp/Files/KordaxVuraza"), kProgram);
    // The dialog took its progress handler with it: a later transfer reaches no dead window.
    EXPECT_EQ(HTTP::Instance().Get(m_site.Url() + "zIvirArazav.exe"), kUpdater);
}

TEST_F(TfrmDownloadUpdatesTest, FileSizeAndSpeedTexts) {
    const auto descriptor = Release();
    TfrmDownloadUpdates dialog(*descriptor, m_trust);
    const struct {
        uint32_t bytes;
        const char* shown;
    } sizes[] = {{0, ""}, {1, " FileSize: 0 KB"}, {511, " FileSize: 0 KB"}, {512, " FileSize: 1 KB"},
                 {1535, " FileSize: 1 KB"}, {1536, " FileSize: 2 KB"}, {10240, " FileSize: 10 KB"}};
    for (const auto& s : sizes) {
        dialog.ShowFileSize(s.bytes);
        EXPECT_EQ(FromQString(Child<QLabel>(dialog, "m_plblFileSize")->text()), s.shown) << s.bytes;
    }
    // Bytes per millisecond are kilobytes (of 1000 bytes) per second.
    const struct {
        uint32_t bytes;
        int32_t ms;
        const char* speed;
    } speeds[] = {{51200, 100, "512.00"}, {1000, 3, "333.33"}, {2, 3, "0.67"}, {7, 1, "7.00"}};
    for (const auto& s : speeds)
        EXPECT_EQ(TfrmDownloadUpdates::SpeedText(s.bytes, s.ms), s.speed) << s.bytes << " in " << s.ms;
    // The time the rest of a file takes at the speed so far, in whole seconds rounded up.
    const struct {
        uint32_t position, maximum;
        int32_t ms;
        const char* left;
    } rests[] = {{0, 1000, 100, ""},         {500, 0, 100, ""},           {500, 1000, 0, ""},
                 {1000, 1000, 100, ""},      {500, 1000, 1000, "1 s left"}, {1, 1000, 1, "1 s left"},
                 {100, 1000, 10000, "1 min 30 s left"}, {1, 1000, 10000, "2 h 46 min left"}};
    for (const auto& r : rests)
        EXPECT_EQ(TfrmDownloadUpdates::TimeLeftText(r.position, r.maximum, r.ms), r.left)
            << r.position << " of " << r.maximum << " in " << r.ms;
    // The share done on the file's bar.
    dialog.ShowFileProgress(512, 1024);
    EXPECT_EQ(FromQString(Child<QProgressBar>(dialog, "m_pProgress")->text()), "50%");
    dialog.ShowSpeed("512.00");
    EXPECT_EQ(Child<QLabel>(dialog, "m_plblSpeed")->text(), " Speed: 512.00 KB/sec");
    dialog.ShowSpeed("");
    EXPECT_EQ(Child<QLabel>(dialog, "m_plblSpeed")->text(), "");
}

// A run that fails shows why, fetches nothing more, and still closes by
// itself; a file that failed leaves nothing at its place.
TEST_F(TfrmDownloadUpdatesTest, AFailedRunIsShownAndTheDialogClosesItself) {
    m_site.WriteFile("zIvirArazav.exe", kUpdater);
    const std::string missing = m_site.Url() + "KordaxVuraza";
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string error;
    } cases[] = {
        {"second file missing on the server", [] {},
         "KordaxVuraza is not signed: its signature KordaxVuraza.minisig could not be fetched !\r\nError: " +
             ErrorOf([&] { HTTP::Instance().Get(missing); })},
        {"second file changed after signing",
         [this] {
             m_site.WriteFile("KordaxVuraza", kProgram);
             std::ofstream(m_site.Path("KordaxVuraza"), std::ios::app) << "tampered";
         },
         "KordaxVuraza does not match its signature: it was changed after signing !"},
        {"download folder blocked by a file", [this] { m_dir.Write("zIvirArazavTmp/Files", "in the way"); },
         "Unable to create directory tree for file path: " + StagingDir() + "Files/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(StagingDir());
        c.prepare();
        const auto descriptor = Release();
        TfrmDownloadUpdates dialog(*descriptor, m_trust);
        m_modals.ClearSeen();
        m_modals.Expect(LetItRun());
        m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
        dialog.exec();
        EXPECT_EQ(m_modals.Seen(), (std::vector<std::string>{"TfrmDownloadUpdates",
                                                             "Unable to download update details !\r\nError: " + c.error}));
        EXPECT_TRUE(dialog.Failed());
        EXPECT_EQ(FromQString(Child<QLabel>(dialog, "m_plblFileProgress")->text()), " Downloaded files: 1/2");
        EXPECT_EQ(m_dir.Read("zIvirArazavTmp/zIvirArazav.exe"), kUpdater);
        EXPECT_FALSE(std::filesystem::exists(StagingDir() + "Files/KordaxVuraza"));
    }
}
