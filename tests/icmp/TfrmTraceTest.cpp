// The trace window on real widgets, tracing real routers: the main thread
// enters the client's network namespace for the test, so the run's thread,
// started from it, and the run's engine and name look-ups live there. Single
// traces, Repeat, and the window's event loop while a hop waits.
#include "../app/NamedChild.h"
#include "../TempAppDir.h"
#include "JpegDecode.h"
#include "TraceLab.h"
#include "config/IConfig.h"
#include "icmp/RouteTrace.h"
#include "icmp/TraceReport.h"
#include "icmp/widgets/TfrmTrace.h"
#include "util/widgets/QtText.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sched.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {
// The calling (main) thread inside a namespace while the object lives.
class InsideNamespace {
public:
    explicit InsideNamespace(const std::string& ns) : m_home(::open("/proc/thread-self/ns/net", O_RDONLY)) {
        const int fd = ::open(("/var/run/netns/" + ns).c_str(), O_RDONLY);
        if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0)
            throw std::runtime_error("cannot enter " + ns);
        ::close(fd);
    }
    ~InsideNamespace() {
        ::setns(m_home, CLONE_NEWNET);
        ::close(m_home);
    }
    InsideNamespace(const InsideNamespace&) = delete;
    InsideNamespace& operator=(const InsideNamespace&) = delete;

private:
    int m_home;
};

// Raw sockets this process holds in the calling thread's namespace.
int OpenRawSockets() {
    std::set<std::string> inodes;
    std::ifstream table("/proc/thread-self/net/raw");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 10 && fields >> field; ++i) {
        }
        inodes.insert(field);
    }
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (target.rfind("socket:[", 0) == 0 && inodes.count(target.substr(8, target.size() - 9)))
            ++count;
    }
    return count;
}

// Presses OK on every error box and remembers their texts.
class ErrorBoxes {
public:
    ErrorBoxes() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                icons.push_back(box->icon());
                box->button(QMessageBox::Ok)->click();
            }
        });
        m_timer.start();
    }
    std::vector<std::string> texts;
    std::vector<QMessageBox::Icon> icons;

private:
    QTimer m_timer;
};

struct Settings {
    int pings = 3;
    int timeout = 500;
    int resolve = 0;
    int skipFirst = 0;
    int repeatMs = 100;  // the shortest pause between a repeating trace's cycles
};

std::string Config(const Settings& s) {
    return IConfig::Serialize({{"TraceGreenMaxRange", "50"},
                               {"TraceGreenMaxLoss", "10"},
                               {"TraceYellowMaxRange", "100"},
                               {"TraceYellowMaxLoss", "30"},
                               {"TraceNumberOfPings", std::to_string(s.pings)},
                               {"TraceNumberOfBytesInPing", "32"},
                               {"TraceTimeOutPing", std::to_string(s.timeout)},
                               {"TraceMaxHops", "30"},
                               {"TraceResolveNames", std::to_string(s.resolve)},
                               {"TraceDontResolveFirstHop", std::to_string(s.skipFirst)},
                               {"TraceRepeatInterval", std::to_string(s.repeatMs)}});
}

std::vector<std::string> Row(const QTreeWidget* view, int index) {
    std::vector<std::string> cells;
    for (int c = 0; c < view->columnCount(); ++c)
        cells.push_back(view->topLevelItem(index)->text(c).toStdString());
    return cells;
}

int Image(const QTreeWidget* view, int index) {
    return view->topLevelItem(index)->data(0, TfrmTrace::kImageRole).toInt();
}

// The window's run ends with its last row, or with an error box.
bool WaitForTheRun(const TfrmTrace& window, const ErrorBoxes& boxes, size_t boxesBefore = 0) {
    return QTest::qWaitFor(
        [&] {
            if (window.Running())
                return false;
            if (boxes.texts.size() > boxesBefore)
                return true;
            const int n = Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount();
            const QString last = n ? Child<QTreeWidget>(window, "m_plvTrace")->topLevelItem(n - 1)->text(7) : QString();
            return last == "Trace Complete." || last == "Trace Cancelled.";
        },
        60000);
}

