#include "tools/demo/DemoWindow.h"

#include "serverlists/ServerColumns.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>

#include <map>

namespace {
constexpr int kIconRole = Qt::UserRole + 1;  // the row's icon index, as the server view keeps it
constexpr int kPlayersColumn = ColumnNumber(ServerColumn::Players);
constexpr int kPollMs = 100;

}  // namespace

QStringList RowCells(const QTreeWidgetItem* row) {
    QStringList cells;
    for (int column = 0; column < row->columnCount(); ++column)
        cells << row->text(column);
    cells << QString::number(row->data(0, kIconRole).toInt());
    return cells;
}

std::unique_ptr<TfrmMain> OpenDemoWindow(const StartOptions& options, std::function<void(const QString&)> onModal) {
    if (!options.sNewsPage.empty())
        TfrmMain::s_sNewsPage = options.sNewsPage;

    auto* answerer = new QTimer(qApp);
    QObject::connect(answerer, &QTimer::timeout, [onModal = std::move(onModal)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->property("demoAnswered").toBool())
            return;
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
    auto waited = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, [&window, watch, seen, waited, maxMs, then = std::move(then)] {
        const QTreeWidget* view = &Find<QTreeWidget>(window, "m_plvServers");
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = view->topLevelItem(i);
            if (!row->text(kPlayersColumn).isEmpty() && !seen->count(row->text(0)))
                (*seen)[row->text(0)] = RowCells(row);
        }
        *waited += kPollMs;
        const int rows = view->topLevelItemCount();
        if ((rows == 0 || int(seen->size()) < rows - 1) && *waited < maxMs)
            return;
        watch->stop();
        watch->deleteLater();
        std::vector<QStringList> result;
        for (int i = 0; i < rows; ++i) {
            const QTreeWidgetItem* row = view->topLevelItem(i);
            const auto it = seen->find(row->text(0));
            result.push_back(it != seen->end() ? it->second : RowCells(row));
        }
        then(result);
    });
    watch->start(kPollMs);
}
