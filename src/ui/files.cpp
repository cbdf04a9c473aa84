#include "ui/files.h"
#include "data/tool.h"
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

namespace ui {

namespace {
QString lastFolder(const QString& kind) {
    QString dir = data::TKWRTOOL::ReadSetting(QStringLiteral("folders"), kind);
    return !dir.isEmpty() && QDir(dir).exists() ? dir : QDir::homePath();
}
void remember(const QString& kind, const QString& file) {
    if (!file.isEmpty()) data::TKWRTOOL::WriteSetting(QStringLiteral("folders"), kind, QFileInfo(file).absolutePath());
}
} // namespace

QString FileNameFor(const QString& text, bool withDate) {
    QString name = text.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
    if (name.isEmpty()) name = QStringLiteral("导出");
    if (withDate) name += QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    return name;
}

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedName, const QString& filter, const QString& kind) {
    QString file = QFileDialog::getSaveFileName(parent, caption, QDir(lastFolder(kind)).filePath(proposedName), filter);
    remember(kind, file);
    return file;
}

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter, const QString& kind) {
    QString file = QFileDialog::getOpenFileName(parent, caption, lastFolder(kind), filter);
    remember(kind, file);
    return file;
}

QString ScreenCaption(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->windowTitle().isEmpty()) return w->windowTitle();
    return {};
}

void TellWritten(const QString& file) {
    data::TKWRTOOL::Inform(QStringLiteral("已导出到：") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), QStringLiteral("提示"));
}

} // namespace ui
