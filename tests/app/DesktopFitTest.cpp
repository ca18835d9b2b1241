// The windows on other desktops than the specified light one at 96 dpi: on a
// small screen and at large scale factors every window lies wholly inside the
// available area (CTest runs these on a 1920x1080 screen at 1.5x and 2x and on
// a 1366x768 one); under a dark palette every text reads at 4.5:1 at least;
// every input has a name a screen reader can say.
#include "NamedChild.h"
#include "TfrmMainFixture.h"
#include "DesktopFitFixture.h"

#include "app/TfrmAbout.h"
#include "app/TfrmIntro.h"
#include "browser/widgets/TfrmGetServerInfo.h"
#include "config/widgets/TfrmConfig.h"
#include "icmp/widgets/TfrmTrace.h"
#include "serverlists/widgets/ServerTableModel.h"
#include "serverlists/widgets/TfrmAddServer.h"
#include "update/AutoUpdate.h"
#include "update/UpdateTrust.h"
#include "update/widgets/TfrmCheckUpdates.h"
#include "update/widgets/TfrmDownloadUpdates.h"
#include "util/widgets/Ink.h"
#include "util/widgets/QtText.h"
#include "util/widgets/ScreenFit.h"

#include "../update/UpdateSiteFiles.h"
#include "tools/screenshots/DarkPalette.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBlock>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QToolBar>
#include <QAction>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {
std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Whether Qt knows the frame the window manager put around a window.
bool FrameKnown(const QWidget* w) {
    // A window with a title bar has a frame once the manager has told it.
    const Qt::WindowFlags flags = w->windowFlags();
    const bool titled = !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowTitleHint);
    return w->frameGeometry().contains(w->geometry()) && (!titled || w->frameGeometry() != w->geometry());
}

// A window's frame as the screen has it. Qt keeps the frame it read while
// the window manager was still making it (a 1x1 frame, or none yet on a busy
// machine) until the manager tells it again; such a window is taken with the
// frame of the other windows.
QRect FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    if (FrameKnown(window) || QGuiApplication::platformName() != QLatin1String("xcb"))
        return frame;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && FrameKnown(other)) {
            const QRect outer = other->frameGeometry();
            const QRect inner = other->geometry();
            const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(),
                                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
            return window->geometry().marginsAdded(margins);
        }
    return frame;
}

// The whole window, its frame included, inside the available area of its screen.
void ExpectOnScreen(QWidget* window, const char* what) {
    QRect available = window->screen()->availableGeometry();
    const QRect frame = FrameOf(window);
    // Under a real window manager a frame is measured within its border's
    // pixel: another window's frame stands for one not yet told, and on a busy
    // machine the manager's last word on a frame may come after the keeper's
    // last look at it (seen: a frame one pixel over the bottom, 1 run in 4
    // beside other tests).
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        available.adjust(-1, -1, 1, 1);
    EXPECT_TRUE(available.contains(frame)) << what << ": " << Describe(frame) << " outside " << Describe(available)
                                           << " (scale " << qgetenv("QT_SCALE_FACTOR").toStdString() << ")";
}

// The colour most pixels of a picture have, where one colour is the ground
// of most of it (none in a picture or a gradient).
QColor MostOf(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end() || most->second * 2 < image.width() * image.height())
        return {};
    return QColor::fromRgb(most->first);
}

// Every text of the window with its contrast against what it is drawn on.
void ExpectReadable(QWidget* window, const char* what) {
    auto check = [what](const QWidget* w, const QColor& ink, const QColor& ground, const QString& text) {
        const double ratio = ContrastRatio(ink, ground);
        EXPECT_GE(ratio, 4.5) << what << ": '" << FromQString(text) << "' in " << w->metaObject()->className() << " "
                              << FromQString(ink.name()) << " on " << FromQString(ground.name());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QPalette& p = w->palette();
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
            const bool enabled = label->isEnabled();
            // Against what the label is drawn on: its palette's window, and the
            // colour most of its own pixels show (a tab page's or a group's ground).
            const QColor ink = p.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
            check(label, ink, p.color(QPalette::Window), label->text());
            if (const QColor ground =
                    label->isVisible()
                        ? MostOf(window->grab(QRect(label->mapTo(window, QPoint(0, 0)), label->size())).toImage())
                        : QColor();
                ground.isValid())
                check(label, ink, ground, label->text());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isEnabled()) {
            check(edit, p.color(QPalette::Text), p.color(QPalette::Base), edit->text());
        } else if (auto* box = qobject_cast<QTextEdit*>(w)) {
            // Each line in its own colour, against the box's base.
            for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    const QColor ink = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                                        : p.color(QPalette::Text);
                    check(box, ink, p.color(QPalette::Base), it.fragment().text());
                }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isEnabled() &&
                                                                        !button->text().isEmpty()) {
            check(button, p.color(QPalette::ButtonText), p.color(QPalette::Button), button->text());
        }
    }
}
}  // namespace

