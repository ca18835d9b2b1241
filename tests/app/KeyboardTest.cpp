// Every dialog without a mouse: each button says what it does when the
// pointer rests on it, Tab walks the controls the way they read (top to
// bottom, left to right), and a window has the program's icon.
#include "TempAppDir.h"
#include "app/AppIcon.h"
#include "app/TfrmAbout.h"
#include "app/TfrmIntro.h"
#include "config/IConfig.h"
#include "config/widgets/TfrmConfig.h"
#include "icmp/widgets/TfrmTrace.h"
#include "serverlists/widgets/TfrmAddServer.h"
#include "update/AutoUpdate.h"
#include "update/UpdateSiteFiles.h"
#include "update/widgets/TfrmCheckUpdates.h"
#include "update/UpdateTrust.h"
#include "update/widgets/TfrmDownloadUpdates.h"
#include "util/widgets/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace {
// Two controls whose middles lie this close in height are on one row.
constexpr int kRowTolerance = 8;

std::string Name(const QWidget* w) {
    std::string name = w->metaObject()->className();
    // Built as QStrings: GCC 12 at -O3 takes a literal followed by a returned string for an overlap.
    QString more;
    if (!w->objectName().isEmpty())
        more += " " + w->objectName();
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        more += " \"" + button->text() + "\"";
    if (!w->accessibleName().isEmpty())
        more += " [" + w->accessibleName() + "]";
    return name + FromQString(more);
}

// Tab stops at it: of a set of radio buttons only at the selected one.
bool Reachable(const QWidget* w, const QWidget* dialog) {
    if (auto* radio = qobject_cast<const QRadioButton*>(w); radio && radio->autoExclusive() && !radio->isChecked())
        return false;
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(dialog) && !w->focusProxy();
}

// The controls Tab visits, in the order it visits them, from the one that
// reads first (highest, then leftmost) round to it again.
std::vector<QWidget*> TabWalk(QWidget* dialog) {
    std::vector<QWidget*> ring;
    for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain())
        if (Reachable(w, dialog) && w->window() == dialog)
            ring.push_back(w);
    auto readsBefore = [dialog](const QWidget* a, const QWidget* b) {
        const QPoint pa = a->mapTo(dialog, QPoint(0, 0)), pb = b->mapTo(dialog, QPoint(0, 0));
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    };
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end(), readsBefore), ring.end());
    return ring;
}

// Tab must never go back up a row, nor left along a row.
std::vector<std::string> OutOfReadingOrder(QWidget* dialog) {
    std::vector<std::string> problems;
    const auto order = TabWalk(dialog);
    for (size_t i = 1; i < order.size(); ++i) {
        const QRect a(order[i - 1]->mapTo(dialog, QPoint(0, 0)), order[i - 1]->size());
        const QRect b(order[i]->mapTo(dialog, QPoint(0, 0)), order[i]->size());
        const bool sameRow = std::abs(a.center().y() - b.center().y()) <= kRowTolerance;
        if (sameRow ? b.center().x() < a.center().x() : b.center().y() < a.center().y())
            problems.push_back(Name(order[i - 1]) + " -> " + Name(order[i]));
    }
    return problems;
}

std::vector<std::string> ButtonsWithoutTip(QWidget* dialog) {
    std::vector<std::string> missing;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if ((qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) && b->isVisibleTo(dialog) &&
            b->toolTip().isEmpty() && !qobject_cast<QTabWidget*>(b->parentWidget()))
            missing.push_back(Name(b));
    return missing;
}

// The checks on a shown dialog, page by page where it has pages.
void CheckDialog(const std::string& what, QWidget* dialog, bool readingOrder) {
    SCOPED_TRACE(what);
    // Shown for its layout, but no timer runs: the trace and the download start from timers.
    dialog->show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto check = [&](const std::string& page) {
        EXPECT_EQ(ButtonsWithoutTip(dialog), std::vector<std::string>{}) << page;
        if (readingOrder) {
            EXPECT_EQ(OutOfReadingOrder(dialog), std::vector<std::string>{}) << page;
        }
    };
    const auto tabs = dialog->findChildren<QTabWidget*>();
    if (tabs.empty())
        check("");
    for (QTabWidget* pages : tabs)
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            check(FromQString(pages->tabText(i)));
        }
    EXPECT_FALSE(dialog->windowIcon().isNull());
    dialog->hide();
}

std::string ShippedSettings() {
    std::ifstream in(KORDAX_SOURCE_DIR "/config/KordaxVuraza.cfg", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest() {
        m_dir.Write("KordaxVuraza.cfg", ShippedSettings());
        IConfig::ReleaseInstance();
        // Every dialog belongs to a window that carries the program's icon, as the main window does.
        m_owner.setWindowIcon(AppIcon());
    }
    ~KeyboardTest() override { IConfig::ReleaseInstance(); }

    TempAppDir m_dir;
    QWidget m_owner;
};
}  // namespace

TEST_F(KeyboardTest, EveryDialogHasButtonTipsReadingTabOrderAndAnIcon) {
    const std::string versions = UpdateSiteFiles::Version("3.1.0.0", "demo", UpdateSiteFiles::Info("Notes"));
    AutoUpdateCfg descriptor("http://127.0.0.1:1/update/");
    descriptor.Parse(UpdateSiteFiles::Descriptor(versions));
    AutoUpdateCurrent current;
    current.Parse(UpdateSiteFiles::Current("3.1.0.0"));
    const UpdateTrust trust("", 1000);

    const std::pair<std::string, std::function<std::unique_ptr<QWidget>()>> dialogs[] = {
        {"About", [&] { return std::make_unique<TfrmAbout>(&m_owner); }},
        {"install note", [&] { return std::make_unique<TfrmIntro>(&m_owner); }},
        {"Options", [&] { return std::make_unique<TfrmConfig>(&m_owner, IConfig::Instance()); }},
        {"Add Server", [&] { return std::make_unique<TfrmAddServer>(&m_owner); }},
        {"trace window", [&] { return std::make_unique<TfrmTrace>(&m_owner, "127.0.0.1"); }},
        {"new version", [&] { return std::make_unique<TfrmCheckUpdates>(descriptor, false, &m_owner); }},
        {"up to date", [&] { return std::make_unique<TfrmCheckUpdates>(current, true, &m_owner); }},
        {"download", [&] { return std::make_unique<TfrmDownloadUpdates>(descriptor, trust, &m_owner); }},
    };
    for (const auto& [what, make] : dialogs) {
        const std::unique_ptr<QWidget> dialog = make();
        // Add Server keeps an order of its own: the fields first, typing being what it is
        // for, then the selected mode's radio button (each mode also has its Alt key).
        CheckDialog(what, dialog.get(), what != "Add Server");
    }
}
