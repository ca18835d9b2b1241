// The history drawn: a view's History column (bars coloured by the limits,
// red ticks for losses, the figures in its tool tip) and a server's chart
// window (its ranges, the whole history read off the window's thread, and
// its exports: a picture that names what it shows, saved where pictures go).
#include "HistoryTesting.h"
#include "TempAppDir.h"
#include "history/HistoryText.h"
#include "history/widgets/HistoryChart.h"
#include "util/widgets/Ink.h"
#include "history/widgets/Sparkline.h"
#include "history/widgets/SparklineDelegate.h"
#include "history/widgets/TfrmHistory.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace {
const QColor kGreen(0x2E, 0xB8, 0x3C), kYellow(0xF2, 0xC2, 0x1B), kRed(0xD9, 0x30, 0x25);
constexpr int64_t kMinute = 60000;

QColor ColourOf(int32_t ms) {
    return ms <= 100 ? kGreen : ms <= 200 ? kYellow : kRed;
}

// Ten minutes of a server: a query every 20 s, answered in 50 ms, then 150 ms
// for the last three minutes; every fifth one lost.
std::vector<HistorySample> TenMinutes(int64_t now) {
    std::vector<HistorySample> samples;
    for (int64_t t = now - 10 * kMinute + 10000, i = 0; t <= now; t += 20000, ++i)
        samples.push_back(QuerySample(t, i % 5 == 4 ? kLost : t > now - 3 * kMinute ? 150 : 50, 4, 16));
    return samples;
}

std::set<QRgb> Colours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixelColor(x, y).rgb());
    return colours;
}

template <class Condition>
bool WaitFor(Condition done, int ms = 5000) {
    for (int waited = 0; !done() && waited < ms; waited += 10)
        QTest::qWait(10);
    return done();
}

// HOME and the XDG folders of the test's own, while it lives.
class TempHome {
public:
    explicit TempHome(const std::string& path) : m_path(QString::fromStdString(path)) {
        QDir().mkpath(m_path + "/.config");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            m_kept.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("HOME", m_path.toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_path + "/.config").toUtf8());
    }
    ~TempHome() {
        for (const Kept& k : m_kept)
            k.set ? qputenv(k.name, k.value) : qunsetenv(k.name);
    }
    QString Path(const QString& name = {}) const { return name.isEmpty() ? m_path : m_path + "/" + name; }

private:
    struct Kept {
        const char* name;
        bool set;
        QByteArray value;
    };
    QString m_path;
    std::vector<Kept> m_kept;
};

// Clicks an Export button and answers its file dialog: the file it offered
// (its folder included), taken or cancelled.
QString AnswerExport(QPushButton* button, bool take) {
    QString offered;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        offered = dialog->selectedFiles().value(0);
        if (take)
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the name
        else
            dialog->reject();
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    return offered;
}

// The pixels of image near colour (each channel within 40).
int Near(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            count += std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
                     std::abs(p.blue() - colour.blue()) < 40;
        }
    return count;
}
}  // namespace