TEST_F(DesktopFitTest, TheMainWindowAndEveryDialogLieOnTheScreen) {
    KeepWindowsOnScreen();
    // The shipped size, and a size stored on a larger screen.
    for (const auto& [width, height] : {std::pair{"1024", "750"}, std::pair{"2400", "1600"}}) {
        SCOPED_TRACE(std::string(width) + "x" + height);
        Set("Width", width);
        Set("Height", height);
        TfrmMain& window = Start();
        ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
        QCoreApplication::processEvents();
        ExpectOnScreen(&window, "main window");
        CloseAndDestroy();
    }
    // Every button of a dialog in reach, at the desktop's own font and at 14
    // pt: in sight, or in content that scrolls where the screen is too small.
    auto scrolls = [](const QWidget* w, const QWidget* dialog) {
        for (; w && w != dialog; w = w->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(w))
                return true;
        return false;
    };
    auto inReach = [&](QWidget& dialog, const char* name) {
        ExpectOnScreen(&dialog, name);
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisibleTo(&dialog) && !scrolls(button, &dialog)) {
                const QRect at(button->mapTo(&dialog, QPoint(0, 0)), button->size());
                EXPECT_TRUE(dialog.rect().contains(at))
                    << name << ": " << FromQString(button->text()) << " at " << Describe(at) << " outside "
                    << Describe(dialog.rect());
            }
    };
    EachDialogShown(&Start(), inReach);
    CloseAndDestroy();
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSize(14);
    QApplication::setFont(large);
    EachDialogShown(&Start(), inReach);
    CloseAndDestroy();
    QApplication::setFont(font);
}

// A window smaller than the lobby's and the news' stored heights ask for
// keeps eight rows of the list in sight: the two panes give way in
// proportion, as at 2x on a 1920x1080 screen.
TEST_F(DesktopFitTest, TheListKeepsEightRowsWhenThePanesDoNotFit) {
    Set("PageHeight", "310");
    Set("BrowserHeight", "102");
    TfrmMain& window = Start();
    ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
    QCoreApplication::processEvents();
    auto* list = Child<QTreeView>(window, "m_plvServers");
    auto* lobby = Child<QWidget>(window, "m_ppnlBrowser");
    auto* news = Child<QWidget>(window, "m_ppnlNews");
    const int rows = list->viewport()->height() / std::max(list->fontMetrics().height(), list->sizeHintForRow(0));
    EXPECT_TRUE(rows >= 8 || (lobby->height() == 0 && news->height() == 0))
        << rows << " rows; lobby " << lobby->height() << " px, news " << news->height() << " px, window "
        << Describe(window.geometry());
    // Where there is room, the stored heights are kept as they are.
    if (window.height() > 900) {
        EXPECT_EQ(lobby->height(), 310);
    }
    CloseAndDestroy();
}

// With a 14 pt desktop font every cell of the list shows whole (an address
// with its port, the figures and the captions, as a cell's own delegate
// measures them), and the header shows every button where the screen has room.
TEST_F(DesktopFitTest, TheListAndTheHeaderShowWholeAtALargeFont) {
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSize(14);
    QApplication::setFont(large);
    WriteLists({{"Favourites",
                 {{"127.0.0.4", "55555", "A Long Server Name", ""}, {"255.255.255.255", "65535", "Arena", ""}}}});
    TfrmMain& window = Start();
    ShownRows rows(window);
    ASSERT_EQ(rows.Count(), 2);
    QStyleOptionViewItem option;
    option.initFrom(&rows.view);
    option.font = rows.view.font();
    option.decorationSize = rows.view.iconSize();
    for (int column = 0; column < ServerTableModel::kHistoryColumn; ++column) {
        const std::string caption = FromQString(rows.model.headerData(column, Qt::Horizontal).toString());
        const int captionWidth = rows.view.header()->fontMetrics().horizontalAdvance(
                                     rows.model.headerData(column, Qt::Horizontal).toString()) + 8;
        EXPECT_GE(rows.view.columnWidth(column), captionWidth) << caption;
        for (int row = 0; row < rows.Count(); ++row) {
            const QModelIndex cell = rows.model.index(row, column);
            const int needed = rows.view.itemDelegate()->sizeHint(option, cell).width();
            EXPECT_GE(rows.view.columnWidth(column), needed)
                << caption << ": '" << FromQString(cell.data().toString()) << "' needs " << needed;
        }
    }
    auto* header = Child<QToolBar>(window, "m_pToolLarge");
    if (header->sizeHint().width() + 217 <= window.screen()->availableGeometry().width())
        for (QAction* action : header->actions())
            if (!action->isSeparator()) {
                const QWidget* button = header->widgetForAction(action);
                EXPECT_TRUE(button && button->isVisible()) << FromQString(action->text()) << " in the overflow";
            }
    CloseAndDestroy();
    QApplication::setFont(font);
}