// The echo requests sent so far from the calling thread's namespace, as the
// kernel counts them: tells the test which request of a run is out.
int EchoRequestsSent() {
    std::ifstream snmp("/proc/thread-self/net/snmp");
    std::string names, values;
    while (std::getline(snmp, names)) {
        if (names.rfind("IcmpMsg:", 0) != 0 || !std::getline(snmp, values))
            continue;
        std::istringstream nameFields(names), valueFields(values);
        std::string name, value;
        while (nameFields >> name && valueFields >> value)
            if (name == "OutType8")
                return std::stoi(value);
    }
    return 0;
}

// Runs the event loop until more than `count` echo requests have gone out.
bool WaitForRequestsBeyond(int count) {
    return QTest::qWaitFor([count] { return EchoRequestsSent() > count; }, 30000);
}
}  // namespace

TEST(TfrmTraceTest, RunListsRoutersAndServerWithRefreshIgnoredAndNothingLeftOpen) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", Config({}));
    InsideNamespace inside(net.client);
    ErrorBoxes boxes;
    TfrmTrace window(nullptr, "10.3.0.2");
    int cursorDuringRun = -1;
    bool refreshed = false;
    // As the first hop is shown, while the run goes on.
    QObject::connect(Child<QTreeWidget>(window, "m_plvTrace")->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (refreshed)
            return;
        refreshed = true;
        cursorDuringRun = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : -1;
        Child<QAction>(window, "m_ptbRefresh")->trigger();
    });
    window.show();
    ASSERT_TRUE(WaitForTheRun(window, boxes));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();

    EXPECT_EQ(window.windowTitle(), "Trace - 10.3.0.2");
    EXPECT_EQ(Child<QLabel>(window, "m_ppnlRoute")->text(), " Tracing route to 10.3.0.2 over a maximum of 30 hops, pinging each hop 3 "
                                          "times with 32 bytes of data.");
    // A second run started from inside the first would have cleared and refilled the list.
    ASSERT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount(), 4);
    const char* addresses[] = {"10.1.0.2", "10.2.0.2", "10.3.0.2"};
    for (int hop = 0; hop < 3; ++hop) {
        const std::vector<std::string> row = Row(Child<QTreeWidget>(window, "m_plvTrace"), hop);
        EXPECT_EQ(row[0], std::to_string(hop + 1));
        EXPECT_EQ(row[5], "0%");
        EXPECT_EQ(row[6], addresses[hop]);
        EXPECT_EQ(row[7], "<Not Resolved>");
        EXPECT_EQ(Image(Child<QTreeWidget>(window, "m_plvTrace"), hop), 1);  // a few ms of range, no loss: green
    }
    EXPECT_EQ(Row(Child<QTreeWidget>(window, "m_plvTrace"), 3), (std::vector<std::string>{"", "", "", "", "", "", "", "Trace Complete."}));
    EXPECT_FALSE(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItem(3)->data(0, TfrmTrace::kImageRole).isValid());

    EXPECT_EQ(cursorDuringRun, Qt::BusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(OpenRawSockets(), 0);
}

