#pragma once
// A dialog that edits something: closing it (Esc, the close button, the window's ×: all reject) after changes
// asks "…已修改，是否保存?" with 保存 / 不保存 / 取消, so that nothing typed is lost without a
// question. Inputs are watched once the dialog is built (watchInputs), or the dialog says itself
// that it changed (setModified).
#include <QDialog>
#include <functional>

namespace ui {

class EditDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditDialog(QWidget* parent = nullptr);
    // What "保存" of the question does: true when saved (the dialog then closes with OK).
    void setSaver(std::function<bool()> save) { save_ = std::move(save); }
    void setQuestion(const QString& text) { question_ = text; }
    // Every line edit, text box, combo box, check box, date and spin box inside marks the dialog
    // modified when the user changes it.
    void watchInputs();
    virtual bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }

public slots:
    void reject() override;
    // Closes without the question (after a save, or when the caller discards on purpose).
    void discard();

private:
    bool askToClose();
    std::function<bool()> save_;
    QString question_ = QStringLiteral("数据已修改，是否保存?");
    bool modified_ = false;
    bool discarding_ = false;
};

} // namespace ui
