/*
 * Opens the main window as the demo launcher would, with a polling timer that answers each new
 * modal window with Escape. A second timer watches the server list and keeps each row's cells from
 * the first poll in which its Players cell is filled. Once all rows but one have been seen, or the
 * time runs out, it hands the rows to the caller.
 */
#include "tools/demo/DemoWindow.h"

#include "serverlists/ServerColumns.h"
#include "serverlists/widgets/ServerTableModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>

#include <map>

namespace {
constexpr int kPlayersColumn = ColumnNumber(ServerColumn::Players);
constexpr int kPollMs = 100;

}  // namespace

QStringList RowCells(const QAbstractItemModel& rows, int row) {
    QStringList cells;
    for (int column = 0; column < rows.columnCount(); ++column)
        cells << rows.index(row, column).data().toString();
    cells << QString::number(rows.index(row, 0).data(ServerTableModel::kIconIndexRole).toInt());
    return cells;
}

std::unique_ptr<TfrmMain> OpenDemoWindow(const StartOptions& options, std::function<void(const QString&)> onModal) {
    if (!options.sNewsPage.empty())
        TfrmMain::s_sNewsPage = options.sNewsPage;

    // Parented to the application, so it keeps answering for the program's whole life.
    auto* answerer = new QTimer(qApp);
    QObject::connect(answerer, &QTimer::timeout, [onModal = std::move(onModal)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->property("demoAnswered").toBool())
            return;
        // The mark makes each modal window answered once, and a window marked beforehand is never
        // answered.
        modal->setProperty("demoAnswered", true);
        onModal(modal->windowTitle());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal, &escape);
    });
    answerer->start(50);

    auto window = std::make_unique<TfrmMain>();
    if (options.bCheckAll)
        window->m_pmnuCheckAllClick();
    window->show();
    return window;
}

void WhenRowsAnswered(TfrmMain& window, int maxMs, std::function<void(const std::vector<QStringList>& rows)> then) {
    auto* watch = new QTimer(&window);
    auto seen = std::make_shared<std::map<QString, QStringList>>();
    // Counts ticks times kPollMs, not wall time: maxMs 60000 allows 600 polls.
    auto waited = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, [&window, watch, seen, waited, maxMs, then = std::move(then)] {
        const QAbstractItemModel& view = *Find<QTreeView>(window, "m_plvServers").model();
        const auto text = [&view](int row, int column) { return view.index(row, column).data().toString(); };
        for (int i = 0; i < view.rowCount(); ++i)
            if (!text(i, kPlayersColumn).isEmpty() && !seen->count(text(i, 0)))
                (*seen)[text(i, 0)] = RowCells(view, i);
        *waited += kPollMs;
        const int rows = view.rowCount();
        // With 5 rows and 4 seen, it stops. With no rows at all, it keeps waiting until maxMs.
        if ((rows == 0 || int(seen->size()) < rows - 1) && *waited < maxMs)
            return;
        watch->stop();
        // Deferred deletion, because this lambda runs inside the timer's own signal.
        watch->deleteLater();
        std::vector<QStringList> result;
        for (int i = 0; i < rows; ++i) {
            const auto it = seen->find(text(i, 0));
            // A row that never answered gives its current cells.
            result.push_back(it != seen->end() ? it->second : RowCells(view, i));
        }
        then(result);
    });
    watch->start(kPollMs);
}