TEST(TfrmTraceTest, SilentRouterRowIsStarsAndRedAndNamesAreLookedUpAfterTheRowShows) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    net.SilenceRouter(net.router1);
    net.ConfineClient();
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", Config({.pings = 2, .timeout = 300, .resolve = 1}));
    InsideNamespace inside(net.client);
    ErrorBoxes boxes;
    TfrmTrace window(nullptr, "10.3.0.2");
    std::vector<std::string> namesWhenShown;
    QObject::connect(Child<QTreeWidget>(window, "m_plvTrace")->model(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int row) {
        namesWhenShown.push_back(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItem(row)->text(7).toStdString());
    });
    window.show();
    ASSERT_TRUE(WaitForTheRun(window, boxes));
    ASSERT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount(), 4);
    EXPECT_EQ(Row(Child<QTreeWidget>(window, "m_plvTrace"), 0), (std::vector<std::string>{"1", "*", "*", "*", "0", "100%", "*", "*"}));
    EXPECT_EQ(Image(Child<QTreeWidget>(window, "m_plvTrace"), 0), 3);
    EXPECT_EQ(namesWhenShown,
              (std::vector<std::string>{"*", "Retrieving...", "Retrieving...", "Trace Complete."}));
    // Whatever the machine's resolver knows of these addresses, the look-up has ended.
    for (int hop = 1; hop < 3; ++hop)
        EXPECT_NE(Row(Child<QTreeWidget>(window, "m_plvTrace"), hop)[7], "Retrieving...");
    EXPECT_EQ(Row(Child<QTreeWidget>(window, "m_plvTrace"), 2)[6], "10.3.0.2");
}

TEST(TfrmTraceTest, CancelDuringARunFinishesTheHopAndEscapeWhenIdleCloses) {
    SKIP_WITHOUT_NAMESPACES();
    const struct {
        const char* how;
        std::function<void(TfrmTrace&)> cancel;
    } ways[] = {
        {"Escape", [](TfrmTrace& w) { QTest::keyClick(Child<QTreeWidget>(w, "m_plvTrace"), Qt::Key_Escape); }},
        {"Close button", [](TfrmTrace& w) { Child<QAction>(w, "m_ptbExit")->trigger(); }},
        {"title bar", [](TfrmTrace& w) { w.close(); }},
    };
    TraceLab net;
    // The second router answers each request 300 ms late (of the 500 ms time-out).
    net.AnswerLate(net.router2, "10.2.0.2", 2, 300);
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", Config({}));
    InsideNamespace inside(net.client);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ErrorBoxes boxes;
        TfrmTrace window(nullptr, "10.3.0.2");
        const int sent = EchoRequestsSent();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Once the second hop's first request is out (the first hop sends
        // three), while that hop is being measured.
        ASSERT_TRUE(WaitForRequestsBeyond(sent + 3));
        const QString route = Child<QLabel>(window, "m_ppnlRoute")->text();
        way.cancel(window);
        const QString shownAtOnce = Child<QLabel>(window, "m_ppnlRoute")->text().mid(route.size());
        const int rowsWhenStopped = Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount();
        ASSERT_TRUE(WaitForTheRun(window, boxes));
        EXPECT_LT(rowsWhenStopped, 2);
        ASSERT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount(), 3);
        // All three requests of the second hop went out and were answered.
        EXPECT_EQ(Row(Child<QTreeWidget>(window, "m_plvTrace"), 1)[5], "0%");
        EXPECT_EQ(Row(Child<QTreeWidget>(window, "m_plvTrace"), 1)[6], "10.2.0.2");
        EXPECT_EQ(Row(Child<QTreeWidget>(window, "m_plvTrace"), 2)[7], "Trace Cancelled.");
        // The stop was shown before the hop ended, and the route is shown as before once it has.
        EXPECT_EQ(shownAtOnce, "   Stopping after this hop...");
        EXPECT_FALSE(Child<QLabel>(window, "m_ppnlRoute")->text().contains("Stopping"));
        EXPECT_TRUE(window.isVisible());

        window.activateWindow();
        QTest::keyClick(Child<QTreeWidget>(window, "m_plvTrace"), Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
}

