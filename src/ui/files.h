#pragma once
// File dialogs as every screen uses them: a proposed name (the document's number, or the screen's
// caption and the date), the folder the operator used last for that kind of file, and a word
// afterwards saying where the file went.
#include <QString>

class QWidget;

namespace ui {

// "kind" keys the remembered folder ("excel", "pdf", "backup", "import").
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedName, const QString& filter, const QString& kind);
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter, const QString& kind);
// A name for a file: the text with characters a file name cannot hold replaced, then the date.
QString FileNameFor(const QString& text, bool withDate = true);
// The caption of the screen a widget sits in (a docked screen's own, not the main window's).
QString ScreenCaption(QWidget* w);
// "已导出到：" + the path, as information.
void TellWritten(const QString& file);

} // namespace ui