// Every dialog opens centred over the window that opened it, also when that
// window was moved away from the screen's corner, and as far as the screen
// allows: a dialog near an edge is kept inside the available area. A box
// opened by a dialog opens over that dialog.
TEST_F(DesktopFitTest, EveryDialogOpensCentredOverItsWindow) {
    KeepWindowsOnScreen();
    TfrmMain& window = Start();
    ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
    const QRect available = window.screen()->availableGeometry();
    // Two places: towards the bottom right, and hard against the left edge.
    for (const QPoint& at : {available.topLeft() + QPoint(available.width() / 3, available.height() / 4),
                             available.topLeft() + QPoint(0, available.height() / 8)}) {
        SCOPED_TRACE("main window at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        window.showNormal();
        window.resize(std::max(window.minimumWidth(), available.width() / 2),
                      std::max(window.minimumHeight(), available.height() / 2));
        window.move(at);
        Settled(&window);
        const QPoint middle = FrameOf(&window).center();
        auto expectOver = [&](QWidget& dialog, const QPoint& over, const char* name) {
            const QRect frame = FrameOf(&dialog);
            ExpectOnScreen(&dialog, name);
            // The middle it can have: the owner's, moved in by what the screen lacks.
            const int x = std::clamp(over.x(), available.left() + frame.width() / 2,
                                     std::max(available.left() + frame.width() / 2,
                                              available.right() - (frame.width() - 1) / 2));
            const int y = std::clamp(over.y(), available.top() + frame.height() / 2,
                                     std::max(available.top() + frame.height() / 2,
                                              available.bottom() - (frame.height() - 1) / 2));
            // Within the few pixels by which a dialog's frame, known only once it
            // is mapped, may differ from the one it was placed with.
            EXPECT_LE(std::abs(frame.center().x() - x), 3) << name << ": " << Describe(frame);
            EXPECT_LE(std::abs(frame.center().y() - y), 3) << name << ": " << Describe(frame);
        };
        EachDialogShown(&window, [&](QWidget& dialog, const char* name) {
            expectOver(dialog, middle, name);
            if (std::string(name) != "trace window")
                return;
            QMessageBox box(QMessageBox::Warning, "Trace", "A box of the trace window", QMessageBox::Ok, &dialog);
            box.setWindowModality(Qt::NonModal);  // looked at here, not answered
            box.show();
            Settled(&box);
            expectOver(box, FrameOf(&dialog).center(), "box over the trace window");
        });
    }
    CloseAndDestroy();
}

// Under a dark palette the specified black, grey, blue, navy and red give way
// to readable colours: no text below 4.5:1, the Options pages with their
// greyed captions and edits included.
TEST_F(DesktopFitTest, EveryTextReadsUnderADarkPalette) {
    const QPalette light = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    TfrmMain& window = Start();
    EachDialogShown(&window, [](QWidget& dialog, const char* name) {
        if (auto* options = qobject_cast<TfrmConfig*>(&dialog))
            for (int page = 0; page < Child<QTabWidget>(*options, "m_ppgcOptions")->count(); ++page) {
                Child<QTabWidget>(*options, "m_ppgcOptions")->setCurrentIndex(page);
                ExpectReadable(options, FromQString(Child<QTabWidget>(*options, "m_ppgcOptions")->tabText(page)).c_str());
            }
        else
            ExpectReadable(&dialog, name);
    });
    ExpectReadable(&window, "main window");
    CloseAndDestroy();
    QApplication::setPalette(light);
}

// The program's inks: the specified colours on a light palette, readable ones
// on a dark palette, the server info window's red failure text among them.
TEST(InkTest, SpecifiedOnLightReadableOnDark) {
    const QPalette dark = DarkDesktopPalette();
    const QColor ground = dark.color(QPalette::Window);
    for (const Ink ink : {Ink::Text, Ink::Disabled, Ink::Heading, Ink::Note, Ink::Alert})
        EXPECT_GE(ContrastRatio(InkColour(dark, ink, ground), ground), 4.5) << int(ink);
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    EXPECT_EQ(InkColour(light, Ink::Heading, Qt::white), QColor(0, 0, 255));
    EXPECT_EQ(InkColour(light, Ink::Note, Qt::white), QColor(0, 0, 128));
    EXPECT_EQ(InkColour(light, Ink::Alert, Qt::white), QColor(255, 0, 0));
    EXPECT_EQ(InkColour(light, Ink::Disabled, Qt::white), QColor(0x80, 0x80, 0x80));
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
}

// Every input of Options and Add Server has a name a screen reader says.
// What a screen reader finds, walked through Qt's accessibility tree as the
// bridge to the desktop's accessibility bus walks it: in the main window and
// every dialog, no object that takes the focus is without a name, and each
// row of the list says its state in words.
TEST_F(DesktopFitTest, AScreenReaderFindsANameOnEveryFocusableObject) {
    WriteLists({{"Favourites", {{"10.0.0.1", "1", "One", ""}, {"10.0.0.2", "2", "Two", ""}}}});
    TfrmMain& window = Start();
    std::function<void(QAccessibleInterface*, const std::string&, int)> walk =
        [&](QAccessibleInterface* node, const std::string& where, int depth) {
            if (!node || !node->isValid() || depth > 40)
                return;
            const QAccessible::State state = node->state();
            // Cells of the list are walked as rows below; a web page's own content is its own.
            if (node->role() == QAccessible::Cell || node->role() == QAccessible::TreeItem ||
                node->role() == QAccessible::WebDocument)
                return;
            if (state.focusable && !state.invisible && node->role() != QAccessible::Client) {
                EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty())
                    << where << ": a focusable " << int(node->role()) << " "
                    << (node->object() ? node->object()->metaObject()->className() : "") << " "
                    << (node->object() ? FromQString(node->object()->objectName()) : "") << " has no name";
            }
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), where, depth + 1);
        };
    walk(QAccessible::queryAccessibleInterface(&window), "main window", 0);
    for (const DialogMaker& d : Dialogs(m_descriptor, m_current, m_trust)) {
        std::unique_ptr<QWidget> dialog = d.make(&window);
        dialog->show();
        QCoreApplication::processEvents();
        walk(QAccessible::queryAccessibleInterface(dialog.get()), d.name, 0);
        dialog->hide();
    }
    // Each row's first cell says the row's state in words.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Child<QTreeView>(window, "m_plvServers"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(FromQString(list->text(QAccessible::Name)), "Servers of Favourites");
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface* cell = table->cellAt(row, 0);
        ASSERT_NE(cell, nullptr);
        const std::string name = FromQString(cell->text(QAccessible::Name));
        EXPECT_TRUE(name.ends_with(", not measured") || name.ends_with(", good") || name.ends_with(", fair") ||
                    name.ends_with(", poor") || name.ends_with(", not answering"))
            << name;
        EXPECT_TRUE(cell->state().checkable) << name;
    }
    CloseAndDestroy();
}