TEST(TfrmTraceTest, CopyAndSaveAServerOneHopAway) {
    SKIP_WITHOUT_NAMESPACES();
    NetLab lab;
    const std::string ns = lab.AddNamespace("t");
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", Config({.pings = 2}));
    InsideNamespace inside(ns);
    ErrorBoxes boxes;
    TfrmTrace window(nullptr, "127.0.0.1");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(WaitForTheRun(window, boxes));
    ASSERT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount(), 2);
    const std::vector<std::string> hop = Row(Child<QTreeWidget>(window, "m_plvTrace"), 0);
    EXPECT_EQ(hop[0], "1");
    EXPECT_EQ(hop[6], "127.0.0.1");

    // Every command names its key, and the keys work from the list.
    EXPECT_EQ(Child<QAction>(window, "m_ptbRefresh")->toolTip(), "Refresh (F5)");
    EXPECT_EQ(Child<QAction>(window, "m_ptbCopy")->toolTip(), "Copy Trace To Clipboard (Ctrl+C)");
    EXPECT_EQ(Child<QAction>(window, "m_ptbSave")->toolTip(), "Save trace as jpg file (Ctrl+S)");
    EXPECT_EQ(Child<QAction>(window, "m_ptbExit")->toolTip(), "Cancel / Close (Esc)");
    auto focusList = [&window] {
        QApplication::setActiveWindow(&window);
        Child<QTreeWidget>(window, "m_plvTrace")->setFocus();
        Child<QTreeWidget>(window, "m_plvTrace")->setCurrentItem(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItem(0));
    };
    QGuiApplication::clipboard()->clear();
    focusList();
    // Ctrl+C copies the whole trace, not just the current row's cell.
    QTest::keyClick(Child<QTreeWidget>(window, "m_plvTrace"), Qt::Key_C, Qt::ControlModifier);
    auto pad = [](std::string text, size_t width) { return text.append(width - std::min(width, text.size()), ' '); };
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "Tracing route to 127.0.0.1 over a maximum of 30 hops, pinging each hop 2 times with 32 bytes of "
              "data.\r\n"
              "Hop   Min   Max   Avg   Range Loss  IP                Name\r\n"
              "1     " + pad(hop[1], 6) + pad(hop[2], 6) + pad(hop[3], 6) + pad(hop[4], 6) +
                  "0%    127.0.0.1         <Not Resolved>\r\n" + std::string(54, ' ') + "Trace Complete.\r\n");

    // The save dialog, answered once with a name without extension and once cancelled.
    QString title, fileName, suffix;
    QStringList filters;
    bool confirmsOverwrite = false;
    bool answer = true;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        title = dialog->windowTitle();
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
            fileName = edit->text();
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (answer) {
            dialog->selectFile(QString::fromStdString(dir.Path() + "route"));
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept adds the suffix
        } else {
            dialog->reject();
        }
    });
    driver.start();
    Child<QAction>(window, "m_ptbSave")->trigger();
    EXPECT_EQ(title, "Save trace file to");
    EXPECT_EQ(fileName, "Trace");
    EXPECT_EQ(suffix, "jpg");
    EXPECT_EQ(filters, QStringList{"jpg (*.jpg)"});
    EXPECT_TRUE(confirmsOverwrite);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();

    // The picture is the client area as shown: its size, and its pixels near the window's own.
    const DecodedJpeg picture = DecodeJpeg(dir.Read("route.jpg"));
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(picture.width, shown.width()) << picture.error;
    ASSERT_EQ(picture.height, shown.height());
    EXPECT_EQ(shown.size(), window.size() * window.devicePixelRatio());
    double difference = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            for (int c = 0; c < 3; ++c)
                difference += std::abs(picture.Pixel(x, y)[c] - shown.constScanLine(y)[x * 3 + c]);
    EXPECT_LT(difference / (shown.width() * shown.height() * 3.0), 6.0);

    answer = false;
    focusList();
    title.clear();
    QTest::keyClick(Child<QTreeWidget>(window, "m_plvTrace"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(title, "Save trace file to");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.is_regular_file())
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"KordaxVuraza.cfg", "route.jpg"}));

    // F5 traces again, into a list emptied here to tell the runs apart.
    driver.stop();
    focusList();
    Child<QTreeWidget>(window, "m_plvTrace")->clear();
    QTest::keyClick(Child<QTreeWidget>(window, "m_plvTrace"), Qt::Key_F5);
    ASSERT_TRUE(WaitForTheRun(window, boxes));
    EXPECT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount(), 2);
}

