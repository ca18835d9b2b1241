// The update check's dialog: both modes, its layout, its buttons, and a
// descriptor that fails while the dialog is filled.
#include "../app/NamedChild.h"
#include "UpdateDialogTesting.h"

#include "update/AutoUpdate.h"
#include "update/KeptRelease.h"
#include "update/widgets/TfrmCheckUpdates.h"
#include "util/widgets/QtText.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {
// Installed is 3.0.0.0: only the first two releases are newer.
const std::vector<SiteRelease> kReleases = {
    {"3.2.0.0", "March 2026", {"Faster server lists", "Route picture saved as JPEG"}, {}},
    {"3.1.0.0", "January 2026", {"SOCKS 5 proxies"}, {}},
    {"3.0.0.0", "October 2025", {"Installed already"}, {}},
    {"2.9.0.0", "May 2025", {"Older still"}, {}},
};

// The base URL goes back into the descriptor's own text; which releases are listed and their order
// decide what the dialog shows.
std::unique_ptr<AutoUpdateCfg> Descriptor(const std::vector<SiteRelease>& releases) {
    auto descriptor = std::make_unique<AutoUpdateCfg>("http://127.0.0.1:1/update/");
    descriptor->Parse(DescriptorText(descriptor->m_sBaseUrl, releases, "KordaxVuraza.exe"));
    return descriptor;
}

// The up-to-date mode is filled from this current-version file instead of a descriptor.
AutoUpdateCurrent Current(const std::string& version) {
    AutoUpdateCurrent current;
    current.Parse(CurrentFileText(version, "KordaxVuraza.exe"));
    return current;
}

// Labels are compared by their text and any other widget, the dialog included, by its window
// title, which is where the dialog's caption lives.
std::string Text(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return FromQString(label->text());
    return FromQString(widget->windowTitle());
}

using TfrmCheckUpdatesTest = UpdateDialogTest;
}  // namespace