TEST(HistoryWidgetsTest, TheColumnDrawsTheLastMinutesAndGivesTheirFigures) {
    const int64_t now = kT0;
    QTreeWidget view;
    view.setColumnCount(2);
    view.setColumnWidth(1, 160);
    auto* quiet = new QTreeWidgetItem(&view, QStringList{"quiet"});
    new QTreeWidgetItem(&view, QStringList{"measured"});
    (void)quiet;
    auto samplesOf = [&](const QModelIndex& index, int64_t from) {
        std::vector<HistorySample> kept;
        if (index.row() == 1)
            for (const HistorySample& s : TenMinutes(now))
                if (s.timeMs >= from)
                    kept.push_back(s);
        return kept;
    };
    view.setItemDelegateForColumn(1, new SparklineDelegate(&view, samplesOf, [&] { return now; }, &ColourOf,
                                                           10 * kMinute));
    view.resize(400, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage picture = view.viewport()->grab().toImage();
    const QRect measured = view.visualRect(view.model()->index(1, 1));
    const QRect empty = view.visualRect(view.model()->index(0, 1));
    const std::set<QRgb> drawn = Colours(picture.copy(measured));
    for (const QColor& c : {kGreen, kYellow, kRed})
        EXPECT_TRUE(drawn.count(c.rgb())) << c.name().toStdString();
    for (const QColor& c : {kGreen, kYellow, kRed})
        EXPECT_FALSE(Colours(picture.copy(empty)).count(c.rgb())) << "a row without history draws nothing";

    auto* delegate = static_cast<SparklineDelegate*>(view.itemDelegateForColumn(1));
    // 30 samples: 6 lost, 17 answered in 50 ms and 7 in 150 ms.
    EXPECT_EQ(delegate->ToolTip(view.model()->index(1, 1)).toStdString(),
              "Last 10 minutes: min 50 ms, avg 79 ms, max 150 ms, loss 20.0%, jitter 45.5 ms (30 measurements)");
    EXPECT_EQ(delegate->ToolTip(view.model()->index(0, 1)).toStdString(), "Last 10 minutes: no measurements");
}

// Every bar is red in proportion to what its stretch lost, whatever its
// height: a server that drops every other answer draws half-red bars, one that
// answers one in four three-quarter-red ones.
TEST(HistoryWidgetsTest, EachBarIsRedInProportionToWhatItsStretchLost) {
    for (const int answeredEvery : {2, 4}) {
        SCOPED_TRACE(answeredEvery);
        std::vector<HistorySample> samples;
        for (int i = 0; i < 40; ++i)
            samples.push_back(QuerySample(kT0 + i * 2000, i % answeredEvery == 0 ? 60 : kLost, 4, 16));
        // Four samples a column.
        const std::vector<SparkColumn> columns = SparklineColumns(samples, kT0, kT0 + 80000 - 1, 10);
        QImage image(10 * 8, 41, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawSparkline(painter, image.rect(), columns, 100, &ColourOf);
        painter.end();
        for (int c = 0; c < 10; ++c) {
            int red = 0, green = 0;
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(c * 8 + 3, y);
                red += pixel == SparklineLostColour();
                green += pixel == kGreen;
            }
            EXPECT_GT(green, 0) << c;
            const double share = 1.0 - 1.0 / answeredEvery;
            EXPECT_NEAR(double(red) / (red + green), share, 0.05) << c;
        }
    }
}

// The chart shows loss the same way: below a server that drops every other
// answer, each column of pixels has a red bar half as tall as below one that
// loses everything; its legend names only what it draws.
TEST(HistoryWidgetsTest, TheChartShowsTheLostShareOfEachColumn) {
    auto redHeights = [](int answeredEvery) {
        std::vector<HistorySample> samples;
        for (int i = 0; i < 1200; ++i)
            samples.push_back(QuerySample(kT0 + i * 2000, answeredEvery && i % answeredEvery == 0 ? 60 : kLost));
        HistoryChart chart;
        chart.resize(640, 320);
        chart.SetSamples(samples, kT0, kT0 + 1200 * 2000);
        const QImage image = chart.grab().toImage();
        std::vector<int> heights;
        for (int x = 0; x < image.width(); ++x) {
            int red = 0;
            for (int y = 0; y < image.height(); ++y)
                red += image.pixelColor(x, y) == HistoryChart::LostColour();
            if (red > 0)
                heights.push_back(red);
        }
        std::sort(heights.begin(), heights.end());
        return heights;
    };
    const std::vector<int> half = redHeights(2), all = redHeights(0);
    ASSERT_GT(half.size(), 400u);
    ASSERT_GT(all.size(), 400u);
    // The legend's own red swatch aside, every column shows its share.
    const int halfHeight = half[half.size() / 2], allHeight = all[all.size() / 2];
    EXPECT_NEAR(double(halfHeight) / allHeight, 0.5, 0.1) << halfHeight << " of " << allHeight;
    EXPECT_GE(half[half.size() / 10], halfHeight - 1);
    EXPECT_LE(half[half.size() * 9 / 10], halfHeight + 1);
}

// The chart's series differ by dash, not only by colour (the ICMP line has
// gaps where the query's has none), and on a dark ground each line reads at
// 3:1 at least.
TEST(HistoryWidgetsTest, TheChartsSeriesDifferByDashAndReadOnADarkGround) {
    auto drawn = [](bool icmp, const QColor& base) {
        std::vector<HistorySample> samples;
        for (int i = 0; i < 1200; ++i)
            samples.push_back(icmp ? IcmpSample(kT0 + i * 2000, 0, 60, 60, 60) : QuerySample(kT0 + i * 2000, 60));
        HistoryChart chart;
        QPalette palette = chart.palette();
        palette.setColor(QPalette::Base, base);
        chart.setPalette(palette);
        chart.resize(640, 320);
        chart.SetSamples(samples, kT0, kT0 + 1200 * 2000);
        return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The longest run of line pixels (coloured ones: the grid and the text
    // are grey) along the row the line lies on.
    auto longestRun = [](const QImage& image) {
        int longest = 0;
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
            int run = 0, best = 0, inked = 0;
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
                const bool ink = image.pixelColor(x, y).saturation() > 30;
                run = ink ? run + 1 : 0;
                best = std::max(best, run);
                inked += ink;
            }
            if (inked > image.width() / 4)  // a row along a line, not a grid line's crossing
                longest = std::max(longest, best);
        }
        return longest;
    };
    const QColor light(Qt::white);
    const int solid = longestRun(drawn(false, light)), dashed = longestRun(drawn(true, light));
    EXPECT_GT(solid, 200);
    EXPECT_LT(dashed, solid / 4) << "the ICMP line is as solid as the query's";

    const QColor dark(0x3a, 0x3a, 0x3a);
    for (const bool icmp : {false, true}) {
        const QImage image = drawn(icmp, dark);
        double best = 1.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.saturation() > 60)
                    best = std::max(best, ContrastRatio(c, dark));
        EXPECT_GE(best, 3.0) << (icmp ? "ICMP" : "query");
    }
}