// With a 14 pt desktop font the window is wide enough for the status line of
// a run to the widest address, in its hundredth cycle, on one line; on a
// screen too narrow for that the line goes on below, never cut.
TEST(TfrmTraceTest, TheStatusLineFitsAtALargeFont) {
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", Config({}));
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSize(14);
    QApplication::setFont(large);
    {
        TfrmTrace window(nullptr, "255.255.255.255");
        auto* status = Child<QLabel>(window, "m_ppnlRoute");
        status->setText(ToQString(TraceRouteText("255.255.255.255", TraceSettings{}) + TraceCycleText(120)));
        window.show();
        QCoreApplication::processEvents();
        const int room = window.screen()->availableGeometry().width();
        const int line = status->fontMetrics().horizontalAdvance(status->text());
        if (line + 2 * status->frameWidth() + 8 <= room)
            EXPECT_LE(line, status->contentsRect().width()) << "window " << window.width() << " px";
        else
            EXPECT_GE(status->contentsRect().height(), status->heightForWidth(status->width()) - 2 * status->frameWidth())
                << "screen " << room << " px";
    }
    QApplication::setFont(font);
}

TEST(TfrmTraceTest, FailedRunsAreReportedAndLeaveTheWindowIdle) {
    SKIP_WITHOUT_NAMESPACES();
    NetLab lab;
    // Only loopback: no name server and no route anywhere.
    const std::string ns = lab.AddNamespace("f");
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", Config({}));
    InsideNamespace inside(ns);
    const struct {
        const char* host;
        const char* panel;
        const char* message;
    } cases[] = {
        {"no-such-host.invalid", " Unable to resolve host: no-such-host.invalid !",
         "Unable to resolve host: no-such-host.invalid !"},
        {"10.9.9.9", " Tracing route to 10.9.9.9 over a maximum of 30 hops, pinging each hop 3 times with 32 bytes "
                     "of data.",
         "Unable to send to socket !\r\nError: 101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        ErrorBoxes boxes;
        TfrmTrace window(nullptr, c.host);
        window.show();
        ASSERT_TRUE(WaitForTheRun(window, boxes));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], QString::fromStdString(c.message).toStdString());
        EXPECT_EQ(boxes.icons[0], QMessageBox::Critical);
        EXPECT_EQ(Child<QLabel>(window, "m_ppnlRoute")->text().toStdString(), c.panel);
        EXPECT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount(), 0);
        EXPECT_EQ(OpenRawSockets(), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Idle again: Refresh runs, and fails the same way.
        Child<QAction>(window, "m_ptbRefresh")->trigger();
        ASSERT_TRUE(WaitForTheRun(window, boxes, 1));
        EXPECT_EQ(boxes.texts.size(), 2u);
    }
}

namespace {
// Whether the rectangle of the grabbed picture holds a pixel of this colour.
bool HasColour(const QImage& picture, const QRect& rect, const QColor& colour) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (picture.pixelColor(x, y) == colour)
                return true;
    return false;
}

// A held key's repeats as the X server sends them: a release and a press of
// one time stamp. Qt marks them as repeats only when it finds the press queued
// behind the release, which the first one often is not.
void RepeatHeldKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    ulong time = 1000;
    for (const bool marked : {false, true, true}) {
        time += 40;
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), marked);
        release.setTimestamp(time);
        QApplication::sendEvent(widget, &release);
        if (qt_sendShortcutOverrideEvent(widget, time, key, modifiers, QString(), marked))
            continue;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), marked);
        press.setTimestamp(time);
        QApplication::sendEvent(widget, &press);
    }
}

