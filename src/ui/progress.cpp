/*
 * Runs a job on the GUI thread under a modal progress dialog whose bar runs from 0 to 1000. The
 * job receives a callback that moves the bar and reports whether the user cancelled. A
 * data::ReportCancelled from the job ends the run with false and no message. Any other
 * std::exception closes the dialog, is shown to the user, and also gives false.
 */
#include "ui/progress.h"
#include "data/tool.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>

namespace ui {

bool RunWithProgress(QWidget* parent, const QString& text, const std::function<void(const data::ReportProgress&)>& work) {
    QProgressDialog dlg(text, QStringLiteral("取消"), 0, 1000, parent);
    dlg.setWindowTitle(QStringLiteral("系统提示"));
    dlg.setWindowModality(Qt::WindowModal);
    dlg.setMinimumDuration(400);
    dlg.setAutoClose(false);
    dlg.setAutoReset(false);
    dlg.setAccessibleName(text);
    if (auto* b = dlg.findChild<QPushButton*>()) b->setAccessibleName(QStringLiteral("取消"));
    dlg.setValue(0);
    QElapsedTimer paced;
    paced.start();
    data::ReportProgress progress = [&](long long done, long long total) {
        // The bar updates and events are processed at most every 50 ms, and always at the final
        // call where done reaches total. Example: done 250 of total 1000 gives 250*1000/1000 =
        // 250. A total of 0 keeps the bar at 0.
        if (paced.elapsed() >= 50 || done >= total) {
            dlg.setValue(total > 0 ? static_cast<int>(std::min<long long>(1000, done * 1000 / total)) : 0);
            QApplication::processEvents();
            paced.restart();
        }
        // The job learns of a cancel only through this return value, and only as often as it calls
        // the callback.
        return !dlg.wasCanceled();
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        work(progress);
        ok = true;
    } catch (const data::ReportCancelled&) {
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        dlg.close();
        data::TKWRTOOL::Inform(data::MessageOf(e));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

} // namespace ui