TEST(HistoryWidgetsTest, TheChartWindowShowsItsRangesAndExportsWhatItShows) {
    TempAppDir dir;
    const int64_t now = kT0;
    std::vector<HistorySample> file;  // what only the history file holds: two hours back
    for (int64_t t = now - 120 * kMinute; t < now - 60 * kMinute; t += 10 * kMinute)
        file.push_back(QuerySample(t, 70));
    const std::vector<HistorySample> memory = TenMinutes(now);
    std::atomic<bool> readOffTheWindowThread{false};
    const std::thread::id windowThread = std::this_thread::get_id();

    TfrmHistory::Source source;
    source.nowMs = [&] { return now; };
    source.recent = [&](int64_t from) {
        std::vector<HistorySample> kept;
        for (const HistorySample& s : memory)
            if (s.timeMs >= from)
                kept.push_back(s);
        return kept;
    };
    source.all = [&](const std::vector<HistorySample>& recent, const std::function<void(const HistorySample&)>& take) {
        readOffTheWindowThread = std::this_thread::get_id() != windowThread;
        for (const HistorySample& s : file)
            take(s);
        for (const HistorySample& s : recent)
            take(s);
    };
    TfrmHistory window(nullptr, "Arena", "10.0.0.1:27960", source);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle().toStdString(), "History - Arena (10.0.0.1:27960)");
    EXPECT_EQ(window.CurrentRange(), TfrmHistory::Range::TenMinutes);
    EXPECT_EQ(window.m_pChart->Samples().size(), 30u);
    EXPECT_TRUE(window.m_plblFigures->text().startsWith("min 50 ms, avg 79 ms"));

    QTest::mouseClick(window.m_pcmdAll, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return window.m_pChart->SampleCount() == 36; }));
    // Drawn from the chart's columns: the window holds none of the samples.
    EXPECT_TRUE(window.m_pChart->Samples().empty());
    EXPECT_TRUE(readOffTheWindowThread);
    EXPECT_EQ(window.CurrentRange(), TfrmHistory::Range::All);

    // The exports hold what the chart shows.
    window.ExportCsv(dir.Path() + "all.csv");
    const std::string csv = dir.Read("all.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 37);
    EXPECT_EQ(csv.find("\r\n" + HistoryTimeText(now - 120 * kMinute) + ","), csv.find("\r\n")) << csv.substr(0, 200);
    window.ExportPng(dir.Path() + "all.png");
    const QImage png(QString::fromStdString(dir.Path() + "all.png"));
    EXPECT_EQ(png.width(), window.m_pChart->width() * window.m_pChart->devicePixelRatio());
    EXPECT_GT(png.height(), window.m_pChart->height() * window.m_pChart->devicePixelRatio());
    EXPECT_TRUE(Colours(png).count(HistoryChart::QueryColour().rgb()));
    EXPECT_TRUE(Colours(png).count(HistoryChart::LostColour().rgb()));

    // The last hour again, from memory alone; Alt+1 for the last ten minutes.
    QTest::mouseClick(window.m_pcmdHour, Qt::LeftButton);
    EXPECT_EQ(window.m_pChart->Samples().size(), 30u);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return window.CurrentRange() == TfrmHistory::Range::TenMinutes; }));
}