// The History cell's cycles that hold something.
int CyclesShown(const QTreeWidget* view, int index) {
    int shown = 0;
    for (const QVariant& cycle : view->topLevelItem(index)->data(kTraceHistory, TfrmTrace::kHistoryRole).toList())
        shown += cycle.toList().value(1).toInt() > 0;  // a cycle with requests
    return shown;
}
}  // namespace

TEST(TfrmTraceTest, RepeatRunsCyclesOfRunningFiguresUntilTurnedOffOrStopped) {
    SKIP_WITHOUT_NAMESPACES();
    // A stop key pressed while the second hop of cycle 3 is measured, and
    // released once the run has stopped; held down, it is repeated in between.
    const struct {
        const char* how;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool held;
    } ways[] = {
        {"Repeat off", Qt::Key_R, Qt::ControlModifier, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
        {"Repeat off, keys held down", Qt::Key_R, Qt::ControlModifier, true},
        {"Escape held down", Qt::Key_Escape, Qt::NoModifier, true},
    };
    TraceLab net;
    // The first router drops its 1st, 4th, 7th ... answer; the second
    // answers each request 300 ms late (of the 600 ms time-out).
    net.ThinRouter(net.router1, 3);
    net.AnswerLate(net.router2, "10.2.0.2", 2, 300);
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", Config({.pings = 2, .timeout = 600}));
    InsideNamespace inside(net.client);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ErrorBoxes boxes;
        TfrmTrace window(nullptr, "10.3.0.2");
        EXPECT_EQ(Child<QAction>(window, "m_ptbRepeat")->toolTip(), "Repeat the trace until stopped (Ctrl+R)");
        // No window manager activates the window on the test's display (and a
        // test beside this one may take the focus): Ctrl+R reaches the active
        // window only, so the keys are sent right after this.
        auto focusList = [&window] {
            QApplication::setActiveWindow(&window);
            Child<QTreeWidget>(window, "m_plvTrace")->setFocus();
        };
        const int sent = EchoRequestsSent();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Once the first request of the single trace begun on showing is out.
        ASSERT_TRUE(WaitForRequestsBeyond(sent));
        ASSERT_TRUE(window.Running());
        ASSERT_FALSE(window.RepeatRun());
        const QSize sizeBeforeRepeat = window.size();
        Child<QAction>(window, "m_ptbRepeat")->trigger();
        // Cycle 3 once its first hop is measured, and the next request out: the
        // second hop's, while that hop is measured.
        const std::vector<RepeatedHop>& hops = window.RepeatHops();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window.Cycle() == 3 && hops.size() == 3 && hops[0].LastCycle == 3; }, 60000));
        ASSERT_TRUE(WaitForRequestsBeyond(EchoRequestsSent()));
        const int columnsWhileRepeating = Child<QTreeWidget>(window, "m_plvTrace")->columnCount();
        // The window was made wide enough for Repeat's columns: it does not jump wider.
        EXPECT_EQ(window.size(), sizeBeforeRepeat);
        const int32_t secondHopCycleWhenStopped = hops[1].LastCycle;
        focusList();
        const QString route = Child<QLabel>(window, "m_ppnlRoute")->text();
        QTest::keyPress(Child<QTreeWidget>(window, "m_plvTrace"), way.key, way.modifiers);
        const QString shownAtOnce = Child<QLabel>(window, "m_ppnlRoute")->text().mid(route.size());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const int n = Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount();
                return !window.Running() && n > 0 &&
                       Child<QTreeWidget>(window, "m_plvTrace")->topLevelItem(n - 1)->text(kTraceName).startsWith("Trace Stopped");
            },
            60000));
        EXPECT_EQ(secondHopCycleWhenStopped, 2);
        // The key's repeats neither start another run nor close the window.
        focusList();
        ASSERT_TRUE(window.isActiveWindow());
        if (way.held)
            RepeatHeldKey(Child<QTreeWidget>(window, "m_plvTrace"), way.key, way.modifiers);
        QTest::keyRelease(Child<QTreeWidget>(window, "m_plvTrace"), way.key, way.modifiers);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.Running());
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
        EXPECT_FALSE(Child<QAction>(window, "m_ptbRepeat")->isChecked());
        EXPECT_EQ(shownAtOnce, "   Stopping after this hop...");
        EXPECT_EQ(Child<QLabel>(window, "m_ppnlRoute")->text(), " Tracing route to 10.3.0.2 over a maximum of 30 hops, pinging each hop "
                                              "2 times with 32 bytes of data.   Cycle 3");

        // The single trace gave way at once; the repeating one ran three cycles and
        // stopped once the second hop of the third was measured.
        EXPECT_EQ(columnsWhileRepeating, 10);
        ASSERT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount(), 4);
        ASSERT_EQ(window.RepeatHops().size(), 3u);
        EXPECT_EQ(window.RepeatHops()[1].Stats.count(), 6);
        EXPECT_EQ(window.RepeatHops()[2].Stats.count(), 4);
        EXPECT_EQ(Row(Child<QTreeWidget>(window, "m_plvTrace"), 3)[kTraceName], "Trace Stopped in cycle 3.");
        // Hop 1 over its six requests of the repeating run (the 4th and 7th
        // answer of the router dropped): 33 %, red beyond the yellow 30 %.
        const std::vector<std::string> lossy = Row(Child<QTreeWidget>(window, "m_plvTrace"), 0);
        EXPECT_EQ(lossy[kTraceLoss], "33%");
        EXPECT_EQ(lossy[kTraceIP], "10.1.0.2");
        EXPECT_EQ(Image(Child<QTreeWidget>(window, "m_plvTrace"), 0), 3);
        EXPECT_EQ(CyclesShown(Child<QTreeWidget>(window, "m_plvTrace"), 0), 3);
        const std::vector<std::string> server = Row(Child<QTreeWidget>(window, "m_plvTrace"), 2);
        EXPECT_EQ(server[kTraceLoss], "0%");
        EXPECT_EQ(server[kTraceIP], "10.3.0.2");
        EXPECT_TRUE(QString::fromStdString(server[kTraceJitter]).contains(QRegularExpression("^\\d+\\.\\d$")))
            << server[kTraceJitter];
        EXPECT_EQ(Image(Child<QTreeWidget>(window, "m_plvTrace"), 2), 1);
        EXPECT_EQ(CyclesShown(Child<QTreeWidget>(window, "m_plvTrace"), 2), 2);
        if (&way != &ways[0])
            continue;

        // Ctrl+C copies the per-hop report.
        focusList();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(Child<QTreeWidget>(window, "m_plvTrace"), Qt::Key_C, Qt::ControlModifier);
        const QStringList copied = QGuiApplication::clipboard()->text().split("\r\n");
        ASSERT_EQ(copied.size(), 7) << copied.join('|').toStdString();
        EXPECT_EQ(copied[1], "Cycles: 3");
        EXPECT_EQ(copied[2], "Hop  Loss%  Sent  Last   Avg  Best Worst Jitter  IP                Name");
        EXPECT_TRUE(copied[3].startsWith("1    33.3%     6 ")) << copied[3].toStdString();
        EXPECT_TRUE(copied[5].startsWith("3     0.0%     4 ")) << copied[5].toStdString();
        EXPECT_EQ(copied[6], "");

        // The History cells are drawn in their rows' colours (no current row,
        // whose focus frame the style lays over the cells).
        Child<QTreeWidget>(window, "m_plvTrace")->setCurrentItem(nullptr);
        window.resize(1200, 400);
        QApplication::processEvents();
        const QImage picture = Child<QTreeWidget>(window, "m_plvTrace")->viewport()->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        auto cell = [&](int index) {
            const QRect row = Child<QTreeWidget>(window, "m_plvTrace")->visualItemRect(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItem(index));
            const QRect rect(Child<QTreeWidget>(window, "m_plvTrace")->header()->sectionViewportPosition(kTraceHistory), row.top(),
                             Child<QTreeWidget>(window, "m_plvTrace")->columnWidth(kTraceHistory), row.height());
            return QRect(rect.topLeft() * ratio, rect.size() * ratio);
        };
        EXPECT_TRUE(HasColour(picture, cell(0), QColor(0xD9, 0x30, 0x25)));
        EXPECT_TRUE(HasColour(picture, cell(2), QColor(0x2E, 0xB8, 0x3C)));
        EXPECT_FALSE(HasColour(picture, cell(2), QColor(0xD9, 0x30, 0x25)));

        // Refresh with Repeat off: a single trace in the single trace's columns.
        Child<QAction>(window, "m_ptbRefresh")->trigger();
        ASSERT_TRUE(WaitForTheRun(window, boxes));
        EXPECT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->columnCount(), 8);
        EXPECT_EQ(Child<QTreeWidget>(window, "m_plvTrace")->topLevelItemCount(), 4);
        EXPECT_EQ(Row(Child<QTreeWidget>(window, "m_plvTrace"), 3)[kTraceName], "Trace Complete.");
        EXPECT_FALSE(Child<QLabel>(window, "m_ppnlRoute")->text().contains("Cycle"));
    }
}