TEST_F(TfrmCheckUpdatesTest, NewVersionModeListsTheNewerReleasesWithTheirNotes) {
    const auto descriptor = Descriptor(kReleases);
    TfrmCheckUpdates dialog(*descriptor, false);
    EXPECT_EQ(Text(&dialog), "New version of Kordax Rarizu available");
    // Filled labels start with a space, as the fixed captions beside them do.
    EXPECT_EQ(Text(Child<QLabel>(dialog, "m_plblApplication")), " Kordax Rarizu");
    EXPECT_EQ(Text(Child<QLabel>(dialog, "m_plblThisVersion")), " 3.0.0.0");
    EXPECT_EQ(Text(Child<QLabel>(dialog, "m_plblNewVersion")), " 3.2.0.0");
    // Each line carries its own look, never the one of the line above.
    EXPECT_EQ(DetailsLines(Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")),
              (std::vector<std::string>{"Version: 3.2.0.0, Released: March 2026 | #0000ff 11pt bold underlined",
                                        "Faster server lists | #000080 9pt",
                                        "Route picture saved as JPEG | #000080 9pt",
                                        "",
                                        "Version: 3.1.0.0, Released: January 2026 | #0000ff 11pt bold underlined",
                                        "SOCKS 5 proxies | #000080 9pt",
                                        ""}));
    EXPECT_FALSE(Child<QPushButton>(dialog, "m_pcmdUpdate")->isHidden());
    EXPECT_EQ(Child<QPushButton>(dialog, "m_pcmdCancel")->text(), "&Cancel");
    // Nothing has been pressed yet, so the dialog still counts as cancelled.
    EXPECT_TRUE(dialog.Cancelled());
}

TEST_F(TfrmCheckUpdatesTest, UpToDateModeSaysSoWithOneOkButton) {
    // The installed version shows with as many parts as the site's version has.
    const struct {
        const char* siteVersion;
        const char* yourVersion;
    } cases[] = {{"3.0.0.0", " 3.0.0.0"}, {"3.0", " 3.0"}, {"2.9.1", " 3.0.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.siteVersion);
        const AutoUpdateCurrent current = Current(c.siteVersion);
        // true selects the up-to-date mode; the latest version label then shows the version from
        // the current file.
        TfrmCheckUpdates dialog(current, true);
        EXPECT_EQ(Text(&dialog), "Kordax Rarizu is up to date");
        EXPECT_EQ(Text(Child<QLabel>(dialog, "m_plblApplication")), " Kordax Rarizu");
        EXPECT_EQ(Text(Child<QLabel>(dialog, "m_plblThisVersion")), c.yourVersion);
        EXPECT_EQ(Text(Child<QLabel>(dialog, "m_plblNewVersion")), std::string(" ") + c.siteVersion);
        EXPECT_EQ(DetailsLines(Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")),
                  std::vector<std::string>{"No updates available | #0000ff 11pt bold underlined"});
        // With nothing to install the Update button is hidden and Cancel is relabelled Ok.
        EXPECT_TRUE(Child<QPushButton>(dialog, "m_pcmdUpdate")->isHidden());
        EXPECT_EQ(Child<QPushButton>(dialog, "m_pcmdCancel")->text(), "&Ok");
    }
}

TEST_F(TfrmCheckUpdatesTest, LayoutFontsAndTabOrder) {
    const auto descriptor = Descriptor(kReleases);
    TfrmCheckUpdates dialog(*descriptor, false);
    // Equal minimum and maximum sizes keep the dialog at its fixed size.
    EXPECT_EQ(dialog.size(), QSize(547, 376));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const struct {
        QWidget* widget;
        QRect geometry;
        const char* caption;  // null: filled from the descriptor
    } controls[] = {
        {Child<QLabel>(dialog, "Panel1"), {17, 10, 96, 23}, " Application:"},
        {Child<QLabel>(dialog, "m_plblApplication"), {113, 10, 376, 23}, nullptr},
        {Child<QLabel>(dialog, "Panel40"), {17, 34, 96, 23}, " Your Version:"},
        {Child<QLabel>(dialog, "m_plblThisVersion"), {113, 34, 112, 23}, nullptr},
        {Child<QLabel>(dialog, "Panel2"), {17, 58, 96, 23}, " Latest Version:"},
        {Child<QLabel>(dialog, "m_plblNewVersion"), {113, 58, 112, 23}, nullptr},
        {Child<QLabel>(dialog, "Image1"), {496, 8, 32, 32}, nullptr},
        {Child<QTextEdit>(dialog, "m_ptxtUpdateDetails"), {16, 88, 513, 235}, nullptr},
        {Child<QPushButton>(dialog, "m_pcmdUpdate"), {365, 337, 75, 25}, nullptr},
        {Child<QPushButton>(dialog, "m_pcmdCancel"), {453, 337, 75, 25}, nullptr},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.widget->metaObject()->className() + std::string(" at ") + std::to_string(c.geometry.x()) +
                     "," + std::to_string(c.geometry.y()));
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        // Image1 is a QLabel too but holds a picture, so the sunken panel checks leave it out.
        if (auto* panel = qobject_cast<QLabel*>(c.widget); panel && c.widget != Child<QLabel>(dialog, "Image1")) {
            EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
            EXPECT_EQ(panel->font().pointSize(), 9);
            EXPECT_TRUE(panel->alignment() & Qt::AlignLeft);
        }
        if (c.caption) {
            EXPECT_EQ(Text(c.widget), c.caption);
        }
    }
    EXPECT_FALSE(Child<QLabel>(dialog, "Image1")->pixmap().isNull());
    EXPECT_TRUE(Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")->isReadOnly());
    // The details box uses 8pt as its base, though each line's own format sets 11pt or 9pt, as the
    // details lines show.
    EXPECT_EQ(Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")->font().pointSize(), 8);
    EXPECT_EQ(Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(dialog.font().pointSize(), 8);

    // Tab goes the way the window reads: the details, Update, Cancel, and round again.
    const std::vector<QWidget*> order = {Child<QTextEdit>(dialog, "m_ptxtUpdateDetails"), Child<QPushButton>(dialog, "m_pcmdUpdate"), Child<QPushButton>(dialog, "m_pcmdCancel")};
    // Walks the focus chain once around from the details box, keeping only the three tab stops in
    // the order met; the cap of 50 ends the walk if the chain never comes back to the start.
    std::vector<QWidget*> chain = {Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")};
    for (QWidget* w = Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")->nextInFocusChain(); w != Child<QTextEdit>(dialog, "m_ptxtUpdateDetails") && chain.size() < 50;
         w = w->nextInFocusChain())
        if (std::find(order.begin(), order.end(), w) != order.end())
            chain.push_back(w);
    EXPECT_EQ(chain, order);
    // Being in the chain is not enough: each of the three must also take focus by Tab.
    for (QWidget* w : {(QWidget*)Child<QPushButton>(dialog, "m_pcmdCancel"), (QWidget*)Child<QPushButton>(dialog, "m_pcmdUpdate"), (QWidget*)Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")})
        EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->metaObject()->className();
    // The dialog opens with Cancel as its focused button, not Update.
    EXPECT_EQ(dialog.focusWidget(), Child<QPushButton>(dialog, "m_pcmdCancel"));
}

// Only the Update button clears m_bCancelled; every other way out leaves it set.
TEST_F(TfrmCheckUpdatesTest, OnlyUpdateClearsCancelled) {
    const auto descriptor = Descriptor(kReleases);
    const struct {
        const char* way;
        std::function<void(TfrmCheckUpdates&)> close;
        bool cancelled;
    } cases[] = {
        {"Update", [](TfrmCheckUpdates& d) { Child<QPushButton>(d, "m_pcmdUpdate")->click(); }, false},
        {"Cancel", [](TfrmCheckUpdates& d) { Child<QPushButton>(d, "m_pcmdCancel")->click(); }, true},
        {"close box", [](TfrmCheckUpdates& d) { d.close(); }, true},
        {"Escape", [](TfrmCheckUpdates& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        TfrmCheckUpdates dialog(*descriptor, false);
        // The answerer gets the dialog once exec shows it modally and closes it from inside the
        // event loop, so exec returns after that way out.
        m_modals.Expect([&](QWidget* modal) {
            ASSERT_EQ(modal, &dialog);
            c.close(dialog);
        });
        dialog.exec();
        // Every way out hides the dialog; only Cancelled tells Update apart.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Cancelled(), c.cancelled);
    }
}

// A failure while the dialog is filled is shown, and the dialog opens with
// what was filled in until then.
TEST_F(TfrmCheckUpdatesTest, AFailureWhileFillingIsShownAndTheDialogStillOpens) {
    // With no releases, filling stops before the caption and the installed version are set, so
    // both keep their unfilled values and the details hold one empty line.
    const struct {
        const char* what;
        std::vector<SiteRelease> releases;
        const char* error;
        const char* caption;
        const char* yourVersion;
        std::vector<std::string> details;
    } cases[] = {
        {"no versions", {}, "No versions defined in cfg file !", "New Version Available", "", {""}},
        {"a version that is no number",
         {{"3.2.0.0", "March 2026", {"Faster server lists"}, {}}, {"3.x.0.0", "?", {"Broken"}, {}}},
         "'x' is not a valid integer value",
         "New version of Kordax Rarizu available",
         " 3.0.0.0",
         {"Version: 3.2.0.0, Released: March 2026 | #0000ff 11pt bold underlined", "Faster server lists | #000080 9pt",
          ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto descriptor = Descriptor(c.releases);
        // Cleared for each case so Seen holds only this case's message boxes.
        m_modals.ClearSeen();
        // The error box appears while the constructor fills the dialog, so its answer must be
        // queued before the dialog is built.
        m_modals.Expect(ModalAnswerer::Press(QMessageBox::Ok));
        TfrmCheckUpdates dialog(*descriptor, false);
        EXPECT_EQ(m_modals.Seen(), std::vector<std::string>{c.error});
        EXPECT_EQ(Text(&dialog), c.caption);
        EXPECT_EQ(Text(Child<QLabel>(dialog, "m_plblApplication")), " Kordax Rarizu");
        EXPECT_EQ(Text(Child<QLabel>(dialog, "m_plblThisVersion")), c.yourVersion);
        EXPECT_EQ(DetailsLines(Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")), c.details);

        // The dialog's own modal run is recorded by its class name after the error box.
        m_modals.Expect(PressCancel());
        dialog.exec();
        EXPECT_EQ(m_modals.Seen().back(), "TfrmCheckUpdates");
        EXPECT_TRUE(dialog.Cancelled());
    }
}

// After the notes the offer says how the descriptor was verified; a copy that
// cannot install the update itself only informs.
TEST_F(TfrmCheckUpdatesTest, TheOfferSaysHowItWasVerifiedAndWhetherItCanInstall) {
    // Only the newest release is listed, so the first line is its heading and the offer's lines
    // come after its notes.
    const auto descriptor = Descriptor({kReleases[0]});
    const struct {
        const char* what;
        UpdateOffer offer;
        std::vector<std::string> lastLines;
        bool updateShown;
    } cases[] = {
        {"signed",
         {{UpdateVerification::Signature,
           "timestamp:1797154995\tfile:zIvirArazav.cfg\trelease:3.2.0.0",
           {1797154995, "zIvirArazav.cfg", "3.2.0.0"}},
          true},
         {"Signed with the trusted update key for release 3.2.0.0, on " + SignatureTimeText(1797154995) +
          ". | #000080 9pt"},
         true},
        {"over https",
         {{UpdateVerification::Https, "", {}}, true},
         {"Verified by the update site's https certificate. | #000080 9pt"},
         true},
        {"installed by a package",
         {{UpdateVerification::Https, "", {}}, false},
         {"Verified by the update site's https certificate. | #000080 9pt",
          "This copy is installed where it cannot update itself: version 3.2.0.0 comes the way it was installed "
          "(your package manager, or a new install). | #000080 9pt"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The offer's second field says whether this copy can install the update itself, which
        // decides the Update button and whether the other button reads Cancel or Ok.
        TfrmCheckUpdates dialog(*descriptor, false, nullptr, c.offer);
        const auto lines = DetailsLines(Child<QTextEdit>(dialog, "m_ptxtUpdateDetails"));
        ASSERT_GE(lines.size(), c.lastLines.size());
        // Only the tail is compared, since the offer's lines follow the release notes.
        EXPECT_EQ(std::vector<std::string>(lines.end() - long(c.lastLines.size()), lines.end()), c.lastLines);
        EXPECT_EQ(lines.front(), "Version: 3.2.0.0, Released: March 2026 | #0000ff 11pt bold underlined");
        EXPECT_EQ(!Child<QPushButton>(dialog, "m_pcmdUpdate")->isHidden(), c.updateShown);
        EXPECT_EQ(Child<QPushButton>(dialog, "m_pcmdCancel")->text(), c.updateShown ? "&Cancel" : "&Ok");
    }
}

// However long the notes, the dialog opens on the newest release's heading.
TEST_F(TfrmCheckUpdatesTest, OpensScrolledToTheNewestRelease) {
    SiteRelease release = kReleases[0];
    for (int i = 0; i < 60; ++i)
        release.info.push_back("Note " + std::to_string(i));
    const auto descriptor = Descriptor({release, kReleases[2]});
    TfrmCheckUpdates dialog(*descriptor, false);
    // Scroll bars get their range only once laid out, so the dialog is shown and exposed before
    // they are read.
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QScrollBar* bar = Child<QTextEdit>(dialog, "m_ptxtUpdateDetails")->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(bar->isVisible());

    // Short notes have nothing to scroll: no scroll bars beside them.
    const auto shortDescriptor = Descriptor({kReleases[0]});
    TfrmCheckUpdates shortDialog(*shortDescriptor, false);
    shortDialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&shortDialog));
    const QTextEdit* details = Child<QTextEdit>(shortDialog, "m_ptxtUpdateDetails");
    // One release with two notes fits the box, so neither scroll bar is shown.
    EXPECT_FALSE(details->verticalScrollBar()->isVisible());
    EXPECT_FALSE(details->horizontalScrollBar()->isVisible());
}