TEST_F(DesktopFitTest, EveryInputHasAnAccessibleName) {
    WriteLists({{"Favourites", {}}});
    TfrmMain& window = Start();
    for (const DialogMaker& d : Dialogs(m_descriptor, m_current, m_trust)) {
        if (std::string(d.name) != "Options" && std::string(d.name) != "Add Server")
            continue;
        SCOPED_TRACE(d.name);
        std::unique_ptr<QWidget> dialog = d.make(&window);
        int inputs = 0;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
            if (!input || qobject_cast<QLineEdit*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            ++inputs;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(accessible, nullptr);
            const QString name = accessible->text(QAccessible::Name);
            EXPECT_FALSE(name.trimmed().isEmpty())
                << w->metaObject()->className() << " " << FromQString(w->objectName()) << " tip '"
                << FromQString(w->toolTip()) << "'";
            // Said as read: no doubled blanks, no colon at the end.
            EXPECT_EQ(name, name.simplified()) << FromQString(name);
            EXPECT_FALSE(name.endsWith(':')) << FromQString(name);
            // A combo box is read only through the caption that labels it.
            if (qobject_cast<QComboBox*>(w)) {
                const auto labels = dialog->findChildren<QLabel*>();
                EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [w](const QLabel* l) { return l->buddy() == w; }))
                    << FromQString(name) << " has no caption labelling it";
            }
        }
        EXPECT_GT(inputs, 2);
    }
    // The list is named after the list it shows, the browser panes after what they are.
    EXPECT_EQ(FromQString(Find<QTreeView>(window, "m_plvServers").accessibleName()), "Servers of Favourites");
    EXPECT_EQ(FromQString(Find<QWidget>(window, "www").accessibleName()), "Lobby");
    EXPECT_EQ(FromQString(Find<QWidget>(window, "wwwNews").accessibleName()), "News");
}