TEST(TfrmTraceTest, TheWindowAnswersWhileAHopWaitsAndDestroyingItMidHopStopsTheRun) {
    SKIP_WITHOUT_NAMESPACES();
    TraceLab net;
    // The first router never answers: each request waits out its 2 s.
    net.SilenceRouter(net.router1);
    TempAppDir dir;
    dir.Write("KordaxVuraza.cfg", Config({.pings = 2, .timeout = 2000}));
    InsideNamespace inside(net.client);
    ErrorBoxes boxes;
    auto window = std::make_unique<TfrmTrace>(nullptr, "10.3.0.2");
    int sent = EchoRequestsSent();
    window->show();
    ASSERT_TRUE(WaitForRequestsBeyond(sent));

    // Escape as a user's key comes, through the event loop: it is answered
    // while the hop's first request still waits, nothing of the hop shown yet.
    QCoreApplication::postEvent(Child<QTreeWidget>(*window, "m_plvTrace"), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Child<QLabel>(*window, "m_ppnlRoute")->text().endsWith("   Stopping after this hop..."); }, 30000));
    EXPECT_EQ(EchoRequestsSent(), sent + 1);
    EXPECT_EQ(Child<QTreeWidget>(*window, "m_plvTrace")->topLevelItemCount(), 0);
    EXPECT_TRUE(window->Running());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);

    // The run ends after the hop, both its requests sent and lost.
    ASSERT_TRUE(WaitForTheRun(*window, boxes));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(EchoRequestsSent(), sent + 2);
    ASSERT_EQ(Child<QTreeWidget>(*window, "m_plvTrace")->topLevelItemCount(), 2);
    EXPECT_EQ(Row(Child<QTreeWidget>(*window, "m_plvTrace"), 0),
              (std::vector<std::string>{"1", "*", "*", "*", "0", "100%", "*", "<Not Resolved>"}));
    EXPECT_EQ(Row(Child<QTreeWidget>(*window, "m_plvTrace"), 1)[7], "Trace Cancelled.");
    EXPECT_FALSE(Child<QLabel>(*window, "m_ppnlRoute")->text().contains("Stopping"));
    EXPECT_TRUE(window->isVisible());

    // Destroyed while the next run's hop waits: the run stops in that hop (its
    // waits given up, no later hop sent), and what its thread hands over from
    // then on finds no window.
    sent = EchoRequestsSent();
    Child<QAction>(*window, "m_ptbRefresh")->trigger();
    ASSERT_TRUE(WaitForRequestsBeyond(sent));
    window.reset();
    EXPECT_EQ(EchoRequestsSent(), sent + 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(OpenRawSockets(), 0);
}