// The picture says whose history it is, over which stretch and on which day,
// above the chart and in its colours, light or dark; the dialog offers a name
// made of the server's name and the day in the Pictures folder (Documents for
// a CSV), or in the home folder where that folder is missing.
TEST(HistoryWidgetsTest, TheExportNamesItsServerRangeAndDayAndGoesWherePicturesGo) {
    TempAppDir dir;
    const TempHome home(dir.Path() + "home");
    const int64_t now = kT0;
    const std::vector<HistorySample> memory = TenMinutes(now);
    TfrmHistory::Source source;
    source.nowMs = [&] { return now; };
    source.recent = [&](int64_t) { return memory; };
    source.all = [&](const std::vector<HistorySample>&, const std::function<void(const HistorySample&)>&) {};
    // A name with a right-to-left override and a slash.
    TfrmHistory window(nullptr, "\u202e/Arena", "10.0.0.1:27960", source);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle().toStdString(), "History - /Arena (10.0.0.1:27960)");

    const QDateTime from = QDateTime::fromMSecsSinceEpoch(now - 10 * kMinute), to = QDateTime::fromMSecsSinceEpoch(now);
    const QString day = to.toString("yyyy-MM-dd");
    EXPECT_EQ(window.ExportCaption(), "/Arena (10.0.0.1:27960) - last 10 minutes, " + from.toString("yyyy-MM-dd HH:mm") +
                                          " to " + to.toString(from.date() == to.date() ? "HH:mm" : "yyyy-MM-dd HH:mm"));

    // Where the dialog starts.
    EXPECT_EQ(AnswerExport(window.m_pcmdPng, false), home.Path("-Arena " + day + ".png"));
    ASSERT_TRUE(QDir().mkpath(home.Path("Pictures")));
    ASSERT_TRUE(QDir().mkpath(home.Path("Documents")));
    EXPECT_EQ(AnswerExport(window.m_pcmdCsv, false), home.Path("Documents/-Arena " + day + ".csv"));
    const QString offered = home.Path("Pictures/-Arena " + day + ".png");
    EXPECT_EQ(AnswerExport(window.m_pcmdPng, true), offered);
    EXPECT_FALSE(QImage(offered).isNull());

    // The caption over the chart, drawn in the chart's colours on a light and on a dark palette.
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x1C));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    for (const bool darkPalette : {false, true}) {
        SCOPED_TRACE(darkPalette ? "dark" : "light");
        if (darkPalette)
            window.setPalette(dark);
        const std::string path = dir.Path() + (darkPalette ? "dark.png" : "light.png");
        window.ExportPng(path);
        const QImage png = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        const QImage chart = window.m_pChart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(png.width(), chart.width());
        ASSERT_GT(png.height(), chart.height());
        const int band = png.height() - chart.height();
        EXPECT_TRUE(png.copy(0, band, chart.width(), chart.height()) == chart) << "the chart as shown, below the caption";
        const QImage caption = png.copy(0, 0, png.width(), band);
        const QPalette& colours = window.m_pChart->palette();
        const QColor background = colours.color(window.m_pChart->backgroundRole()), text = colours.color(QPalette::Text);
        EXPECT_EQ(background.lightness() < 128, darkPalette);
        EXPECT_GT(Near(caption, background), caption.width() * caption.height() / 2);
        EXPECT_GT(Near(caption, text), 100) << "a line of text in the chart's text colour";
    }
}
